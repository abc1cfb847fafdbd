// The controls card names the controls the player has: the on-screen stick and buttons by how
// they look on a touch screen, the player's keys on a keyboard, the pad's buttons with a
// gamepad; it follows the control worked last, before that the platform.
#include "TestEngine.h"

#include "engine/input/InputSystem.h"
#include "screens/settings/ControlActions.h"
#include "screens/settings/ControlsCardKeys.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

namespace qb::test {
namespace {

using settings::CardKind;

std::string Joined(const settings::CardText& card) {
    std::string all = card.title + "\n";
    for (const settings::CardRow& r : card.rows)
        all += r.control + " = " + r.does + "\n";
    return all;
}

TEST(ControlsCard, FollowsTheLastControlWorkedAndThePlatformBeforeThat) {
    struct Case {
        InputDevice last;
        const char* platform;
        CardKind card;
    } cases[] = {
        {InputDevice::None, "phone", CardKind::Touch},
        {InputDevice::None, "desktop", CardKind::Keyboard},
        {InputDevice::Touch, "desktop", CardKind::Touch},          // a laptop's touch screen
        {InputDevice::KeyboardMouse, "phone", CardKind::Keyboard}, // a tablet's keyboard
        {InputDevice::Gamepad, "phone", CardKind::Gamepad},
        {InputDevice::Gamepad, "desktop", CardKind::Gamepad},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::CardKindFor(c.last, c.platform), c.card)
            << c.platform << " after " << InputDeviceName(c.last);
}

struct ControlsCardText : EngineFixture {
    InputSystem& in = *engine.GetSystem<InputSystem>();
    // The first frame puts the player's settings (Sniff's keys among them) into the input.
    void SetUp() override { Frames(1); }
};

TEST_F(ControlsCardText, EachKindNamesItsOwnControlsAndNoOther) {
    struct Case {
        CardKind kind;
        const char* title;
        size_t rows;
        std::vector<std::pair<std::string, std::string>> has; ///< control, what it does
        std::vector<std::string> never;                       ///< words of the other kinds
    } cases[] = {
        {CardKind::Touch,
         "Touch controls",
         7,
         {{"Pad, bottom left", "walk and turn"},
          {"Green Jump button", "jump"},
          {"Red Bite button", "bite"},
          {"Yellow Carry button", "carry"},
          {"Blue Drive button", "drive"},
          {"Purple Sniff button", "sniff the way"},
          {"II button, top right", "pause; Settings"}},
         {"Space", "W A S D", "Esc", "drag", "stick", "Start"}},
        {CardKind::Keyboard,
         "Keyboard and mouse",
         9,
         {{"W A S D / arrows", "walk and turn"},
          {"Space", "jump"},
          {"J", "bite"},
          {"K", "carry"},
          {"L", "drive"},
          {"N", "sniff the way"},
          {"right-drag", "look around"},
          {"Esc / P", "pause; Settings"},
          {"H", "this card"}},
         {"button", "stick", "Start", "LB"}},
        {CardKind::Gamepad,
         "Gamepad",
         9,
         {{"Left stick / D-pad", "walk and turn"},
          {"A", "jump"},
          {"B", "bite"},
          {"X", "carry"},
          {"Y", "drive"},
          {"LB", "sniff the way"},
          {"Right stick", "look around"},
          {"Start", "pause; Settings"},
          {"Back", "this card"}},
         {"Space", "W A S D", "Esc", "drag", "button"}},
    };
    for (const Case& c : cases) {
        const settings::CardText card = settings::ControlsCard(c.kind, in);
        const std::string all = Joined(card);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.rows.size(), c.rows) << all;
        for (size_t i = 0; i < c.has.size() && i < card.rows.size(); ++i) {
            EXPECT_EQ(card.rows[i].control, c.has[i].first) << all;
            EXPECT_EQ(card.rows[i].does, c.has[i].second) << all;
        }
        // Every row has a slot of its own on the card.
        std::set<std::string> ids;
        for (const settings::CardRow& r : card.rows) {
            EXPECT_NE(
                std::find(std::begin(settings::kCardRows), std::end(settings::kCardRows), r.id),
                std::end(settings::kCardRows))
                << r.id;
            EXPECT_TRUE(ids.insert(r.id).second) << r.id << " twice";
        }
        for (const std::string& word : c.never)
            EXPECT_EQ(all.find(word), std::string::npos) << "'" << word << "' in\n" << all;
    }
    // The touch card fits the phone's card at its larger text: 340 canvas units a column
    // at 30 units a letter size, about 0.55 of that a character.
    for (const settings::CardRow& r : settings::ControlsCard(CardKind::Touch, in).rows) {
        EXPECT_LE(float(r.control.size()) * 30 * 0.55f, 340) << r.control;
        EXPECT_LE(float(r.does.size()) * 30 * 0.55f, 340) << r.does;
    }
}

TEST_F(ControlsCardText, TheKeyAndPadCardsNameThePlayersOwnBindings) {
    for (const settings::ControlAction& a : settings::ControlActions()) {
        if (std::string(a.id) == "Jump")
            settings::Bind(in, a, {Key::E, Key::Count, GamepadButton::RightShoulder});
        if (std::string(a.id) == "Forward")
            settings::Bind(in, a, {Key::I, Key::Count, GamepadButton::Count});
    }
    const settings::CardText keys = settings::ControlsCard(CardKind::Keyboard, in);
    EXPECT_EQ(keys.rows[0].control, "I A S D / - Left Down Right");
    EXPECT_EQ(keys.rows[1].control, "E");
    const settings::CardText pad = settings::ControlsCard(CardKind::Gamepad, in);
    EXPECT_EQ(pad.rows[0].control, "Left stick / - D-pad left D-pad down D-pad right");
    EXPECT_EQ(pad.rows[1].control, "RB");
    // The on-screen buttons cannot be moved: the touch card stays as it is.
    EXPECT_EQ(settings::ControlsCard(CardKind::Touch, in).rows[1].control, "Green Jump button");
}

} // namespace
} // namespace qb::test
