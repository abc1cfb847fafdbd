/*
 * Runs the settings screen: shows the player's settings, takes changes from its widgets and
 * rebinds controls. values_ is the working copy; a widget handler edits a copy of it and passes
 * that to Change, which keeps it, hands it to SettingsSystem and redraws the widgets. Rebinding
 * spans frames: Arm marks one box as waiting, Update watches for a key or pad button, and Bound
 * writes it and goes through Change. While a box waits, UI navigation is held, so each way out of
 * that state has to release it. SettingsOpener shows an existing screen again or creates one.
 */
#include "screens/settings/SettingsScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiNavigation.h"
#include "screens/menu/GameSceneUI.h"
#include "screens/settings/SettingsSystem.h"

#include <cmath>

namespace {

using settings::ControlActions;

constexpr qb::Color kSoft{0xe9 / 255.0f, 0xdc / 255.0f, 0xc3 / 255.0f, 1};
constexpr qb::Color kArmed{0xf4 / 255.0f, 0xa3 / 255.0f, 0x40 / 255.0f, 1};
constexpr qb::Color kTabOn{0x4a / 255.0f, 0xa3 / 255.0f, 0xdf / 255.0f, 1};
constexpr qb::Color kTabOff{0xb8 / 255.0f, 0xa5 / 255.0f, 0x8a / 255.0f, 1};

// Gives -1 for an unknown id, which Arm checks before using it as an index.
int ActionIndex(const std::string& id) {
    for (size_t i = 0; i < ControlActions().size(); ++i)
        if (id == ControlActions()[i].id)
            return int(i);
    return -1;
}

// Rounds rather than cuts, so a product a hair under a whole number, such as 114.99999, shows as
// 115%.
std::string Percent(float scale) {
    return std::to_string(int(std::lround(scale * 100))) + "%";
}

/// The root object named `name` among the active scene's roots, or null.
qb::GameObject* RootNamed(qb::Engine& engine, const std::string& name) {
    // The walk does not stop at a match; testing found keeps the first one.
    qb::GameObject* found = nullptr;
    engine.ForEachObject([&](qb::GameObject& go) {
        if (!found && !go.transform().parent() && go.name() == name)
            found = &go;
    });
    return found;
}

} // namespace

// ---- Life --------------------------------------------------------------------------------------

void SettingsScreen::Awake() {
    if (auto* sys = settings::SettingsSystem::Of(gameObject().engine()))
        values_ = sys->values();
    // Listening from the start: a click may come before the screen's first frame.
    listening_ = true;
    // The sliders write to the mixer themselves, before Change, so the volume is heard while
    // dragging.
    if (qb::Slider* s = musicSlider.Get())
        s->onValueChanged.AddListener([this](float v) {
            settings::Values next = values_;
            next.music = v;
            WriteMixer(musicMixerParameter, v);
            Change(next);
        });
    if (qb::Slider* s = soundSlider.Get())
        s->onValueChanged.AddListener([this](float v) {
            settings::Values next = values_;
            next.sound = v;
            WriteMixer(soundMixerParameter, v);
            Change(next);
        });
    // A pointer to member lets one lambda wire all four switches. The inner listener captures
    // field by value because it outlives this call.
    auto onToggle = [this](qb::Ref<qb::Toggle>& t, bool settings::Values::*field) {
        if (qb::Toggle* toggle = t.Get())
            toggle->onValueChanged.AddListener([this, field](bool on) {
                settings::Values next = values_;
                next.*field = on;
                Change(next);
            });
    };
    onToggle(fullScreenToggle, &settings::Values::fullScreen);
    onToggle(colourSafeToggle, &settings::Values::colourSafe);
    onToggle(captionsToggle, &settings::Values::captions);
    onToggle(carryToggle, &settings::Values::carryToggle);
}

void SettingsScreen::Start() {
    Refresh();
}

void SettingsScreen::OnEnable() {
    // The on-screen stick and buttons neither show nor take the pointer over this screen
    // (the game beneath is paused); they come back as they were when it closes.
    controlsWereOn_ = qb::Input::controlsEnabled();
    qb::Input::SetControlsEnabled(false);
    // Read again at every opening, since settings may have changed while the screen was hidden.
    // ScreenShown(true) is paired with the false in OnDisable.
    if (auto* sys = settings::SettingsSystem::Of(gameObject().engine())) {
        values_ = sys->values();
        sys->ScreenShown(true);
    }
    // Full screen is the desktop window's: elsewhere (a phone, the browser) the switch is grey.
    if (qb::Toggle* t = fullScreenToggle.Get())
        t->interactable = bool(gameObject().engine().application().setFullScreen);
    // The restore button shows only when the panel it opens is among the resources.
    if (qb::GameObject* b = restoreButton.Get())
        b->SetActive(gameObject().engine().resources().Exists("UI/RestoreProfilePanel"));
    ShowGeneral();
    // listening_ is set in Awake; if this ran earlier, the redraw would be left to Start.
    if (listening_)
        Refresh();
}

void SettingsScreen::OnDisable() {
    // Releases the navigation hold even when the screen is switched off from outside with a box
    // still waiting.
    Disarm();
    if (auto* sys = settings::SettingsSystem::Of(gameObject().engine()))
        sys->ScreenShown(false);
    // Controls that were already off before the screen opened stay off.
    if (controlsWereOn_)
        qb::Input::SetControlsEnabled(true);
}

// ---- Pages
// ---------------------------------------------------------------------------------------

void SettingsScreen::Close() {
    Disarm();
    // The main menu's own sliders show what was chosen here.
    if (GameSceneUI* menu = GameSceneUI::main.Get()) {
        if (qb::Slider* s = menu->musicSlider.Get())
            s->SetValue(values_.music);
        if (qb::Slider* s = menu->soundSlider.Get())
            s->SetValue(values_.sound);
    }
    // Only hides the screen: OnDisable then does the rest of the closing, and the object remains
    // for SettingsOpener to find.
    gameObject().SetActive(false);
}

void SettingsScreen::ShowGeneral() {
    // A waiting box sits on the page about to be hidden; left armed, it would swallow the next key
    // unseen.
    Disarm();
    if (qb::GameObject* p = generalPage.Get())
        p->SetActive(true);
    if (qb::GameObject* p = controlsPage.Get())
        p->SetActive(false);
    if (qb::Image* t = generalTab.Get())
        t->color = kTabOn;
    if (qb::Image* t = controlsTab.Get())
        t->color = kTabOff;
    Hint("");
}

void SettingsScreen::ShowControls() {
    Disarm();
    if (qb::GameObject* p = generalPage.Get())
        p->SetActive(false);
    if (qb::GameObject* p = controlsPage.Get())
        p->SetActive(true);
    if (qb::Image* t = generalTab.Get())
        t->color = kTabOff;
    if (qb::Image* t = controlsTab.Get())
        t->color = kTabOn;
    // Brings the boxes up to date with values_ as their page appears.
    RefreshRows();
    Hint("");
}

void SettingsScreen::UiScaleDown() {
    settings::Values next = values_;
    // Snapping also stops at the lower limit: 0.75 less a step is 0.70, which clamps back to 0.75.
    next.uiScale = settings::SnapUiScale(values_.uiScale - settings::kUiScaleStep);
    Change(next);
}

void SettingsScreen::UiScaleUp() {
    settings::Values next = values_;
    // Likewise at the top: 1.5 plus a step is 1.55, which clamps back to 1.5.
    next.uiScale = settings::SnapUiScale(values_.uiScale + settings::kUiScaleStep);
    Change(next);
}

void SettingsScreen::OpenPanel(const std::string& path) {
    qb::Engine& engine = gameObject().engine();
    if (!engine.resources().Exists(path)) {
        qb::Log::Warning("SettingsScreen: no panel \"" + path + "\" in this build");
        return;
    }
    // Its root keeps the template's name: the last path element.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // "UI/RestoreProfilePanel" gives the name "RestoreProfilePanel"; a path without a slash is
    // used whole, because npos + 1 wraps to 0. A panel that already exists is shown again instead
    // of getting a second copy.
    if (qb::GameObject* open = RootNamed(engine, name)) {
        open->SetActive(true);
        return;
    }
    if (!engine.resources().Instantiate(path))
        qb::Log::Error("SettingsScreen: the panel \"" + path + "\" could not be opened");
}

// ---- Controls --------------------------------------------------------------------------------

void SettingsScreen::BindKey(const std::string& action) {
    Arm(action, Slot::Key);
}
void SettingsScreen::BindAltKey(const std::string& action) {
    Arm(action, Slot::AltKey);
}
void SettingsScreen::BindPad(const std::string& action) {
    Arm(action, Slot::Pad);
}

// Puts one box into waiting. An unknown action is refused before anything changes, so a box
// already waiting stays armed.
void SettingsScreen::Arm(const std::string& action, Slot slot) {
    const int i = ActionIndex(action);
    if (i < 0) {
        qb::Log::Warning("SettingsScreen: no control \"" + action + "\" to bind");
        return;
    }
    // Ends an earlier wait first, so one box at most is armed.
    Disarm();
    armed_ = i;
    armedSlot_ = slot;
    // The key that armed the box (Enter on a focused box, read in this same frame) is not
    // its new key.
    armedFrame_ = gameObject().engine().time().frameCount;
    // This is Key::Count when no key was pressed in this frame, as when the box was armed by
    // pointer or gamepad; Update relies on that too.
    if (auto* in = gameObject().engine().GetSystem<qb::InputSystem>())
        armingKey_ = in->FirstKeyPressedThisFrame();
    // Held so that keys such as Enter or the arrows can be caught for the box without also working
    // the menu. Disarm and Bound let go again.
    if (auto* nav = qb::UiNavigation::Get())
        nav->SetHeld(true);
    RefreshRows();
    const std::string what = ControlActions()[size_t(i)].caption;
    Hint(slot == Slot::Pad
             ? "Press a gamepad button for " + what + " (Esc cancels, Backspace clears)"
             : "Press a key for " + what + " (Esc cancels, Backspace clears)");
}

// Cancels the wait and leaves bindings and hint text alone. With no box armed it does nothing, so
// callers need not check first, and it does not release a hold this screen did not take.
void SettingsScreen::Disarm() {
    if (armed_ < 0)
        return;
    armed_ = -1;
    if (auto* nav = qb::UiNavigation::Get())
        nav->SetHeld(false);
    RefreshRows();
}

// The id of the waiting action, or an empty string when no box waits.
std::string SettingsScreen::waitingFor() const {
    return armed_ < 0 ? std::string() : ControlActions()[size_t(armed_)].id;
}

void SettingsScreen::Update() {
    qb::Engine& engine = gameObject().engine();
    // The full-screen key (F11) works over this screen too: the switch shows what it did.
    if (auto* sys = settings::SettingsSystem::Of(engine);
        sys && sys->values().fullScreen != values_.fullScreen) {
        // Set directly and without notifying, because SettingsSystem already holds this value and
        // going through Change would send it back. The same step turns the switch back after Apply
        // records a refused full-screen request.
        values_.fullScreen = sys->values().fullScreen;
        if (qb::Toggle* t = fullScreenToggle.Get())
            t->SetIsOnWithoutNotify(values_.fullScreen);
    }
    if (armed_ < 0)
        return;
    auto* in = engine.GetSystem<qb::InputSystem>();
    if (!in)
        return;
    const qb::Key key = in->FirstKeyPressedThisFrame();
    // In the arming frame this skips the key that armed the box. If a gamepad button did it, both
    // keys are Key::Count, so the return comes before the pad is read and that button is not bound
    // either. A different key in the same frame still counts.
    if (engine.time().frameCount == armedFrame_ && key == armingKey_)
        return;
    // Escape and Backspace are tested before the slot is looked at, so they cancel and clear a
    // gamepad box as well. It also means neither can be bound from this screen.
    if (key == qb::Key::Escape) {
        Disarm();
        Hint("");
        return;
    }
    if (key == qb::Key::Backspace) {
        Bound(size_t(armed_), armedSlot_, qb::Key::Count, qb::GamepadButton::Count);
        return;
    }
    // A gamepad box ignores the other keys and goes on waiting until a pad button comes.
    if (armedSlot_ == Slot::Pad) {
        const qb::GamepadButton pad = in->FirstPadButtonPressedThisFrame();
        if (pad != qb::GamepadButton::Count)
            Bound(size_t(armed_), armedSlot_, qb::Key::Count, pad);
        return;
    }
    if (key == qb::Key::Count)
        return;
    // The box stays armed after a reserved key, so the player can press another at once. ReadKey
    // refuses the same keys, so one bound here would be lost at the next load.
    if (settings::ReservedKey(key)) {
        Hint(std::string(qb::KeyName(key)) + " is kept for the game's menus; choose another key");
        return;
    }
    Bound(size_t(armed_), armedSlot_, key, qb::GamepadButton::Count);
}

// Puts a key or a pad button into one slot and ends the wait. The caller sets key or pad and
// leaves the other at Count; both at Count clears the slot.
void SettingsScreen::Bound(size_t action, Slot slot, qb::Key key, qb::GamepadButton pad) {
    settings::Values next = values_;
    std::string note;
    // One key (or pad button) works one control: taking it from another control clears it there.
    for (size_t i = 0; i < next.bindings.size(); ++i) {
        qb::InputSystem::Binding& b = next.bindings[i];
        const bool same = i == action;
        if (key != qb::Key::Count) {
            // The control being bound is searched too, except for the slot being filled. If its
            // second key is F and F is pressed for its first, F moves over: altKey is emptied here
            // and key is set after the loop.
            if (b.key == key && !(same && slot == Slot::Key))
                b.key = qb::Key::Count;
            else if (b.altKey == key && !(same && slot == Slot::AltKey))
                b.altKey = qb::Key::Count;
            else
                continue;
        } else if (pad != qb::GamepadButton::Count && b.pad == pad && !same) {
            b.pad = qb::GamepadButton::Count;
        } else {
            // Clearing a slot ends up here for every control, so an empty slot elsewhere is not
            // taken for a match with Count.
            continue;
        }
        // A key moved within one control is not reported as taken. If several controls gave
        // something up, the note names the last.
        if (!same)
            note = "; taken from " + std::string(ControlActions()[i].caption);
    }
    // Written after the loop, so the search cannot empty the slot just filled.
    qb::InputSystem::Binding& b = next.bindings[action];
    if (slot == Slot::Key)
        b.key = key;
    else if (slot == Slot::AltKey)
        b.altKey = key;
    else
        b.pad = pad;
    // Has to come before Change, whose redraw would otherwise still show the box as waiting.
    // Disarm is not used because it would redraw the rows once more, with the old binding.
    armed_ = -1;
    if (auto* nav = qb::UiNavigation::Get())
        nav->SetHeld(false);
    Change(next);
    // Set after Change, with the caption of the slot's new content.
    const std::string what = ControlActions()[action].caption;
    if (key == qb::Key::Count && pad == qb::GamepadButton::Count)
        Hint(what + ": cleared");
    else
        Hint(what + ": " +
             (slot == Slot::Pad ? settings::PadCaption(pad) : settings::KeyCaption(key)) + note);
}

void SettingsScreen::ResetControls() {
    Disarm();
    settings::Values next = values_;
    // Takes only the bindings from the defaults; volumes, UI scale and the switches, the carry
    // latch included, keep their values.
    next.bindings = settings::Defaults().bindings;
    Change(next);
    Hint("Controls are back to the defaults");
}

// ---- Showing -----------------------------------------------------------------------------------

void SettingsScreen::Change(const settings::Values& v) {
    // The one way a player's edit leaves this screen. values_ is set first because Refresh draws
    // from it; without a SettingsSystem the screen still shows the choice, but nothing is passed
    // on.
    values_ = v;
    if (auto* sys = settings::SettingsSystem::Of(gameObject().engine()))
        sys->Change(v);
    Refresh();
}

void SettingsScreen::Refresh() {
    // The widgets are set without notifying: the listeners added in Awake call Change, which calls
    // Refresh, so a notification here would loop back.
    if (qb::Slider* s = musicSlider.Get())
        s->SetValueWithoutNotify(values_.music);
    if (qb::Slider* s = soundSlider.Get())
        s->SetValueWithoutNotify(values_.sound);
    if (qb::Toggle* t = fullScreenToggle.Get())
        t->SetIsOnWithoutNotify(values_.fullScreen);
    if (qb::Toggle* t = colourSafeToggle.Get())
        t->SetIsOnWithoutNotify(values_.colourSafe);
    if (qb::Toggle* t = captionsToggle.Get())
        t->SetIsOnWithoutNotify(values_.captions);
    if (qb::Toggle* t = carryToggle.Get())
        t->SetIsOnWithoutNotify(values_.carryToggle);
    if (qb::Text* t = uiScaleText.Get())
        t->text = Percent(values_.uiScale);
    RefreshRows();
}

// Finds a box's text by path below rows: the action's id, then Key, AltKey or Pad, then Label. The
// objects in the panel must carry exactly these names; a missing one gives null, and RefreshRows
// passes over that box.
qb::Text* SettingsScreen::SlotLabel(size_t action, Slot slot) const {
    qb::GameObject* parent = rows.Get();
    if (!parent)
        return nullptr;
    const char* box = slot == Slot::Key ? "Key" : slot == Slot::AltKey ? "AltKey" : "Pad";
    qb::Transform* t =
        parent->transform().Find(std::string(ControlActions()[action].id) + "/" + box + "/Label");
    return t ? t->gameObject().GetComponent<qb::Text>() : nullptr;
}

void SettingsScreen::RefreshRows() {
    for (size_t i = 0; i < ControlActions().size(); ++i) {
        const qb::InputSystem::Binding& b = values_.bindings[i];
        for (Slot slot : {Slot::Key, Slot::AltKey, Slot::Pad}) {
            qb::Text* label = SlotLabel(i, slot);
            if (!label)
                continue;
            // With nothing armed, armed_ is -1 and matches no row.
            const bool armed = armed_ == int(i) && armedSlot_ == slot;
            label->text = armed                  ? "..."
                          : slot == Slot::Key    ? settings::KeyCaption(b.key)
                          : slot == Slot::AltKey ? settings::KeyCaption(b.altKey)
                                                 : settings::PadCaption(b.pad);
            // The label's parent is the box itself, as the path in SlotLabel requires, so its
            // image takes the waiting colour.
            if (auto* box = label->transform().parent()->gameObject().GetComponent<qb::Image>())
                box->color = armed ? kArmed : kSoft;
        }
    }
}

void SettingsScreen::WriteMixer(const std::string& parameter, float value) {
    // Maps 0..1 in a straight line onto minAttenuation..maxAttenuation: with limits of -80 and 0,
    // for instance, 0.5 gives -40. No mixer or an empty parameter name is passed over silently; a
    // name the mixer does not know is logged.
    if (qb::AudioMixer* mx = mixer.get(); mx && !parameter.empty())
        if (!mx->SetFloat(parameter, minAttenuation + (maxAttenuation - minAttenuation) * value))
            qb::Log::Warning("SettingsScreen: the mixer has no exposed parameter \"" + parameter +
                             "\"");
}

void SettingsScreen::Hint(const std::string& text) {
    if (qb::Text* t = hintText.Get())
        t->text = text;
}

// ---- Opener
// --------------------------------------------------------------------------------------

void SettingsOpener::Open() {
    qb::Engine& engine = gameObject().engine();
    // The true argument takes in inactive objects, which matters because Close only deactivates
    // the screen. The loop returns at the first one found, so a new screen is created only when
    // there is none.
    for (SettingsScreen* s : engine.FindObjectsOfType<SettingsScreen>(true)) {
        s->gameObject().SetActive(true);
        return;
    }
    if (!engine.resources().Instantiate(screen))
        qb::Log::Error("SettingsOpener: the settings screen \"" + screen +
                       "\" could not be opened");
}

QB_REFLECT(SettingsScreen, qb::Component,
           QB_FIELD(generalPage) QB_FIELD(controlsPage) QB_FIELD(rows) QB_FIELD(generalTab)
               QB_FIELD(controlsTab) QB_FIELD(musicSlider) QB_FIELD(soundSlider)
                   QB_FIELD(fullScreenToggle) QB_FIELD(colourSafeToggle) QB_FIELD(captionsToggle)
                       QB_FIELD(carryToggle) QB_FIELD(uiScaleText) QB_FIELD(hintText)
                           QB_FIELD(restoreButton) QB_FIELD(mixer) QB_FIELD(musicMixerParameter)
                               QB_FIELD(soundMixerParameter) QB_FIELD(maxAttenuation)
                                   QB_FIELD(minAttenuation) QB_OP(Close) QB_OP(ShowGeneral)
                                       QB_OP(ShowControls) QB_OP(UiScaleDown) QB_OP(UiScaleUp)
                                           QB_OP(BindKey) QB_OP(BindAltKey) QB_OP(BindPad)
                                               QB_OP(ResetControls) QB_OP(OpenPanel));
QB_REFLECT(SettingsOpener, qb::Component, QB_FIELD(screen) QB_OP(Open));
