#pragma once
// Field visitors over JSON: the reader fills fields from a scene file's values and reports
// every mismatch by field name; the writer turns fields into JSON for dumps and copies.
#include "platform/reflect/FieldVisitor.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace qv {

class JsonFieldReader final : public FieldVisitor {
public:
    // Turns a reference value into its target; returns nullptr and sets `error` when it fails.
    using Resolver = std::function<Object*(const nlohmann::json& ref, const HandleType& type,
                                           std::string& error)>;

    JsonFieldReader(const nlohmann::json& fields, Resolver resolver,
                    std::set<std::string> ignoredKeys = {});

    // Errors as "field 'name': why"; empty when everything read cleanly.
    const std::vector<std::string>& errors() const { return errors_; }
    // Reports keys of the data that no field took. Call after Reflect.
    void CheckUnknown();

    bool reading() const override { return true; }
    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, Vec2& v) override;
    void Value(const char* name, Vec3& v) override;
    void Value(const char* name, Vec4& v) override;
    void Value(const char* name, Quat& v) override;
    void Value(const char* name, HandleBase& h, const HandleType& type) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginArray(const char* name, size_t& size) override;
    void EndArray() override;
    void Reject(const char* name, const std::string& why) override;

private:
    struct Frame {
        const nlohmann::json* node;
        std::string path;
        bool isArray;
        size_t next = 0;
        std::set<std::string> seen;
    };
    const nlohmann::json* Take(const char* name, std::string& path);
    void Fail(const std::string& path, const std::string& why);
    template <int N> bool ReadFloats(const char* name, float* out);

    Resolver resolver_;
    std::set<std::string> ignored_;
    std::vector<Frame> stack_;
    std::vector<std::string> errors_;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    using RefWriter = std::function<nlohmann::json(Object* target)>;
    // By default a reference is written as the target object's path, or null.
    explicit JsonFieldWriter(RefWriter refWriter = {});

    const nlohmann::json& result() const { return root_; }

    bool reading() const override { return false; }
    void Value(const char* name, bool& v) override { Put(name, v); }
    void Value(const char* name, int& v) override { Put(name, v); }
    void Value(const char* name, float& v) override { Put(name, v); }
    void Value(const char* name, double& v) override { Put(name, v); }
    void Value(const char* name, std::string& v) override { Put(name, v); }
    void Value(const char* name, Vec2& v) override { Put(name, nlohmann::json{v.x, v.y}); }
    void Value(const char* name, Vec3& v) override { Put(name, nlohmann::json{v.x, v.y, v.z}); }
    void Value(const char* name, Vec4& v) override {
        Put(name, nlohmann::json{v.x, v.y, v.z, v.w});
    }
    void Value(const char* name, Quat& v) override;
    void Value(const char* name, HandleBase& h, const HandleType& type) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginArray(const char* name, size_t& size) override;
    void EndArray() override;

private:
    void Put(const char* name, nlohmann::json v);
    RefWriter refWriter_;
    nlohmann::json root_ = nlohmann::json::object();
    std::vector<nlohmann::json*> stack_;
};

// Path of an object for references and dumps: the object's scene path; for a component, its
// object's path.
std::string ReferencePath(Object* target);

} // namespace qv
