/*
 * Holds pointers to the registered draw lists, each at most once, and sorts a copy for drawing.
 */
#include "platform/render/UiDrawList.h"

#include <algorithm>

namespace qv {

void UiDrawLists::Add(const UiDrawList* list) {
    if (std::find(lists_.begin(), lists_.end(), list) == lists_.end()) {
        lists_.push_back(list);
    }
}

void UiDrawLists::Remove(const UiDrawList* list) {
    lists_.erase(std::remove(lists_.begin(), lists_.end(), list), lists_.end());
}

std::vector<const UiDrawList*> UiDrawLists::Sorted() {
    // Sorting a copy leaves lists_ in order of adding, which decides between equal sortOrders.
    auto out = lists_;
    std::stable_sort(out.begin(), out.end(), [](const UiDrawList* a, const UiDrawList* b) {
        return a->sortOrder < b->sortOrder;
    });
    return out;
}

} // namespace qv
