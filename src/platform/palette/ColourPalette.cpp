/*
 * Stores replacement colours by name and advances a version number so that displays can tell when
 * to recolour.
 */
#include "platform/palette/ColourPalette.h"

namespace qb {

QB_ENGINE_SYSTEM(ColourPalette, 40);

ColourPalette* ColourPalette::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<ColourPalette>() : nullptr;
}

// The version advances even when the same colour is set again.
void ColourPalette::Set(const std::string& name, Color c) {
    colours_[name] = c;
    ++version_;
}

// Clearing an empty palette leaves the version alone, which spares displays a needless recolour.
void ColourPalette::Clear() {
    if (colours_.empty())
        return;
    colours_.clear();
    ++version_;
}

const Color* ColourPalette::Find(const std::string& name) const {
    auto it = colours_.find(name);
    return it == colours_.end() ? nullptr : &it->second;
}

Color ColourPalette::Or(const std::string& name, Color fallback) const {
    const Color* c = Find(name);
    return c ? *c : fallback;
}

} // namespace qb
