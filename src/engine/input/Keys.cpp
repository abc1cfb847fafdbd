/*
 * Turns key and gamepad button codes into text and back by way of two constant tables whose index
 * is the enum value. Going from code to name is a bounds-checked array read; going from name to
 * code is a linear scan that compares without regard to case. Nothing here changes at run time, so
 * calls need no order. The enum's Count value means "no such control" in both directions.
 */
#include "engine/input/Keys.h"

#include <cctype>

namespace qb {

namespace {
// Entry i names Key(i), so the order must match the enum exactly. Digits are listed as "0" to "9",
// not by their enumerator names, so "Num0" finds nothing.
constexpr const char* kNames[] = {"W",           "A",
                                  "S",           "D",
                                  "Up",          "Down",
                                  "Left",        "Right",
                                  "Space",       "J",
                                  "K",           "L",
                                  "Escape",      "Enter",
                                  "Tab",         "Backspace",
                                  "N",           "P",
                                  "H",           "B",
                                  "C",           "E",
                                  "F",           "G",
                                  "I",           "M",
                                  "O",           "Q",
                                  "R",           "T",
                                  "U",           "V",
                                  "X",           "Y",
                                  "Z",           "0",
                                  "1",           "2",
                                  "3",           "4",
                                  "5",           "6",
                                  "7",           "8",
                                  "9",           "LeftShift",
                                  "RightShift",  "LeftCtrl",
                                  "RightCtrl",   "LeftAlt",
                                  "RightAlt",    "Comma",
                                  "Period",      "Slash",
                                  "Semicolon",   "Quote",
                                  "LeftBracket", "RightBracket",
                                  "Minus",       "Equals",
                                  "Backslash",   "Backquote",
                                  "Insert",      "Delete",
                                  "Home",        "End",
                                  "PageUp",      "PageDown"};
// Stops the build when a key is added to only one of the two lists. It compares lengths only: two
// swapped names would still compile and report the wrong key.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == size_t(Key::Count));
constexpr const char* kPadNames[] = {
    "A",     "B",         "X",          "Y",      "LeftShoulder", "RightShoulder", "Back",
    "Start", "LeftStick", "RightStick", "DPadUp", "DPadDown",     "DPadLeft",      "DPadRight"};
static_assert(sizeof(kPadNames) / sizeof(kPadNames[0]) == size_t(GamepadButton::Count));

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF, which a plain char may hold.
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

// An empty name gives Key::Count, as no table entry is empty.
Key KeyFromName(std::string_view name) {
    for (int i = 0; i < int(Key::Count); ++i)
        if (SameLetters(name, kNames[i]))
            return Key(i);
    return Key::Count;
}

// "?" is not in the table, so feeding it back to KeyFromName gives Key::Count again.
const char* KeyName(Key k) {
    return k < Key::Count ? kNames[int(k)] : "?";
}

GamepadButton GamepadButtonFromName(std::string_view name) {
    for (int i = 0; i < int(GamepadButton::Count); ++i)
        if (SameLetters(name, kPadNames[i]))
            return GamepadButton(i);
    return GamepadButton::Count;
}

const char* GamepadButtonName(GamepadButton b) {
    return b < GamepadButton::Count ? kPadNames[int(b)] : "?";
}

} // namespace qb
