#pragma once
// Builds objects and components from parsed scene descriptions (see SceneLoader.h for the
// format). One reader serves one load: objects and components first, then every field (so a
// reference may point forward in the file), and every fault is collected as a message that
// names file, object and field, so an author sees all mistakes of a file at once.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace qv {

class Component;
struct HandleType;
class Object;
class Scene;
class SceneObject;
class Transform;

class SceneReader {
public:
    explicit SceneReader(Scene& scene);
    ~SceneReader();

    // Builds one object description (plain or template instance) under parent. `where` names
    // the file for messages ("scene file 'x.scene'").
    SceneObject* Build(const nlohmann::json& desc, Transform* parent, SceneObject* refBase,
                       const std::string& where, int depth = 0);
    // Reads the fields of every component built so far.
    void ApplyFields();
    bool ok() const { return errors_.empty(); }
    // Logs every fault collected, one error line each.
    void Report() const;
    void Error(const std::string& where, const std::string& objPath, const std::string& why);

    // For copies: the original instance ids met in "$oid"/"$cid" map to the new objects, and
    // ids of objects outside the copied tree map to those objects themselves.
    std::map<long long, Object*> byOldId;
    std::map<long long, Object*> outside;

private:
    struct Pending;
    SceneObject* BuildInstance(const nlohmann::json& desc, Transform* parent, SceneObject* refBase,
                               const std::string& where, int depth);
    void BuildChildren(const nlohmann::json& desc, SceneObject* o, SceneObject* refBase,
                       const std::string& where, int depth);
    void CheckKnownFields(const nlohmann::json& desc, SceneObject* o, const std::string& where,
                          bool instance);
    void AddComponents(SceneObject* o, const nlohmann::json& list, SceneObject* refBase,
                       const std::string& where);
    void ApplyOverrides(SceneObject* root, const nlohmann::json& set, SceneObject* refBase,
                        const std::string& where);
    bool ReadTransform(SceneObject* o, const nlohmann::json& desc, const std::string& where);
    bool ReadId(const nlohmann::json& desc, const char* key, Object* target,
                const std::string& where, const std::string& objPath);
    Object* Resolve(const nlohmann::json& ref, const HandleType& type, SceneObject* base,
                    std::string& error);

    Scene& scene_;
    std::vector<Pending> pending_;
    std::vector<std::string> errors_;
};

} // namespace qv
