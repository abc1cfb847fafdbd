/*
 * Turns a zero-based gallery index into a numeric label and an English title, the title being
 * built from its last word forwards.
 */
#include "puzzle/NumberWords.h"

#include "engine/core/ShortestFloat.h"

#include <cmath>

namespace puzzle {

std::string NumberLabel(float index) {
    return qb::ShortestText(index + 1);
}

bool NumberTitle(float index, std::string& levelName) {
    if (!(index <= 100)) // also stops for NaN
        return false;
    static const char* const kUnits[] = {"One", "Two",   "Three", "Four", "Five",
                                         "Six", "Seven", "Eight", "Nine"};
    static const char* const kTeens[] = {"Eleven",  "Twelve",    "Thirteen", "Fourteen", "Fifteen",
                                         "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    static const char* const kTens[] = {"Twenty",  "Thirty", "forty",  "Fifty",  "Sixty",
                                        "Seventy", "Eighty", "Ninety", "Hundred"};
    levelName.clear();
    const float shifted = index + 1;
    // Converting a float outside int's range is undefined, so negative infinity and anything from
    // -1e9 down count as 0; the test at the top already limits the upper end.
    const int n = std::isfinite(shifted) && shifted > -1e9f ? int(shifted) : 0;
    const int q = n / 10, r = n % 10; // truncated: a negative n gives a negative r
    if (r == 0) {
        if (n == 0)
            levelName = "Zero";
        else if (n == 10)
            levelName = "Ten";
    } else if (r > 0 && n >= 10 && n <= 19) {
        // 12 has remainder 2 and takes entry 1, "Twelve".
        levelName = kTeens[r - 1];
    } else if (r > 0) {
        levelName = std::string(n >= 20 ? " " : "") + kUnits[r - 1];
    }
    // For n = 21, q is 2 and levelName already holds " One", so "Twenty" in front gives "Twenty
    // One". The teens have q = 1 and skip this.
    if (q >= 2 && q <= 10)
        levelName = kTens[q - 2] + levelName;
    return true;
}

} // namespace puzzle
