#pragma once
// Navigation markers: the radar, compass and minimap of the exploration HUD.
//
//   NavMarkerElement  on anything that shows on the HUD (an animal, a quest giver). While
//                     its object is active and the component enabled it is listed; switching
//                     its object off (an animal's death) takes it off radar, compass and
//                     minimap at once.
//   NavMarkerSystem   on the player's dog. `PlayerCamera` orients the radar and compass (the
//                     player loader sets it); the system answers where each listed element
//                     sits on them, relative to its own object.
//
// The listing is per engine (NavMarkerRegistry), in the order elements were enabled.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace qb {

class Camera;

class NavMarkerElement : public Component {
public:
    bool showOnRadar = true;
    bool showOnCompass = true;
    bool showOnMinimap = true;
    Color iconColor{0.95f, 0.3f, 0.2f, 1};
    /// What the marker stands for ("Hostile", "Prey", "Friendly", "Quest"): the player's
    /// palette may give each category its own colour ("" keeps iconColor always).
    std::string category;

    /// The colour to draw: the palette's "Marker." + category when set, else iconColor.
    Color DisplayColor() const;

    void OnEnable() override;
    void OnDisable() override;
};

class NavMarkerRegistry : public EngineSystem {
public:
    explicit NavMarkerRegistry(Engine&) {}
    void Add(NavMarkerElement* e);
    void Remove(NavMarkerElement* e);
    /// Listed elements that still exist.
    std::vector<NavMarkerElement*> elements() const;

private:
    std::vector<Ref<NavMarkerElement>> elements_;
};

class NavMarkerSystem : public Component {
public:
    Ref<Camera> PlayerCamera; ///< set by the player loader; orients radar and compass
    float radarRange = 40;    ///< metres shown from the centre to the radar's rim
    float minimapRange = 80;  ///< metres from the centre to the minimap's edge

    /// Elements shown on each display (active, enabled, with that display switched on;
    /// the radar and minimap only within their range).
    std::vector<NavMarkerElement*> RadarElements() const;
    std::vector<NavMarkerElement*> CompassElements() const;
    std::vector<NavMarkerElement*> MinimapElements() const;
    /// Where an element sits on the radar: (right, ahead) of the camera's view, as a fraction
    /// of radarRange (length ≤ 1 inside the rim).
    Vec2 RadarPosition(const NavMarkerElement& e) const;
    /// Bearing of an element in degrees clockwise from the camera's heading, -180..180.
    float CompassBearing(const NavMarkerElement& e) const;

private:
    /// Heading of the view: the camera's yaw, or this object's without a camera.
    float ViewYawDegrees() const;
    Vec2 Offset(const NavMarkerElement& e) const;
};

} // namespace qb
