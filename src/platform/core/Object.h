#pragma once
// Base of everything the engine owns (scene objects and components): a name, an instance id
// and a life token that weak handles watch, so a destroyed object reads as none.
#include <memory>
#include <string>

namespace qv {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const = 0;
    virtual std::string typeName() const = 0;
    // "name (Type)", the standard text form used in log messages.
    std::string ToString() const;

    int instanceId() const { return id_; }
    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    // Called once by the owner when the object is really destroyed.
    void MarkDead() { token_->alive = false; }

private:
    int id_;
    std::shared_ptr<LifeToken> token_;
};

} // namespace qv
