#pragma once
// Receives the entries of a tile sequence one at a time, as they are produced, so a sequence
// is evaluated lazily in its own order. An entry may be null (an empty cell). Returning false
// ends the sequence there. Holds a reference to the callable: use it within the call only.
#include <type_traits>

namespace qv {

class Tile;

class TileSink {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TileSink> &&
             std::is_invocable_r_v<bool, F&, Tile*>)
        TileSink(F&& f) // NOLINT: converts from any callable, like a function reference
        : ctx_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* c, Tile* t) -> bool {
              return (*static_cast<std::remove_reference_t<F>*>(c))(t);
          }) {}

    bool operator()(Tile* t) const { return call_(ctx_, t); }

private:
    void* ctx_;
    bool (*call_)(void*, Tile*);
};

} // namespace qv
