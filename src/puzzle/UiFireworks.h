#pragma once
// UiFireworks: a celebration drawn with UI images over a screen — rockets of coloured
// sparks bursting one after another at random points of the object's rectangle, each
// spark flying out, falling and fading. Starts when the object is activated and keeps
// going while it is active. Uses unscaled time, so it plays even over a paused game.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

#include <memory>
#include <vector>

namespace qb {
class Image;
class AudioSource;
} // namespace qb

class UiFireworks : public qb::Component {
public:
    int sparksPerBurst = 28;
    float burstInterval = 0.45f; ///< seconds between bursts
    float sparkSpeed = 320;      ///< canvas units per second at the burst
    float gravity = 260;         ///< canvas units per second², downwards
    float sparkLife = 1.2f;      ///< seconds
    float sparkSize = 20;        ///< canvas units
    std::vector<qb::Color> colors{
        {1, 0.84f, 0.3f, 1}, {1, 0.4f, 0.45f, 1}, {0.45f, 0.8f, 1, 1}, {0.6f, 1, 0.5f, 1}};
    qb::Sprite sprite;                  ///< picture of one spark (empty: a plain square)
    qb::Ref<qb::AudioSource> popSource; ///< plays popClip once per burst (optional)
    std::shared_ptr<qb::AudioClip> popClip;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    /// Sparks alive now.
    int liveSparks() const;
    int bursts() const { return bursts_; }

private:
    struct Spark {
        qb::Ref<qb::Image> image;
        qb::Vec2 pos{0}, vel{0};
        float age = 0, life = 0;
        bool alive = false;
    };
    void Burst();
    std::vector<Spark> sparks_;
    float untilBurst_ = 0;
    int bursts_ = 0;
};
