/*
 * Keeps the list of navigation markers and works out where each lies relative to the system's
 * object. Elements enter and leave the registry as they are enabled and disabled, and the three
 * list methods filter that registry by display flag and, for radar and minimap, by range.
 * RadarPosition and CompassBearing both build on Offset and ViewYawDegrees, so they agree on the
 * heading.
 */
#include "platform/navmarkers/NavMarkers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/view/Camera.h"
#include "platform/palette/ColourPalette.h"

#include <algorithm>
#include <cmath>

namespace qb {

QB_ENGINE_SYSTEM(NavMarkerRegistry, 50);

// clang-format off
QB_REFLECT(NavMarkerElement, qb::Component,
    QB_FIELD(showOnRadar) QB_FIELD(showOnCompass) QB_FIELD(showOnMinimap) QB_FIELD(iconColor)
    QB_FIELD(category));
// clang-format on
QB_REFLECT(NavMarkerSystem, qb::Component,
           QB_FIELD(PlayerCamera) QB_FIELD(radarRange) QB_FIELD(minimapRange));

Color NavMarkerElement::DisplayColor() const {
    if (category.empty())
        return iconColor;
    const auto* palette = gameObject().engine().GetSystem<ColourPalette>();
    return palette ? palette->Or("Marker." + category, iconColor) : iconColor;
}

void NavMarkerElement::OnEnable() {
    if (auto* r = gameObject().engine().GetSystem<NavMarkerRegistry>())
        r->Add(this);
}

void NavMarkerElement::OnDisable() {
    if (auto* r = gameObject().engine().GetSystem<NavMarkerRegistry>())
        r->Remove(this);
}

// Removing first keeps one entry per element and moves an element that is added again to the end,
// which preserves the order of enabling.
void NavMarkerRegistry::Add(NavMarkerElement* e) {
    Remove(e);
    elements_.emplace_back(e);
}

// Also sweeps out references whose element is gone, so the list does not gather dead entries.
void NavMarkerRegistry::Remove(NavMarkerElement* e) {
    std::erase_if(elements_, [e](const Ref<NavMarkerElement>& r) { return !r || r.Get() == e; });
}

// Returns raw pointers for immediate use; the registry itself holds Refs because an element may be
// destroyed between calls.
std::vector<NavMarkerElement*> NavMarkerRegistry::elements() const {
    std::vector<NavMarkerElement*> out;
    for (const auto& r : elements_)
        if (NavMarkerElement* e = r.Get(); e && e->isActiveAndEnabled())
            out.push_back(e);
    return out;
}

namespace {
std::vector<NavMarkerElement*> Listed(const Component& c) {
    auto* r = c.gameObject().engine().GetSystem<NavMarkerRegistry>();
    return r ? r->elements() : std::vector<NavMarkerElement*>{};
}
} // namespace

// Yaw is 0 when looking along +z and 90 along +x, because x is passed to atan2 as the first
// argument.
float NavMarkerSystem::ViewYawDegrees() const {
    const Camera* cam = PlayerCamera.Get();
    const Vec3 f = cam ? cam->transform().forward() : transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Height is dropped, so ranges and bearings are measured on the ground plane and a marker high
// above the player still counts as near.
Vec2 NavMarkerSystem::Offset(const NavMarkerElement& e) const {
    const Vec3 d = e.transform().position() - transform().position();
    return {d.x, d.z};
}

Vec2 NavMarkerSystem::RadarPosition(const NavMarkerElement& e) const {
    const Vec2 d = Offset(e);
    const float yaw = glm::radians(ViewYawDegrees());
    // Rotate the world offset into the view's frame: x to the right, y ahead.
    const float right = d.x * std::cos(yaw) - d.y * std::sin(yaw);
    // At yaw 90 an element 10 metres along +x gives right 0 and ahead 10, which with a range of 40
    // becomes (0, 0.25). The lower bound on the range prevents a division by zero.
    const float ahead = d.x * std::sin(yaw) + d.y * std::cos(yaw);
    return Vec2(right, ahead) / std::max(radarRange, 0.001f);
}

float NavMarkerSystem::CompassBearing(const NavMarkerElement& e) const {
    const Vec2 d = Offset(e);
    float b = glm::degrees(std::atan2(d.x, d.y)) - ViewYawDegrees();
    // Each angle lies within -180..180, so their difference can leave that range: -170 minus 170
    // is -340, which wraps to 20.
    while (b > 180)
        b -= 360;
    while (b < -180)
        b += 360;
    return b;
}

std::vector<NavMarkerElement*> NavMarkerSystem::RadarElements() const {
    std::vector<NavMarkerElement*> out;
    for (NavMarkerElement* e : Listed(*this))
        if (e->showOnRadar && glm::length(Offset(*e)) <= radarRange)
            out.push_back(e);
    return out;
}

// Distance plays no part here, unlike in the radar and minimap lists: a far element still has a
// bearing.
std::vector<NavMarkerElement*> NavMarkerSystem::CompassElements() const {
    std::vector<NavMarkerElement*> out;
    for (NavMarkerElement* e : Listed(*this))
        if (e->showOnCompass)
            out.push_back(e);
    return out;
}

std::vector<NavMarkerElement*> NavMarkerSystem::MinimapElements() const {
    std::vector<NavMarkerElement*> out;
    for (NavMarkerElement* e : Listed(*this))
        if (e->showOnMinimap && glm::length(Offset(*e)) <= minimapRange)
            out.push_back(e);
    return out;
}

} // namespace qb
