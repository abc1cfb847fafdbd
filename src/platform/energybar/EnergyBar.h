#pragma once
// EnergyBar: a small health bar that floats over a character (the wild animals' life).
//
// Holds an integer maximum and current value; the current value is kept within
// [0, valueMax]. The bar is drawn by a child object, `fill`, whose local x scale follows the
// fraction current ÷ maximum and whose colour goes from `emptyColor` to `fullColor`; the bar's
// own object turns to face the main camera every frame so it reads from any side.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace qb {

class GameObject;

class EnergyBar : public Component {
public:
    // --- Fields (content) ---------------------------------------------------------------
    int valueMax = 100;
    int valueCurrent = 100;
    Ref<GameObject> fill; ///< scaled along x; its renderer takes the colour (optional)
    Color fullColor{0.25f, 0.85f, 0.3f, 1};
    Color emptyColor{0.9f, 0.2f, 0.15f, 1};
    bool faceCamera = true;
    float width = 1; ///< metres: the fill shrinks towards its left end

    // --- Values ----------------------------------------------------------------------------
    /// New maximum (at least 1); the current value is clamped to it.
    void SetValueMax(int value);
    /// New current value, clamped to [0, valueMax].
    void SetValueCurrent(int value);
    /// current ÷ maximum, 0..1.
    float fraction() const;

    void Start() override;
    void LateUpdate() override;

private:
    void Refresh();
    uint64_t paletteVersion_ = 0; ///< the palette's version the colour was taken from
};

} // namespace qb
