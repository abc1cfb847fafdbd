#include "engine/core/ShortestFloat.h"
#include "engine/core/StrCat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qb {

namespace {

// `digits` (no leading zeros, at least one) times 10^(exp - digits + 1), laid out in both
// forms; the shorter wins, plain on a tie.
std::string Layout(bool negative, const std::string& digits, int exp, bool bigInteger, double v) {
    const int n = int(digits.size());
    std::string sci = digits.substr(0, 1);
    if (n > 1)
        sci += StrCat(".", std::string_view(digits).substr(1));
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    sci += e;

    std::string plain;
    if (exp >= n - 1) {
        plain = digits + std::string(size_t(exp - (n - 1)), '0');
    } else if (exp >= 0) {
        plain = digits.substr(0, size_t(exp + 1)) + "." + digits.substr(size_t(exp + 1));
    } else {
        plain = "0." + std::string(size_t(-exp - 1), '0') + digits;
    }
    if (plain.size() > sci.size())
        return (negative ? "-" : "") + sci;
    // A whole number beyond the type's exact integers is written out exactly in plain form,
    // as printf("%.0f") would, not as its shortest digits padded with zeros.
    if (bigInteger) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v));
        plain = buf;
    }
    return (negative ? "-" : "") + plain;
}

template <typename T> std::string Shortest(T v, int maxDigits, double exactLimit) {
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    const bool negative = std::signbit(v);
    if (v == 0)
        return negative ? "-0" : "0";
    const double a = std::fabs(double(v));
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
        T back;
        if constexpr (sizeof(T) == sizeof(float))
            back = std::strtof(buf, nullptr);
        else
            back = std::strtod(buf, nullptr);
        if (back == T(a) || p == maxDigits)
            break;
    }
    // buf is "d.ddde±XX": split into significant digits and exponent.
    const char* ePos = std::strchr(buf, 'e');
    std::string digits;
    for (const char* c = buf; c < ePos; ++c)
        if (*c != '.')
            digits += *c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exp = std::atoi(ePos + 1);
    const bool bigInteger = a >= exactLimit && std::floor(a) == a;
    return Layout(negative, digits, exp, bigInteger, a);
}

} // namespace

std::string ShortestText(float v) {
    return Shortest<float>(v, 9, 16777216.0); // 2^24
}

std::string ShortestText(double v) {
    return Shortest<double>(v, 17, 9007199254740992.0); // 2^53
}

} // namespace qb
