#pragma once
// The title of a numbered gallery item: its number in English words, as the puzzle menu's
// gallery shows it ("Twenty One", "forty Five", "Hundred One").
#include <string>

namespace puzzle {

/// The label text for the item at gallery position `index` (from 0): index + 1 in its
/// shortest decimal form ("7", "2.5").
std::string NumberLabel(float index);

/// Writes the title of the item at `index` into `levelName`, as the gallery's number view
/// does: for index above 100 it leaves `levelName` untouched and returns false. Otherwise
/// n = index + 1 truncated; 0 → "Zero", 10 → "Ten", 11..19 the teen words, other units
/// "One".."Nine" (after a space from 20 on), tens "Twenty".."Ninety" with "forty" in
/// lower case and "Hundred" for 100..109, put in front of the units. A negative n that is
/// not 0 gives "".
bool NumberTitle(float index, std::string& levelName);

} // namespace puzzle
