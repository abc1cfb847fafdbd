#pragma once
// Small builders for the quest system's own windows (the giver's dialogue, the journal):
// plain UI toolkit objects made in code, in the look of the game's HUD (cream cards, dark
// ink, round-cornered orange, green and blue buttons).
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

#include <functional>
#include <string>

namespace qb {

class GameObject;
class Scene;
class Engine;
class Text;
class Button;

namespace questui {

inline constexpr Color kInk{0.23f, 0.18f, 0.18f, 1};
inline constexpr Color kCard{1.0f, 0.97f, 0.91f, 0.97f};
inline constexpr Color kDim{0, 0, 0, 0.53f};
inline constexpr Color kOrange{0.96f, 0.64f, 0.25f, 1};
inline constexpr Color kGreen{0.36f, 0.72f, 0.36f, 1};
inline constexpr Color kBlue{0.29f, 0.64f, 0.87f, 1};
inline constexpr Color kGrey{0.62f, 0.6f, 0.58f, 1};

/// A root object with a screen-space canvas (1280 × 720 design) above the HUD, inactive.
GameObject* Window(Engine& engine, Scene* scene, const std::string& name, int sortingOrder);
/// A child with a RectTransform anchored at `anchor` (pivot the same), at `pos`, of `size`.
GameObject* Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
/// A child stretched over its parent.
GameObject* Fill(GameObject& parent, const std::string& name);
/// A text label child.
Text* Label(GameObject& parent, const std::string& name, const std::string& text, int size,
            TextAnchor align, Color color, Vec2 anchor, Vec2 pos, Vec2 boxSize);
/// A coloured button with a white caption that calls `onClick`.
Button* MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                   Color color, Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick,
                   int fontSize = 26);

/// Takes the game's controls while a quest window is open, and gives them back as they were
/// (the dog must not walk off while the player reads). Give() is safe to call twice.
class ControlsHold {
public:
    void Take(Engine& engine);
    void Give(Engine& engine);
    bool taken() const { return taken_; }

private:
    bool taken_ = false;
    bool before_ = true;
};

} // namespace questui
} // namespace qb
