// SDL's key and controller button codes to the engine's.
#include "app/desktop/DesktopSession.h"

namespace qb::desktop {

bool MapKey(SDL_Scancode sc, Key& out) {
    switch (sc) {
    case SDL_SCANCODE_W:
        out = Key::W;
        return true;
    case SDL_SCANCODE_A:
        out = Key::A;
        return true;
    case SDL_SCANCODE_S:
        out = Key::S;
        return true;
    case SDL_SCANCODE_D:
        out = Key::D;
        return true;
    case SDL_SCANCODE_UP:
        out = Key::Up;
        return true;
    case SDL_SCANCODE_DOWN:
        out = Key::Down;
        return true;
    case SDL_SCANCODE_LEFT:
        out = Key::Left;
        return true;
    case SDL_SCANCODE_RIGHT:
        out = Key::Right;
        return true;
    case SDL_SCANCODE_SPACE:
        out = Key::Space;
        return true;
    case SDL_SCANCODE_J:
        out = Key::J;
        return true;
    case SDL_SCANCODE_K:
        out = Key::K;
        return true;
    case SDL_SCANCODE_L:
        out = Key::L;
        return true;
    case SDL_SCANCODE_N:
        out = Key::N;
        return true;
    case SDL_SCANCODE_ESCAPE:
        out = Key::Escape;
        return true;
    case SDL_SCANCODE_RETURN:
        out = Key::Enter;
        return true;
    case SDL_SCANCODE_TAB:
        out = Key::Tab;
        return true;
    case SDL_SCANCODE_BACKSPACE:
        out = Key::Backspace;
        return true;
    case SDL_SCANCODE_P:
        out = Key::P;
        return true;
    case SDL_SCANCODE_H:
        out = Key::H;
        return true;
    default:
        return false;
    }
}

bool MapPadButton(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    default:
        return false;
    }
}

} // namespace qb::desktop
