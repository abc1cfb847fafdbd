#pragma once
// ColourPalette: colours the game may replace by name, per engine (the player's
// colour-blind-safe palette). Displays that draw a named colour (radar dots by their
// marker's category, health bars) ask Find() each time they draw and keep their own
// colour when nothing is set, so an empty palette draws everything as designed.
//
// Names in use: "Marker." + NavMarkerElement::category ("Marker.Hostile"), "HealthFull"
// and "HealthEmpty" (the ends of a health bar's colour range).
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qb {

class ColourPalette : public EngineSystem {
public:
    explicit ColourPalette(Engine&) {}
    /// The palette of the running engine (nullptr when none runs).
    static ColourPalette* Get();

    void Set(const std::string& name, Color c);
    /// Forgets every colour: everything draws as designed again.
    void Clear();
    /// The colour set under `name`, or nullptr. Valid until the next Set or Clear.
    const Color* Find(const std::string& name) const;
    /// `fallback` unless a colour is set under `name`.
    Color Or(const std::string& name, Color fallback) const;
    /// Counts changes, for displays that recolour only when it moves.
    uint64_t version() const { return version_; }

private:
    std::unordered_map<std::string, Color> colours_;
    uint64_t version_ = 0;
};

} // namespace qb
