#include "engine/input/Keys.h"

#include <cctype>

namespace qb {

namespace {
constexpr const char* kNames[] = {"W",     "A",         "S", "D", "Up", "Down",   "Left",
                                  "Right", "Space",     "J", "K", "L",  "Escape", "Enter",
                                  "Tab",   "Backspace", "N", "P", "H"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == size_t(Key::Count));

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

Key KeyFromName(std::string_view name) {
    for (int i = 0; i < int(Key::Count); ++i)
        if (SameLetters(name, kNames[i]))
            return Key(i);
    return Key::Count;
}

const char* KeyName(Key k) {
    return k < Key::Count ? kNames[int(k)] : "?";
}

} // namespace qb
