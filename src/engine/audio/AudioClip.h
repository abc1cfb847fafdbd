#pragma once
// AudioClip: a sound held in memory as PCM float samples.
//
// Clips come from WAV files in the content tree (content/resources/PATH.wav, loaded once per
// engine through Resources) or are made in code (synthesised sounds, tests). A clip is
// immutable once sources play it, except through SetData on the main thread.
//
// In content, a clip field is the resource path of its WAV file without the extension:
//   { "type": "AudioSource", "clip": "Sounds/LevelUp" }      (null or "" for none)
// A path with no such file, or a file that is not a readable WAV, rejects the content file.
#include "engine/core/FieldTraits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class AudioClip {
public:
    /// An all-silent clip of `lengthSamples` frames (one sample per channel each).
    /// channels 1..8, frequency 1..384000 Hz; returns nullptr for values outside.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);

    const std::string& name() const { return name_; }
    /// Resource path the clip was loaded from ("" for clips made in code).
    const std::string& resourcePath() const { return path_; }
    int channels() const { return channels_; }
    /// Frames per second.
    int frequency() const { return frequency_; }
    /// Length in frames (samples per channel).
    int samples() const { return int(data_.size() / size_t(channels_)); }
    /// Length in seconds.
    float length() const { return float(double(samples()) / frequency_); }
    /// Interleaved samples, -1..1, channels × samples() of them.
    const std::vector<float>& data() const { return data_; }
    /// Writes interleaved samples starting at frame `offsetSamples`. False (nothing written)
    /// if they do not fit.
    bool SetData(const float* interleaved, size_t count, int offsetSamples);

    // --- WAV ----------------------------------------------------------------------------
    /// Decodes a WAV file's bytes (PCM 8/16/24/32-bit, float 32/64-bit, 1–8 channels).
    /// On failure returns nullptr and says why in `error`.
    static std::shared_ptr<AudioClip> DecodeWav(const uint8_t* bytes, size_t size, std::string name,
                                                std::string& error);
    /// Reads a WAV file from disk; nullptr and `error` on failure.
    static std::shared_ptr<AudioClip> ReadWavFile(const std::string& file, std::string name,
                                                  std::string& error);
    /// Encodes the clip as a 16-bit PCM WAV (for tools that synthesise sounds).
    std::vector<uint8_t> EncodeWav16() const;
    /// Loads the clip at resource path `path` (PATH.wav) through the current engine's cache.
    /// nullptr with `error` set when missing or unreadable.
    static std::shared_ptr<AudioClip> Load(std::string_view path, std::string& error);

private:
    std::string name_;
    std::string path_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
};

/// Clip fields: a resource path string in content and scripts (see the top of this file).
template <> struct FieldTraits<std::shared_ptr<AudioClip>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(std::shared_ptr<AudioClip>& v, const Json& j, LoadContext& c);
    static std::string ToString(const std::shared_ptr<AudioClip>& v);
    static bool FromString(std::shared_ptr<AudioClip>& v, std::string_view s, const PathResolver&);
};

} // namespace qb
