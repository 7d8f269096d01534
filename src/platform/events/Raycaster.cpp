/*
 * Keeps the shared list of raycasters as plain pointers it does not own, so whoever registers one
 * must unregister it before destroying it.
 */
#include "platform/events/Raycaster.h"

#include <algorithm>

namespace qv {

void PointerRaycaster::Register(PointerRaycaster* r) {
    if (std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) {
        raycasters_.push_back(r);
    }
}

void PointerRaycaster::Unregister(PointerRaycaster* r) {
    raycasters_.erase(std::remove(raycasters_.begin(), raycasters_.end(), r), raycasters_.end());
}

std::vector<PointerRaycaster*> PointerRaycaster::all() {
    // Sorting a copy leaves registration order intact, and the stable sort uses that order among
    // equal priorities.
    auto out = raycasters_;
    std::stable_sort(out.begin(), out.end(),
                     [](const PointerRaycaster* a, const PointerRaycaster* b) {
                         return a->priority() > b->priority();
                     });
    return out;
}

} // namespace qv
