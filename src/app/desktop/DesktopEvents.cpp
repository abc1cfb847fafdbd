// SDL events to the engine: pointers and touches (routed to the on-screen controls first),
// keys, gamepads, window changes and quitting.
#include "app/desktop/DesktopSession.h"
#include "engine/core/Log.h"

#include <backends/imgui_impl_sdl.h>

namespace qb::desktop {

// Phase 0 is a press, 1 a move and anything else a release. Who gets a pointer is settled at the
// press and holds until the release, so a drag that starts on an on-screen control never reaches
// the input system halfway.
void Session::HandlePointer(int finger, int phase, Vec2 p) {
    InputSystem* in = engine_.GetSystem<InputSystem>();
    if (!in)
        return;
    const bool controlsOn = in->controlsEnabled();
    if (phase == 0) {
        const bool taken = controlsOn && SceneHasPlayer() && controls_.PointerDown(finger, p);
        // Written on every press, taken or not, so an old entry for the same finger cannot decide
        // the new one. A mouse that moves with no press reads false here and goes on to the input
        // system.
        pointerToControls_[finger] = taken;
        if (taken) { // the input system never sees this pointer: say what worked the control
            in->NoteDevice(finger == InputSystem::kMouseFinger ? InputDevice::KeyboardMouse
                                                               : InputDevice::Touch);
            return;
        }
    } else if (pointerToControls_[finger]) {
        if (phase == 1)
            controls_.PointerMove(finger, p);
        else {
            // PointerUp comes before the entry is forgotten; the return below keeps the input
            // system from getting a release whose press it never saw.
            controls_.PointerUp(finger);
            pointerToControls_.erase(finger);
        }
        return;
    }
    if (finger == InputSystem::kMouseFinger) {
        if (phase == 1)
            in->MouseMove(p);
        else
            in->MouseButton(phase == 0, p);
        return;
    }
    if (phase == 0)
        in->TouchDown(finger, p);
    else if (phase == 1)
        in->TouchMove(finger, p);
    else
        in->TouchUp(finger, p);
}

// Empties SDL's queue once per frame, before the engine steps, so the step sees all input gathered
// so far. Frame looks at quit_ straight afterwards and runs no further step once it is set.
void Session::PumpEvents() {
    InputSystem* in = engine_.GetSystem<InputSystem>();
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui gets each event before the switch, including those that the cases below drop.
        if (imguiSdl_)
            ImGui_ImplSDL2_ProcessEvent(&e);
        // ImGui's capture wishes count only while the overlay is open; otherwise the game's own 2D
        // layer, drawn through the same ImGui, could hold back input.
        const bool overlayMouse = overlay_.open && io.WantCaptureMouse;
        const bool overlayKeys = overlay_.open && io.WantCaptureKeyboard;
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateScreenSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                engine_.SendApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // A finger or button lifted while another window has the focus may not be reported
                // here, so held controls are let go now.
                controls_.ReleaseAll();
                engine_.SendApplicationFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                engine_.SendApplicationPause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                engine_.SendApplicationPause(false);
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_.SendApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.SendApplicationPause(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Auto-repeat is left out, or holding F1 would flip the overlay over and over. Repeats
            // of these keys fall through to MapKey, which has no entry for them.
            if (down && !e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F1) {
                    overlay_.open = !overlay_.open;
                    break;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                    // Through the game's stored setting when it keeps one, so the settings
                    // screen and the next start agree with the window.
                    ApplicationState& app = engine_.application();
                    // The wanted state is the opposite of fullscreen_, which the switch set in
                    // Start changes only once SDL has succeeded. After a failed switch from
                    // windowed, the next press therefore asks for full screen again.
                    if (app.fullScreenKey)
                        app.fullScreenKey(!fullscreen_);
                    else if (app.setFullScreen)
                        app.setFullScreen(!fullscreen_);
                    break;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F9) {
                    if (options_.onRecordKey)
                        options_.onRecordKey();
                    break;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
                    // The counter rises before it is used, so a count of 4 writes quillbark-5.png
                    // and later shots in the session get new names.
                    TakeScreenshot("quillbark-" + std::to_string(++screenshotCount_) + ".png");
                    break;
                }
            }
            Key k;
            // The overlay can hold back presses but not releases: a key that was down when the
            // overlay took the keyboard would otherwise stay down in the game.
            if (in && MapKey(e.key.keysym.scancode, k) && (!overlayKeys || !down))
                in->SetKey(k, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also turns touches into mouse events. The finger cases handle those touches, so
            // letting the copies through would count each tap twice.
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            if (e.button.button == SDL_BUTTON_RIGHT) { // right-drag orbits the camera
                // As with keys, the overlay blocks only the press, so an orbit begun outside it
                // can still end over it.
                if (in && !(overlayMouse && e.type == SDL_MOUSEBUTTONDOWN))
                    in->OrbitButton(e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            if (overlayMouse && e.type == SDL_MOUSEBUTTONDOWN)
                break;
            HandlePointer(InputSystem::kMouseFinger, e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2,
                          ToPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            if (in && (e.motion.state & SDL_BUTTON_RMASK)) {
                // xrel and yrel are a distance, not a place. Subtracting the mapped origin from
                // the mapped offset leaves only the movement in pixels.
                const Vec2 a = ToPixels(0, 0),
                           b = ToPixels(float(e.motion.xrel), float(e.motion.yrel));
                in->OrbitDrag(b - a);
            }
            HandlePointer(InputSystem::kMouseFinger, 1,
                          ToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        // A flipped wheel reports both axes with the opposite sign, so a y of -1 is passed on as
        // 1.
        case SDL_MOUSEWHEEL:
            // Strips and galleries page with the wheel; the overlay keeps its own.
            if (in && e.wheel.which != SDL_TOUCH_MOUSEID && !overlayMouse)
                in->MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                   ? Vec2(-float(e.wheel.x), -float(e.wheel.y))
                                   : Vec2(float(e.wheel.x), float(e.wheel.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers get small ids from 1 up; the mouse is finger 0.
            auto it = fingers_.find(e.tfinger.fingerId);
            // A motion or release from a finger with no known press is dropped. A press takes the
            // next number, and numbers are not reused, so a new touch cannot inherit an earlier
            // one's owner.
            if (it == fingers_.end()) {
                if (e.type != SDL_FINGERDOWN)
                    break;
                it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
            }
            const int id = it->second;
            // SDL gives touches as fractions of the window with y downwards, while the engine's y
            // grows upwards. On a 1280 by 720 framebuffer, (0.5, 0.25) becomes (640, 540).
            const Vec2 p{e.tfinger.x * float(fbW_), float(fbH_) - e.tfinger.y * float(fbH_)};
            HandlePointer(id, e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2, p);
            if (e.type == SDL_FINGERUP)
                fingers_.erase(it);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal event it is an instance id. The map
            // is keyed by instance id so that the removal can find its pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            if (in)
                in->SetGamepadConnected(true);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            // Pulling one pad out leaves the gamepad marked as connected while another is still
            // open.
            if (in)
                in->SetGamepadConnected(!pads_.empty());
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!in)
                break;
            // A full push of 32767 becomes 1.0, and a stick pushed fully up, near -32767, becomes
            // about 1.0 on its Y axis. Other axes, such as the triggers, are ignored.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                in->SetGamepadAxis(GamepadAxis::LeftX, float(e.caxis.value) / 32767.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) // SDL's y grows downwards
                in->SetGamepadAxis(GamepadAxis::LeftY, -float(e.caxis.value) / 32767.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) // the camera orbit
                in->SetGamepadAxis(GamepadAxis::RightX, float(e.caxis.value) / 32767.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                in->SetGamepadAxis(GamepadAxis::RightY, -float(e.caxis.value) / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            if (in && MapPadButton(e.cbutton.button, b))
                in->SetGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
        }
    }
    // The on-screen controls are applied once, after the whole queue, so the engine gets their
    // final state for this frame. If the game has switched controls off, they are released first
    // and Apply passes no held control on.
    if (in) {
        if (!in->controlsEnabled())
            controls_.ReleaseAll();
        controls_.Apply(*in);
    }
    // A quit the game asks for during a step is picked up here at the start of the next frame, and
    // then ends the loop just as closing the window does.
    if (engine_.application().quitRequested)
        quit_ = true;
}

} // namespace qb::desktop
