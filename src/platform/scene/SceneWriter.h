#pragma once
// Turns a live object tree back into a scene description, for copies of objects: every
// object and component carries its instance id ("$oid", "$cid") and references are written
// as {"$id": N}, so the reader can point references inside the tree at the copies.
#include <map>
#include <nlohmann/json_fwd.hpp>

namespace qv {

class Object;
class SceneObject;

class SceneWriter {
public:
    // Describes `o` and its children; every reference target met is added to `targets`.
    static nlohmann::json Describe(SceneObject* o, std::map<long long, Object*>& targets);
};

} // namespace qv
