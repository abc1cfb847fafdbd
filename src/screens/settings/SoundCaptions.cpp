/*
 * Turns audio clips that have just started into short-lived text lines. Start moves the `seen_`
 * serial past sounds already played, and each LateUpdate reads only starts after it, looks up
 * their captions, drops expired or surplus lines, then updates the label and panel from what is
 * left in `lines_`.
 */
#include "screens/settings/SoundCaptions.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "screens/settings/GameSettings.h"

#include <algorithm>
#include <utility>

namespace {
// The sounds the player should be told about, by clip.
constexpr std::pair<const char*, const char*> kCaptions[] = {
    {"Audio/Bark", "[bark]"},         {"Audio/Splash", "[splash]"},
    {"Audio/Gold", "[coins jingle]"}, {"Audio/LevelUp", "[level-up fanfare]"},
    {"Audio/Whine", "[whine]"},       {"Audio/Sniff", "[sniffing]"},
    {"Audio/Bite", "[bite]"},
};
} // namespace

std::string SoundCaptions::CaptionFor(const std::string& clipPath) {
    for (const auto& [path, caption] : kCaptions)
        if (clipPath == path)
            return caption;
    return {};
}

void SoundCaptions::Start() {
    // Sounds from before the HUD came are not news.
    if (auto* audio = gameObject().engine().GetSystem<qb::AudioSystem>()) {
        const auto started = audio->StartedSince(0);
        seen_ = started.empty() ? 0 : started.back().serial;
    }
    started_ = true;
    if (qb::GameObject* p = panel.Get())
        p->SetActive(false);
}

void SoundCaptions::LateUpdate() {
    qb::Engine& engine = gameObject().engine();
    const double now = engine.time().unscaledTime;
    auto* audio = engine.GetSystem<qb::AudioSystem>();
    const bool on = settings::CaptionsOn(engine);
    if (audio)
        for (const qb::AudioSystem::Started& s : audio->StartedSince(seen_)) {
            // Advances even while captions are off, so switching them on later doesn't bring up
            // old sounds.
            seen_ = s.serial;
            const std::string caption = on ? CaptionFor(s.clipPath) : std::string();
            if (caption.empty())
                continue;
            // Erasing before appending moves a repeated caption to the bottom with a new deadline,
            // and no text is listed twice. With `seconds` at 2.5, a bark at 10.0 shows until 12.5;
            // another at 11.0 extends that to 13.5.
            std::erase_if(lines_, [&](const Line& l) { return l.text == caption; });
            lines_.push_back({caption, now + seconds});
            lastCaption = caption;
        }
    if (!on)
        lines_.clear();
    std::erase_if(lines_, [now](const Line& l) { return l.until <= now; });
    // A fourth distinct caption pushes out the oldest when `lines` is 3. Zero or a negative
    // `lines` still leaves room for one.
    while (int(lines_.size()) > std::max(1, lines))
        lines_.erase(lines_.begin());
    if (qb::Text* t = label.Get()) {
        const std::string text = shown();
        if (t->text != text)
            t->text = text;
    }
    if (qb::GameObject* p = panel.Get(); p && p->activeSelf() != !lines_.empty())
        p->SetActive(!lines_.empty());
}

std::string SoundCaptions::shown() const {
    std::string out;
    for (const Line& l : lines_)
        out += (out.empty() ? "" : "\n") + l.text;
    return out;
}

QB_REFLECT(SoundCaptions, qb::Component,
           QB_FIELD(panel) QB_FIELD(label) QB_FIELD(seconds) QB_FIELD(lines) QB_FIELD(lastCaption));
