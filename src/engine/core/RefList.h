#pragma once
// Lists of Refs that a system walks every frame (animators, audio sources, …): adding is
// idempotent, and removing during a walk only empties the slot, compacted after the walk.
#include "engine/core/Ref.h"

#include <vector>

namespace qb {

/// Drops empty slots (removed or destroyed targets).
template <class T> void CompactRefs(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

template <class T> void AddRef(std::vector<Ref<T>>& list, T* item) {
    for (auto& r : list)
        if (r.Get() == item)
            return;
    list.emplace_back(item);
}

/// Removes `item`; while `walking`, the slot is emptied and left for CompactRefs.
template <class T> void RemoveRef(std::vector<Ref<T>>& list, T* item, bool walking) {
    for (auto& r : list)
        if (r.Get() == item) {
            r.Reset();
            break;
        }
    if (!walking)
        CompactRefs(list);
}

} // namespace qb
