#include "screens/explore/HudKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "screens/explore/HudPanel.h"
#include "screens/settings/SettingsSystem.h"

namespace {
const char* const kCardShownKey = "ControlsCardShown";

bool IsOpen(const HudPanel* p) {
    return p && p->gameObject().activeSelf();
}
} // namespace

QB_REFLECT(HudKeys, qb::Component,
           QB_FIELD(pausePanel) QB_FIELD(controlsCard) QB_FIELD(closable)
               QB_FIELD(showCardOnFirstStart) QB_OP(Back) QB_OP(TogglePause) QB_OP(ToggleControls));

void HudKeys::Start() {
    // Only a window (or a phone's screen) has controls to tell about; headless runs and
    // scripted runs (tests, replays, the browser's test page) start plainly.
    const qb::EngineDef& def = gameObject().engine().def();
    if (!showCardOnFirstStart || def.headless || def.scripted)
        return;
    if (qb::Settings::GetInt(kCardShownKey, 0) != 0)
        return;
    qb::Settings::SetInt(kCardShownKey, 1);
    if (HudPanel* card = controlsCard.Get())
        card->Show();
}

void HudKeys::Update() {
    // The settings screen over the pause panel takes the keys (Escape closes it, not the
    // pause; a key being bound is no shortcut).
    if (auto* sys = settings::SettingsSystem::Of(gameObject().engine()); sys && sys->screenOpen())
        return;
    // A gamepad has no Escape: Start goes back (and pauses), Back shows the card.
    if (qb::Input::GetKeyDown(qb::Key::Escape) ||
        qb::Input::GetGamepadButtonDown(qb::GamepadButton::Start))
        Back();
    else if (qb::Input::GetKeyDown(qb::Key::P))
        TogglePause();
    else if (qb::Input::GetKeyDown(qb::Key::H) ||
             qb::Input::GetGamepadButtonDown(qb::GamepadButton::Back))
        ToggleControls();
}

bool HudKeys::AnyOpen() const {
    for (HudPanel* p : gameObject().GetComponentsInChildren<HudPanel>())
        if (IsOpen(p))
            return true;
    return false;
}

void HudKeys::Back() {
    for (auto it = closable.rbegin(); it != closable.rend(); ++it)
        if (HudPanel* p = it->Get(); IsOpen(p)) {
            p->Hide();
            return;
        }
    if (!AnyOpen())
        TogglePause();
}

void HudKeys::TogglePause() {
    HudPanel* pause = pausePanel.Get();
    if (!pause)
        return;
    if (IsOpen(pause))
        pause->Hide();
    else if (!AnyOpen())
        pause->Show();
}

void HudKeys::ToggleControls() {
    HudPanel* card = controlsCard.Get();
    if (!card)
        return;
    if (IsOpen(card))
        card->Hide();
    else if (!AnyOpen())
        card->Show();
}
