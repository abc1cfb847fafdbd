#pragma once
// ControlsCardKeys: fills the HUD's controls card (H, Back on a gamepad, and the first start)
// with the controls the player has: on a touch screen the on-screen stick and buttons as they
// look; with a keyboard the keys chosen on the settings screen; with a gamepad its buttons.
// The card follows the kind of control the player worked last (Input::lastDevice); before
// the first one, the platform's own (a phone's is touch). On the card: it fills its rows as
// it opens and again when the player turns to another kind of control while it is open.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

#include <string>
#include <vector>

namespace qb {
class InputSystem;
class Text;
} // namespace qb

namespace settings {

enum class CardKind { Touch, Keyboard, Gamepad };

/// The card for the kind of control used last; none yet: touch on "phone", else the keyboard.
CardKind CardKindFor(qb::InputDevice last, const std::string& platform);

/// The card's rows, in the order the slots of ControlsCardKeys keep them.
inline constexpr const char* kCardRows[] = {"walk",  "jump", "bite",  "carry", "drive",
                                            "sniff", "look", "pause", "card"};

/// One line of the card: which row (kCardRows), what the player presses (as it reads on the
/// screen, key or pad), in its colour, and what it does.
struct CardRow {
    std::string id;
    std::string control;
    std::string does;
    qb::Color colour;
};
struct CardText {
    std::string title;
    std::vector<CardRow> rows; ///< top to bottom
};

/// The card's words for `kind`; the keys and pad buttons are the ones `in` has bound now.
CardText ControlsCard(CardKind kind, const qb::InputSystem& in);

} // namespace settings

class ControlsCardKeys : public qb::Component {
public:
    qb::Ref<qb::Text> title;
    /// The row slots in kCardRows order: the left column (what to press) and the right one
    /// (what it does). A card's rows go top to bottom; slots it does not need are switched off.
    std::vector<qb::Ref<qb::Text>> keys, does;
    /// Row layout in canvas units: the first row's centre below the card's top edge, the
    /// step between rows and the text size. A card of few rows (touch) uses the larger pair,
    /// to read at a glance on a phone.
    float rowTop = 100, rowStep = 32, bigRowStep = 42;
    int fontSize = 24, bigFontSize = 30;

    void OnEnable() override;
    void Update() override;

private:
    void Fill(settings::CardKind kind);
    settings::CardKind shown_ = settings::CardKind::Keyboard;
};
