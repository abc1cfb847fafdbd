/*
 * Turns WAV bytes into interleaved float samples, writes clips back out as 16-bit WAV, and
 * connects clips to content fields. A field read goes through Load and the engine's resources to
 * ReadWavFile and then DecodeWav, which sizes the clip with Create and fills its buffer directly.
 * A failure travels back as a null clip plus a message: DecodeWav says what is wrong and
 * ReadWavFile puts the file name in front. Only Load needs a current engine; decoding and encoding
 * work without one.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace qb {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    // Zero frames is accepted and gives an empty clip. Channels and frequency must be at least 1
    // because samples() and length() divide by them.
    if (lengthSamples < 0 || channels < 1 || channels > 8 || frequency < 1 || frequency > 384000)
        return nullptr;
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    // Widened before multiplying: 300,000,000 frames of 8 channels are 2.4 billion samples, more
    // than an int holds.
    c->data_.assign(size_t(lengthSamples) * size_t(channels), 0.0f);
    return c;
}

// `count` is in samples but `offsetSamples` is in frames: on a stereo clip, offset 100 starts
// writing at index 200.
bool AudioClip::SetData(const float* interleaved, size_t count, int offsetSamples) {
    if (offsetSamples < 0)
        return false;
    const size_t start = size_t(offsetSamples) * size_t(channels_);
    // Comparing with the room left, rather than with start + count, avoids a wrapped sum; the
    // first test keeps the subtraction from going below zero.
    if (start > data_.size() || count > data_.size() - start)
        return false;
    // NaN and infinity are stored as silence. Finite values beyond -1..1 are kept as given.
    for (size_t i = 0; i < count; ++i)
        data_[start + i] = std::isfinite(interleaved[i]) ? interleaved[i] : 0.0f;
    return true;
}

// ---- WAV --------------------------------------------------------------------------------------

namespace {
uint16_t U16(const uint8_t* p) {
    // Built byte by byte, low byte first, so neither the host's byte order nor the pointer's
    // alignment matters.
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Each byte is widened to unsigned first; a top byte of 128 or more shifted by 24 would not
    // fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.push_back(uint8_t(v >> (8 * i)));
}
/// A chunk's four-letter name (byte by byte: an initializer-list insert here draws GCC 12's
/// false -Wstringop-overflow in optimised builds).
void PutTag(std::vector<uint8_t>& o, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        o.push_back(uint8_t(tag[i]));
}
constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;
} // namespace

// Walks all chunks first, then checks the format, then converts, so fmt and data may come in
// either order. If a chunk type is repeated, the later one wins.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(const uint8_t* b, size_t size, std::string name,
                                                std::string& error) {
    // The size stored in bytes 4 to 7 is not read; the bounds checks below rely on `size` alone.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    bool haveFmt = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
    while (at + 8 <= size) {
        const uint8_t* id = b + at;
        const size_t len = U32(b + at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= size, so this subtraction cannot wrap, whatever
        // length the file claims.
        if (len > size - body) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(id), 4) +
                    "' runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (len < 16) {
                error = "the fmt chunk is too short";
                return nullptr;
            }
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            blockAlign = U16(b + body + 12);
            bits = U16(b + body + 14);
            // Extensible files keep the real format code further into the chunk, so the code must
            // be replaced before the PCM and float checks below.
            if (format == kFormatExtensible) {
                if (len < 40) {
                    error = "the extensible fmt chunk is too short";
                    return nullptr;
                }
                format = U16(b + body + 24); // first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = b + body;
            dataSize = len;
        }
        // A 5-byte chunk is followed by one pad byte, so the next header starts 6 bytes after the
        // body.
        at = body + len + (len & 1); // chunks are padded to an even size
    }
    if (!haveFmt) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + " with " +
                std::to_string(bits) + " bits (use PCM 8/16/24/32-bit or float 32/64-bit)";
        return nullptr;
    }
    // These are Create's limits, tested here to give a precise message and to make the later cast
    // of `rate` to int fit.
    if (channels < 1 || channels > 8 || rate < 1 || rate > 384000) {
        error = "unsupported layout: " + std::to_string(channels) + " channels at " +
                std::to_string(rate) + " Hz";
        return nullptr;
    }
    const size_t bytesPerSample = bits / 8u;
    // The sample loop steps by bytesPerSample with no gaps, so padded layouts are refused: 16-bit
    // stereo must have a block align of 4. Passing this test also means blockAlign is not zero for
    // the division below.
    if (blockAlign != channels * bytesPerSample) {
        error = "block align " + std::to_string(blockAlign) + " does not match " +
                std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
        return nullptr;
    }
    const size_t frames = dataSize / blockAlign; // a trailing partial frame is dropped
    // With at most 8 channels, capping the frames at INT32_MAX / 8 keeps the total sample count
    // within an int. Frames past the cap are cut off.
    auto clip = Create(std::move(name), int(std::min<size_t>(frames, size_t(INT32_MAX / 8))),
                       channels, int(rate));
    if (!clip) {
        error = "cannot hold the sound";
        return nullptr;
    }
    float* out = clip->data_.data();
    const size_t count = clip->data_.size();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytesPerSample;
        float v = 0;
        if (flt && bits == 32) {
            // Copies the bit pattern into the float; a cast would convert the integer's value
            // instead.
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
        } else if (flt) {
            uint64_t u = uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32);
            double d;
            std::memcpy(&d, &u, 8);
            v = float(d);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255
            // becomes about 0.992.
            v = (float(p[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(U16(p))) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that shifting down by 8 spreads the
            // sign: FF FF FF becomes -1, not 16777215.
            int32_t s =
                int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            v = float(s) / 8388608.0f;
        } else {
            v = float(double(int32_t(U32(p))) / 2147483648.0);
        }
        // Float files can carry NaN or infinity; these become silence, as in SetData.
        out[i] = std::isfinite(v) ? v : 0.0f;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::ReadWavFile(const std::string& file, std::string name,
                                                  std::string& error) {
    // Opened at the end so that tellg gives the file size, which is checked before any buffer of
    // that size is allocated.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = file + ": cannot be read";
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kMaxBytes = std::streamoff(512) << 20;
    if (size < 0 || size > kMaxBytes) {
        error = file + ": too large for a sound (over 512 MB)";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The read position is still at the end from opening, so it must go back before reading.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = file + ": cannot be read";
        return nullptr;
    }
    std::string why;
    auto clip = DecodeWav(bytes.data(), bytes.size(), std::move(name), why);
    if (!clip)
        error = file + ": " + why;
    return clip;
}

// Writes a fixed 44-byte header and then the samples. One second of mono at 44100 Hz gives 88200
// data bytes.
std::vector<uint8_t> AudioClip::EncodeWav16() const {
    std::vector<uint8_t> o;
    const uint32_t dataBytes = uint32_t(data_.size() * 2);
    o.reserve(44 + dataBytes);
    PutTag(o, "RIFF");
    // Counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header.
    Put32(o, 36 + dataBytes);
    PutTag(o, "WAVE");
    PutTag(o, "fmt ");
    Put32(o, 16);
    Put16(o, kFormatPcm);
    Put16(o, uint16_t(channels_));
    Put32(o, uint32_t(frequency_));
    Put32(o, uint32_t(frequency_ * channels_ * 2));
    Put16(o, uint16_t(channels_ * 2));
    Put16(o, 16);
    PutTag(o, "data");
    // Two bytes per sample is always an even size, so the data chunk needs no pad byte.
    Put32(o, dataBytes);
    // 0.5 becomes 16384 and -1 becomes -32768. Full scale 1.0 gives 32768, one more than 16 bits
    // hold, so it is clamped to 32767.
    for (float v : data_) {
        // The same scale as decoding (÷ 32768), so a round trip is within half a step.
        const long q = std::clamp(std::lround(double(v) * 32768.0), -32768L, 32767L);
        Put16(o, uint16_t(int16_t(q)));
    }
    return o;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path, std::string& error) {
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no engine is running";
        return nullptr;
    }
    // The clip's name is the last segment of its path, as a designer would call it.
    const size_t slash = path.rfind('/');
    // "Sounds/LevelUp" gives "LevelUp"; a path without a slash is used whole.
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return engine->resources().LoadAssetReported<AudioClip>(
        path, ".wav", "sound",
        [&](const std::string& file, std::string& why) {
            // The path is recorded only here, on success, so clips made by Create or decoded
            // directly keep an empty resourcePath().
            auto c = ReadWavFile(file, name, why);
            if (c)
                c->path_ = std::string(path);
            return c;
        },
        error, " (expected resources/" + std::string(path) + ".wav)");
}

// ---- Field traits -------------------------------------------------------------------------------

void FieldTraits<std::shared_ptr<AudioClip>>::FromJson(std::shared_ptr<AudioClip>& v, const Json& j,
                                                       LoadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string())
        c.Fail("expected the resource path of a sound (a string) or null");
    std::string error;
    v = AudioClip::Load(j.get<std::string>(), error);
    if (!v)
        c.Fail(error);
}

std::string FieldTraits<std::shared_ptr<AudioClip>>::ToString(const std::shared_ptr<AudioClip>& v) {
    if (!v)
        return "null";
    // Clips made in code have no path, so their name is written instead.
    return v->resourcePath().empty() ? v->name() : v->resourcePath();
}

bool FieldTraits<std::shared_ptr<AudioClip>>::FromString(std::shared_ptr<AudioClip>& v,
                                                         std::string_view s, const PathResolver&) {
    const std::string path = Unquote(s);
    if (path.empty() || path == "null") {
        v.reset();
        return true;
    }
    std::string error;
    // Loaded into a local first, so a failed load returns false and leaves the field's old clip in
    // place. The message is dropped.
    auto clip = AudioClip::Load(path, error);
    if (!clip)
        return false;
    v = std::move(clip);
    return true;
}

} // namespace qb
