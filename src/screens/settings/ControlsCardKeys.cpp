/*
 * Writes the controls card for the kind of device the player last used. KindNow picks the kind,
 * ControlsCard builds its rows from the current bindings, and Fill spreads them over the text
 * slots. A slot belongs to one row id, so a row missing from a card hides its slot and the others
 * close up. OnEnable fills unconditionally, while Update fills only when the kind changes, so a
 * binding changed while the card is open waits for one of these.
 */
#include "screens/settings/ControlsCardKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "screens/settings/ControlActions.h"

#include <iterator>

namespace settings {

namespace {

using Binding = qb::InputSystem::Binding;

// Splits 0xRRGGBB into channels from 0 to 1, fully opaque: 0x4aa3df gives about 0.29, 0.64 and
// 0.87.
constexpr qb::Color Hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, 1};
}

// Keys and pad buttons in the card's blue; the on-screen buttons in their own colours (a
// shade darker, to read on the card's cream).
constexpr qb::Color kKeyBlue = Hex(0x4aa3df);
constexpr qb::Color kInk = Hex(0x3b2f2f);
constexpr qb::Color kJumpGreen = Hex(0x3f8f4a);
constexpr qb::Color kBiteRed = Hex(0xc2452c);
constexpr qb::Color kCarryGold = Hex(0xa8780c);
constexpr qb::Color kDriveBlue = Hex(0x2f78c4);
constexpr qb::Color kSniffPurple = Hex(0x7a56c8);

// Compares as std::string so that the text counts, not the pointers. An id missing from the list
// gives a default binding.
Binding BindingOf(const qb::InputSystem& in, const char* id) {
    for (const ControlAction& a : ControlActions())
        if (std::string(a.id) == id)
            return CurrentBinding(in, a);
    return {};
}

// Skips unset keys: two keys read "A / B", one reads just "A", and none gives a dash.
std::string Keys(const Binding& b) {
    std::string out;
    for (qb::Key k : {b.key, b.altKey})
        if (k < qb::Key::Count)
            out += (out.empty() ? "" : " / ") + KeyCaption(k);
    return out.empty() ? "-" : out;
}

// The order matters: WalkKeys and WalkPad join captions in it and compare the result with fixed
// strings, so both must change with it.
const char* const kWalkIds[] = {"Forward", "Left", "Back", "Right"};

// The four walking keys read as one: "W A S D / arrows".
std::string WalkKeys(const qb::InputSystem& in) {
    std::string first, second;
    for (const char* id : kWalkIds) {
        const Binding b = BindingOf(in, id);
        // Unset keys keep their dash here, so each caption stays in its direction's place. If only
        // Forward has a second key, Up, the text becomes "W A S D / Up - - -".
        first += (first.empty() ? "" : " ") + KeyCaption(b.key);
        second += (second.empty() ? "" : " ") + KeyCaption(b.altKey);
    }
    // Matches only when all four second keys are the arrows in their usual places; any other set
    // is spelled out.
    if (second == "Up Left Down Right")
        second = "arrows";
    return second == "- - - -" ? first : first + " / " + second;
}

// The left stick always walks; the pad buttons of the four directions come after it.
std::string WalkPad(const qb::InputSystem& in) {
    std::string pads;
    for (const char* id : kWalkIds)
        pads += (pads.empty() ? "" : " ") + PadCaption(BindingOf(in, id).pad);
    // Four D-pad buttons in their natural directions shorten to one word, and four dashes leave
    // only the stick.
    if (pads == "D-pad up D-pad left D-pad down D-pad right")
        return "Left stick / D-pad";
    return pads == "- - - -" ? "Left stick" : "Left stick / " + pads;
}

} // namespace

CardKind CardKindFor(qb::InputDevice last, const std::string& platform) {
    switch (last) {
    case qb::InputDevice::Touch:
        return CardKind::Touch;
    case qb::InputDevice::KeyboardMouse:
        return CardKind::Keyboard;
    case qb::InputDevice::Gamepad:
        return CardKind::Gamepad;
    // No device used yet, so the platform decides below.
    case qb::InputDevice::None:
        break;
    }
    return platform == "phone" ? CardKind::Touch : CardKind::Keyboard;
}

// The row ids tie each row to its slot in Fill, so they must match the entries of kCardRows. The
// walk, action and Sniff rows of the gamepad and keyboard cards follow the player's bindings; the
// look, pause and card rows are fixed text, as ControlActions does not offer them.
CardText ControlsCard(CardKind kind, const qb::InputSystem& in) {
    switch (kind) {
    case CardKind::Touch:
        // The controls as they look on the screen, few and large: a phone is small.
        return {"Touch controls",
                {{"walk", "Pad, bottom left", "walk and turn", kInk},
                 {"jump", "Green Jump button", "jump", kJumpGreen},
                 {"bite", "Red Bite button", "bite", kBiteRed},
                 {"carry", "Yellow Carry button", "carry", kCarryGold},
                 {"drive", "Blue Drive button", "drive", kDriveBlue},
                 {"sniff", "Purple Sniff button", "sniff the way", kSniffPurple},
                 {"pause", "II button, top right", "pause; Settings", kInk}}};
    case CardKind::Gamepad: {
        auto pad = [&](const char* id) { return PadCaption(BindingOf(in, id).pad); };
        return {"Gamepad",
                {{"walk", WalkPad(in), "walk and turn", kKeyBlue},
                 {"jump", pad("Jump"), "jump", kKeyBlue},
                 {"bite", pad("Bite"), "bite", kKeyBlue},
                 {"carry", pad("Carry"), "carry", kKeyBlue},
                 {"drive", pad("Drive"), "drive", kKeyBlue},
                 {"sniff", pad("Sniff"), "sniff the way", kKeyBlue},
                 {"look", "Right stick", "look around", kKeyBlue},
                 {"pause", "Start", "pause; Settings", kKeyBlue},
                 {"card", "Back", "this card", kKeyBlue}}};
    }
    case CardKind::Keyboard:
        break;
    }
    return {"Keyboard and mouse",
            {{"walk", WalkKeys(in), "walk and turn", kKeyBlue},
             {"jump", Keys(BindingOf(in, "Jump")), "jump", kKeyBlue},
             {"bite", Keys(BindingOf(in, "Bite")), "bite", kKeyBlue},
             {"carry", Keys(BindingOf(in, "Carry")), "carry", kKeyBlue},
             {"drive", Keys(BindingOf(in, "Drive")), "drive", kKeyBlue},
             {"sniff", Keys(BindingOf(in, "Sniff")), "sniff the way", kKeyBlue},
             {"look", "right-drag", "look around", kKeyBlue},
             {"pause", "Esc / P", "pause; Settings", kKeyBlue},
             {"card", "H", "this card", kKeyBlue}}};
}

} // namespace settings

namespace {
// Without an input system this counts as no device, which leaves the choice to the platform.
settings::CardKind KindNow(qb::Engine& engine) {
    const auto* in = engine.GetSystem<qb::InputSystem>();
    return settings::CardKindFor(in ? in->lastDevice() : qb::InputDevice::None,
                                 engine.application().platform);
}
} // namespace

void ControlsCardKeys::OnEnable() {
    Fill(KindNow(gameObject().engine()));
}

void ControlsCardKeys::Update() {
    // The player turned to another kind of control while reading: show that one's.
    if (const settings::CardKind now = KindNow(gameObject().engine()); now != shown_)
        Fill(now);
}

void ControlsCardKeys::Fill(settings::CardKind kind) {
    // Set before the early return, so that without an input system Update does not call Fill again
    // every frame.
    shown_ = kind;
    auto* in = gameObject().engine().GetSystem<qb::InputSystem>();
    if (!in)
        return;
    const settings::CardText card = settings::ControlsCard(kind, *in);
    if (qb::Text* t = title.Get())
        t->text = card.title;
    // A card with fewer rows than key slots has room for larger text. With 9 slots, the 7 touch
    // rows use the big sizes and the 9 keyboard rows the normal ones.
    const bool big = card.rows.size() < keys.size();
    const float step = big ? bigRowStep : rowStep;
    const int size = big ? bigFontSize : fontSize;
    // Rows run downwards, hence the negative y: with rowTop 100 and a step of 40, row 2 stands at
    // -180. A hidden text is placed just past the last row.
    auto place = [&](qb::Text* t, size_t row, bool used) {
        t->gameObject().SetActive(used);
        t->fontSize = size;
        if (auto* rt = t->gameObject().GetComponent<qb::RectTransform>())
            rt->anchoredPosition.y = -rowTop - float(row) * step;
    };
    // Runs to the longer of the two lists, so each access below checks its own list's length.
    for (size_t slot = 0; slot < keys.size() || slot < does.size(); ++slot) {
        // The slot's row and where it stands on this card (its place among the rows).
        size_t at = card.rows.size();
        // Looks the row up by id, not by slot number. The touch card has no "look" row, so "pause"
        // stands in row 6 there and in row 7 on the other cards. If no id matches, `at` stays one
        // past the end and the slot is hidden.
        if (slot < std::size(settings::kCardRows))
            for (size_t r = 0; r < card.rows.size(); ++r)
                if (card.rows[r].id == settings::kCardRows[slot])
                    at = r;
        const bool used = at < card.rows.size();
        if (qb::Text* t = slot < keys.size() ? keys[slot].Get() : nullptr) {
            place(t, at, used);
            // An unused slot keeps its old text, and `at` is not a valid row index for it.
            if (used) {
                t->text = card.rows[at].control;
                t->color = card.rows[at].colour;
            }
        }
        // The description shares the control's row so the two stay level, but keeps its own
        // colour.
        if (qb::Text* t = slot < does.size() ? does[slot].Get() : nullptr) {
            place(t, at, used);
            if (used)
                t->text = card.rows[at].does;
        }
    }
}

QB_REFLECT(ControlsCardKeys, qb::Component,
           QB_FIELD(title) QB_FIELD(keys) QB_FIELD(does) QB_FIELD(rowTop) QB_FIELD(rowStep)
               QB_FIELD(bigRowStep) QB_FIELD(fontSize) QB_FIELD(bigFontSize));
