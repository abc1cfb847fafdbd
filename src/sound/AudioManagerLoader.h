#pragma once
// AudioManagerLoader: makes sure the run has its sound service. Placed in a scene or a
// screen's resource; when it wakes and no AudioManager is live yet (a scene opened
// directly, without the menu before it), it creates `managerTemplate` as a root object of
// the active scene, where the manager marks itself to survive scene loads.
#include "engine/core/Component.h"

#include <string>

class AudioManagerLoader : public qb::Component {
public:
    std::string managerTemplate = "Audio/AudioManager"; ///< resource path of the manager

    void Awake() override;
};
