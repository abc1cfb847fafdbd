#pragma once
// AudioMixer: a tree of groups (Master → Music, Sound, …), each with a volume in decibels,
// and named exposed parameters that game code sets to move those volumes.
//
// Content file content/resources/PATH.json (for example "Mixers/Game"):
//
//   { "master": { "volume": 0,                          // dB; the root is always "Master"
//                 "children": [ { "name": "Music", "volume": 0 },
//                               { "name": "Sound", "children": [ { "name": "Effects" } ] } ] },
//     "exposed": { "MusicVolume": "Music", "SoundVolume": "Sound" } }   // parameter → group
//
// A source routed to a group is heard at the product of the gains of the group and every
// group above it; 0 dB is gain 1, -80 dB and below is silence, +20 dB is the ceiling.
// Group names are unique within a mixer.
//
// Mixers are assets shared by everything that names them in one engine; state set through
// SetFloat lives as long as the engine. In content a mixer field is its resource path
// ("Mixers/Game"); a group field is "Mixers/Game:Sound" (the mixer's path alone means its
// Master group).
#include "engine/core/FieldTraits.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    /// This group's own volume in dB (-80..20).
    float volumeDb() const { return volumeDb_; }
    void SetVolumeDb(float db);
    /// Linear gain of this group and all groups above it.
    float Gain() const;
    /// The group above, or nullptr for Master (or once the mixer is gone).
    std::shared_ptr<AudioMixerGroup> parent() const { return parent_.lock(); }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

private:
    friend class AudioMixer;
    std::string name_;
    float volumeDb_ = 0;
    float contentDb_ = 0;
    std::weak_ptr<AudioMixerGroup> parent_;
    std::weak_ptr<AudioMixer> mixer_;
};

class AudioMixer {
public:
    /// Reads a mixer; throws ContentError (JSON pointer + what was expected).
    static std::shared_ptr<AudioMixer> FromJson(const Json& j, std::string name);
    /// Reads from text; nullptr and one message in `error` on failure.
    static std::shared_ptr<AudioMixer> Parse(const std::string& text, const std::string& name,
                                             std::string& error);
    /// Loads (once per engine) the mixer at resource path `path`; nullptr with `error`.
    static std::shared_ptr<AudioMixer> Load(std::string_view path, std::string& error);

    /// Sets an exposed parameter in dB (clamped to -80..20). False, with one warning per
    /// name, if the mixer exposes no such parameter or the value is not a number.
    bool SetFloat(std::string_view exposedName, float db);
    /// Reads an exposed parameter in dB; false if there is none of that name.
    bool GetFloat(std::string_view exposedName, float& db) const;
    /// Puts an exposed parameter back to its content value.
    bool ClearFloat(std::string_view exposedName);

    std::shared_ptr<AudioMixerGroup> master() const {
        return groups_.empty() ? nullptr : groups_[0];
    }
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view groupName) const;
    /// Groups whose path from Master ("Master/Sound/Effects") contains `subPath`.
    std::vector<std::shared_ptr<AudioMixerGroup>>
    FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    /// Resource path or name the mixer was made under.
    const std::string& name() const { return name_; }

    static constexpr float kMinDb = -80;
    static constexpr float kMaxDb = 20;
    /// 10^(dB/20); exactly 0 at or below -80 dB.
    static float DbToGain(float db);
    /// The inverse; -80 for a gain of 0 or less.
    static float GainToDb(float gain);

private:
    struct Exposed {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
    };
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>>
        groups_; ///< [0] is Master, parents before children
    std::vector<Exposed> exposed_;
    std::vector<std::string> warned_;
};

template <> struct FieldTraits<std::shared_ptr<AudioMixer>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(std::shared_ptr<AudioMixer>& v, const Json& j, LoadContext& c);
    static std::string ToString(const std::shared_ptr<AudioMixer>& v);
    static bool FromString(std::shared_ptr<AudioMixer>& v, std::string_view s, const PathResolver&);
};

template <> struct FieldTraits<std::shared_ptr<AudioMixerGroup>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(std::shared_ptr<AudioMixerGroup>& v, const Json& j, LoadContext& c);
    static std::string ToString(const std::shared_ptr<AudioMixerGroup>& v);
    static bool FromString(std::shared_ptr<AudioMixerGroup>& v, std::string_view s,
                           const PathResolver&);
};

} // namespace qb
