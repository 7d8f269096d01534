/*
 * Passes records back to their objects and keeps snapshot entries in the order they were added.
 */
#include "world/Revertable.h"

namespace qv {

void RevertableState::Apply(IRevertable& obj) const {
    obj.ApplyState(*this);
}

void StateSnapshot::Add(IRevertable* o, std::shared_ptr<RevertableState> s) {
    Object* owner = o->revertableObject();
    // An object with no owner is stored with a null token.
    entries_.push_back({o, owner ? owner->lifeToken() : nullptr, std::move(s)});
}

const RevertableState* StateSnapshot::Find(const IRevertable* o) const {
    for (const Entry& e : entries_) {
        if (e.object == o) {
            return e.state.get();
        }
    }
    return nullptr;
}

} // namespace qv
