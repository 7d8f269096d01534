#pragma once
// What undo captures: every object whose state matters implements IRevertable and lists itself
// in World::revertables; a snapshot maps each of them to the record it produced, in that order.
#include "platform/core/Handle.h"
#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace qv {

class IRevertable;

// Base of all state records; a record knows nothing but how to hand itself back.
class RevertableState {
public:
    virtual ~RevertableState() = default;
    void Apply(IRevertable& obj) const;
    // The record's type name, for the error of a mismatched ApplyState.
    virtual std::string TypeName() const = 0;
    // What tells this record apart from another one of its object for how the level plays on
    // (a cell, a stop, a used plate), never looks alone (facing, a block's spin). The level
    // checker's position key is these parts of a whole snapshot, so a new kind of record is
    // part of it by being revertable.
    virtual std::string Key() const = 0;
};

class IRevertable {
public:
    virtual ~IRevertable() = default;
    virtual void ApplyState(const RevertableState& state) = 0;
    virtual std::shared_ptr<RevertableState> GetRevertableState() = 0;
    // The engine object behind the revertable, so a destroyed one counts as gone.
    virtual Object* revertableObject() = 0;
};

// The record as type R when it is one; otherwise logs "called CLASS.ApplyState with state of
// incompatible type TYPE" and returns null.
template <class R> const R* StateAs(const RevertableState& state, const char* className) {
    if (const R* r = dynamic_cast<const R*>(&state)) {
        return r;
    }
    Log::Error(std::string("called ") + className + ".ApplyState with state of incompatible type " +
               state.TypeName());
    return nullptr;
}

// A listed revertable with the life of its object, so a destroyed one is never called.
struct RevertableRef {
    IRevertable* object = nullptr;
    std::shared_ptr<LifeToken> token;
    bool alive() const { return object && token && token->alive; }
};

// Every revertable with its record, in the order of World::revertables.
class StateSnapshot {
public:
    struct Entry {
        IRevertable* object;
        std::shared_ptr<LifeToken> token; // the object's life, so a destroyed one is skipped
        std::shared_ptr<RevertableState> state;
    };
    void Add(IRevertable* o, std::shared_ptr<RevertableState> s);
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    // The record of `o`, or null.
    const RevertableState* Find(const IRevertable* o) const;

private:
    std::vector<Entry> entries_;
};

} // namespace qv
