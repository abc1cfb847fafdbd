#pragma once
// StrCat: joins pieces of text into one string with a single allocation.
//
// Use it instead of `"literal" + std::string(...)` chains: besides saving the temporaries,
// GCC 12 in optimised builds reports false -Wrestrict / -Wstringop-overflow warnings on
// the insert-at-front that `const char* + std::string&&` compiles to.
#include <initializer_list>
#include <string>
#include <string_view>

namespace qb {

/// Concatenates `parts` (anything a std::string_view can be made from) in order.
template <class... Parts> std::string StrCat(const Parts&... parts) {
    const std::initializer_list<std::string_view> views{std::string_view(parts)...};
    size_t size = 0;
    for (std::string_view v : views)
        size += v.size();
    std::string out;
    out.reserve(size);
    for (std::string_view v : views)
        out.append(v);
    return out;
}

} // namespace qb
