#pragma once
// AudioListener: the ears of the scene (usually on the main camera or the player).
//
// The mix is heard only while at least one listener is enabled on an active object; with
// none, sources keep playing silently (and the desktop output logs it once). Sound is not
// placed in space: every source is heard at its own volume, wherever the listener stands.
#include "engine/core/Component.h"

namespace qb {

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace qb
