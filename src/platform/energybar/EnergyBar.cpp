/*
 * Keeps a clamped value and shows it through the scale, position and colour of a child object.
 * Both setters, Start and a palette change noticed in LateUpdate end in Refresh, which recomputes
 * the look from the fields. Writing a field directly changes nothing on screen until the next
 * Refresh.
 */
#include "platform/energybar/EnergyBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"
#include "platform/palette/ColourPalette.h"

#include <algorithm>

namespace qb {

// clang-format off
QB_REFLECT(EnergyBar, qb::Component,
    QB_FIELD(valueMax) QB_FIELD(valueCurrent) QB_FIELD(fill) QB_FIELD(fullColor)
    QB_FIELD(emptyColor) QB_FIELD(faceCamera) QB_FIELD(width) QB_OP(SetValueMax)
    QB_OP(SetValueCurrent));
// clang-format on

void EnergyBar::SetValueMax(int value) {
    // The maximum is settled first because the clamp below uses it: at 80 of 100, a new maximum of
    // 50 leaves 50 of 50, a full bar.
    valueMax = std::max(1, value);
    valueCurrent = std::clamp(valueCurrent, 0, valueMax);
    Refresh();
}

void EnergyBar::SetValueCurrent(int value) {
    valueCurrent = std::clamp(value, 0, std::max(1, valueMax));
    Refresh();
}

float EnergyBar::fraction() const {
    // The public fields can be written without the setters, so the limits are applied again here;
    // a maximum of 0 divides by 1.
    return float(std::clamp(valueCurrent, 0, std::max(1, valueMax))) / float(std::max(1, valueMax));
}

void EnergyBar::Start() {
    Refresh();
}

void EnergyBar::LateUpdate() {
    if (const auto* palette = gameObject().engine().GetSystem<ColourPalette>();
        palette && palette->version() != paletteVersion_)
        Refresh(); // the player switched palettes
    if (!faceCamera)
        return;
    if (Camera* cam = Camera::MainOf(gameObject().engine())) {
        // Face the camera: the bar's forward points the way the camera looks.
        const Vec3 p = transform().position();
        transform().LookAt(p + cam->transform().forward());
    }
}

void EnergyBar::Refresh() {
    GameObject* f = fill.Get();
    if (!f)
        return;
    const float k = fraction();
    Vec3 s = f->transform().localScale();
    s.x = std::max(k, 0.0001f); // a zero scale would make the transform singular
    f->transform().SetLocalScale(s);
    Vec3 p = f->transform().localPosition();
    // Shifting by half the lost width holds the left end still for a fill centred on its origin:
    // with width 2 and k 0.25 the centre moves to -0.75, so the fill spans -1 to -0.5.
    p.x = (k - 1) * 0.5f * width;
    f->transform().SetLocalPosition(p);
    if (auto* r = f->GetComponent<Renderer>()) {
        // The player's palette may replace both ends of the range (colour-blind-safe colours).
        const auto* palette = gameObject().engine().GetSystem<ColourPalette>();
        const Color full = palette ? palette->Or("HealthFull", fullColor) : fullColor;
        const Color empty = palette ? palette->Or("HealthEmpty", emptyColor) : emptyColor;
        const Color c{empty.r + (full.r - empty.r) * k, empty.g + (full.g - empty.g) * k,
                      empty.b + (full.b - empty.b) * k, 1};
        // Remembering the version stops LateUpdate from refreshing again until the palette
        // changes.
        paletteVersion_ = palette ? palette->version() : 0;
        r->MaterialInstance().color = c;
        ++r->MaterialInstance().version;
    }
}

} // namespace qb
