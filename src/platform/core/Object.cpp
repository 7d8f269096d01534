/*
 * Numbers objects from 1 upwards and clears the life token on destruction, so handles read empty.
 */
#include "platform/core/Object.h"

namespace qv {

namespace {
int nextInstanceId = 1;
}

Object::Object() : id_(nextInstanceId++), token_(std::make_shared<LifeToken>()) {}

Object::~Object() {
    token_->alive = false;
}

std::string Object::ToString() const {
    return name() + " (" + typeName() + ")";
}

} // namespace qv
