#pragma once
// Shortest round-trip decimal text of a float or double: the fewest significant digits that
// read back to the same value, in plain or exponent form, whichever is shorter (plain on a
// tie): "35", "0.5", "12200", "1e+20", "1e-05", "-0", "inf", "nan". The same text as the
// standard library's plain floating-point to_chars, which not every toolchain the game is
// built with provides.
#include <string>

namespace qb {

std::string ShortestText(float v);
std::string ShortestText(double v);

} // namespace qb
