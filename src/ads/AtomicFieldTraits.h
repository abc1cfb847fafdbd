#pragma once
// Reflection of atomic fields (flags that the ad networks' threads set): read and written
// as their plain value by content, scripts and the inspector.
#include "engine/core/FieldTraits.h"

#include <atomic>

namespace qb {

template <class T> struct FieldTraits<std::atomic<T>> {
    static constexpr FieldKind kind = FieldTraits<T>::kind;
    static void FromJson(std::atomic<T>& v, const Json& j, LoadContext& c) {
        T plain{};
        FieldTraits<T>::FromJson(plain, j, c);
        v = plain;
    }
    static std::string ToString(const std::atomic<T>& v) {
        return FieldTraits<T>::ToString(v.load());
    }
    static bool FromString(std::atomic<T>& v, std::string_view s, const PathResolver& r) {
        T plain{};
        if (!FieldTraits<T>::FromString(plain, s, r))
            return false;
        v = plain;
        return true;
    }
};

} // namespace qb
