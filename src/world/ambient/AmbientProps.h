#pragma once
// Small components that make a scene feel alive without taking part in the game's rules.
//
//   ColorRandom      a random bright colour on the object's own material instance, at start
//   Rotatefan        turns the object about its own z axis by `speed` degrees every frame
//                    (per frame, not per second: 5 at 30 frames per second is 150°/s)
//   ParticleDestory  removes an effect object `life_time` seconds after it is created
//   audioTimer       plays a sound `StartTime` seconds after its object is switched on
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class AudioSource;
}

class ColorRandom : public qb::Component {
public:
    void Start() override;
};

class Rotatefan : public qb::Component {
public:
    float speed = 5; ///< degrees per frame

    void Update() override;
};

class ParticleDestory : public qb::Component {
public:
    bool isDestory = false;
    float life_time = 0; ///< seconds

    void Awake() override;
};

class audioTimer : public qb::Component {
public:
    qb::Ref<qb::AudioSource> AudioFile;
    float StartTime = 0; ///< seconds after switch-on

    void OnEnable() override;
    void OnDisable() override;
    /// The delayed play (timer target).
    void PlayAudio();
};
