#pragma once
// The file and line of a call, taken as a defaulted argument (`CallSite here =
// CallSite::Current()`), so a programmer error is reported where the caller wrote it. Built
// on the compiler's builtins rather than <source_location>, which not every standard
// library this game is built with provides (clang with GCC's library, the browser's libc++).

namespace qb {

struct CallSite {
    static constexpr CallSite Current(const char* file = __builtin_FILE(),
                                      int line = __builtin_LINE()) noexcept {
        return CallSite{file, line};
    }
    const char* file = "";
    int line = 0;
};

} // namespace qb
