#pragma once
// SoundCaptions: words on screen for the game's sounds, for players who play without sound
// or cannot hear it, while the player's "Captions for sounds" setting is on. On the HUD.
//
// It watches which clips start (AudioSystem::StartedSince) and shows the caption of each one
// it knows for `seconds` of real time (the pause does not hold them), newest at the bottom,
// up to `lines` at once; a sound repeated while its caption shows refreshes that line.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb {
class GameObject;
class Text;
} // namespace qb

class SoundCaptions : public qb::Component {
public:
    qb::Ref<qb::GameObject> panel; ///< shown while a caption is
    qb::Ref<qb::Text> label;       ///< the captions, one per line
    float seconds = 2.5f;
    int lines = 3;
    std::string lastCaption; ///< the newest caption shown (scenarios read it)

    void Start() override;
    void LateUpdate() override;

    /// The caption of a clip by its resource path ("Audio/Bark" -> "[bark]"), "" for none.
    static std::string CaptionFor(const std::string& clipPath);
    /// What shows now, oldest line first (for tests and scenarios).
    std::string shown() const;

private:
    struct Line {
        std::string text;
        double until = 0;
    };
    std::vector<Line> lines_;
    uint64_t seen_ = 0;
    bool started_ = false;
};
