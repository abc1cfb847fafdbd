// Audio clips: WAV decoding of the formats in use, bad files, and clips named in content.
#include "AudioTestUtil.h"

#include "engine/core/Content.h"
#include "engine/core/Scene.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace qb::test {
namespace {

/// A WAV file with one fmt chunk (`format`, `bits`, `channels`) and the given data bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t bits, uint16_t channels,
                         const std::vector<uint8_t>& data, uint32_t rate = 8000,
                         bool extensible = false) {
    std::vector<uint8_t> o;
    // Bytes are written low first, as WAV requires, whatever the byte order of the host.
    auto p16 = [&](uint32_t v) {
        o.push_back(uint8_t(v));
        o.push_back(uint8_t(v >> 8));
    };
    auto p32 = [&](uint32_t v) {
        p16(v & 0xFFFF);
        p16(v >> 16);
    };
    // The extensible layout adds 24 bytes to the basic 16: a 2-byte extension size, 2 bytes of
    // valid bits, a 4-byte channel mask and a 16-byte GUID.
    const uint32_t fmtLen = extensible ? 40 : 16;
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header. It counts "WAVE", the fmt header and body,
    // and the data header and bytes: 6 data bytes in the basic layout give 4 + 8 + 16 + 8 + 6 =
    // 42.
    p32(4 + 8 + fmtLen + 8 + uint32_t(data.size()));
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    p32(fmtLen);
    // The code 0xFFFE tells the reader that the real format is in the sub-format field further on.
    p16(extensible ? 0xFFFE : format);
    p16(channels);
    p32(rate);
    p32(rate * channels * bits / 8);
    // Bytes per frame over all channels: 16-bit stereo gives 4. The division truncates, so odd
    // depths such as 4 bits yield 0; they appear only in files that must be refused.
    p16(channels * bits / 8);
    p16(bits);
    if (extensible) {
        // The extension size does not count itself, hence 22 and not 24.
        p16(22);
        p16(bits);
        p32(0);
        p16(format); // sub-format GUID starts with the format code
        for (int i = 0; i < 14; ++i)
            o.push_back(0);
    }
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    p32(uint32_t(data.size()));
    o.insert(o.end(), data.begin(), data.end());
    return o;
}

// Copies the bits of each float unchanged, so the bytes come out in the host's order.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> v) {
    std::vector<uint8_t> o;
    for (float f : v) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        o.insert(o.end(), b, b + 4);
    }
    return o;
}

// The expected values follow from dividing by half the integer range. An 8-bit sample is centred
// on 128, so 192 gives 64/128 = 0.5. Wider ones are signed and low byte first: 0x00, 0x40 is
// 16384, and 16384/32768 = 0.5. In the partial-frame case 5 bytes at 4 bytes per frame leave one
// whole frame, and the last byte is ignored.
TEST(AudioClipWav, DecodesTheCommonSampleFormats) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int channels;
        // Interleaved by channel, so a stereo frame takes two entries.
        std::vector<float> samples;
    };
    const std::vector<Case> cases = {
        {"8-bit unsigned", Wav(1, 8, 1, {128, 255, 0, 192}), 1, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        {"16-bit",
         Wav(1, 16, 1, {0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F}),
         1,
         {0.5f, -1.0f, 32767 / 32768.0f}},
        {"16-bit stereo", Wav(1, 16, 2, {0x00, 0x40, 0x00, 0xC0}), 2, {0.5f, -0.5f}},
        {"24-bit", Wav(1, 24, 1, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), 1, {0.5f, -0.5f}},
        {"32-bit", Wav(1, 32, 1, {0x00, 0x00, 0x00, 0x40}), 1, {0.5f}},
        {"float", Wav(3, 32, 1, FloatBytes({0.25f, -0.75f})), 1, {0.25f, -0.75f}},
        {"extensible 16-bit", Wav(1, 16, 1, {0x00, 0x20}, 8000, true), 1, {0.25f}},
        {"trailing partial frame dropped",
         Wav(1, 16, 2, {0x00, 0x40, 0x00, 0xC0, 0x00}),
         2,
         {0.5f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AudioClip::DecodeWav(c.file.data(), c.file.size(), "x", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 8000);
        // The sizes must agree before the loop indexes both arrays, so this check ends the test on
        // failure.
        ASSERT_EQ(clip->data().size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(clip->data()[i], c.samples[i], 1e-6f) << i;
    }
}

TEST(AudioClipWav, BadFilesAreRefusedWithAReason) {
    auto truncated = Wav(1, 16, 1, {0, 0, 0, 0});
    // The header still promises 4 data bytes, but just 1 is left.
    truncated.resize(truncated.size() - 3);
    auto noData = Wav(1, 16, 1, {});
    // With no samples the data chunk is nothing but its 8-byte header, so cutting 8 bytes removes
    // the chunk entirely and leaves the fmt chunk last.
    noData.resize(noData.size() - 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"chunk past the end", truncated, "chunk 'data' runs past the end of the file"},
        {"no data", noData, "no data chunk"},
        {"compressed", Wav(2, 4, 1, {0, 0}), "unsupported sample format 2"},
        {"no channels", Wav(1, 16, 0, {0, 0}), "unsupported layout: 0 channels"},
        {"12-bit", Wav(1, 12, 1, {0, 0}), "unsupported sample format 1 with 12 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AudioClip::DecodeWav(c.file.data(), c.file.size(), "x", error));
        // A substring search lets the decoder put context, such as the clip's name, around the
        // reason.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Rounding to the nearest 16-bit value errs by at most half a step of 1/32768, and the extra 1e-7
// allows for float arithmetic. The peak of 0.9 keeps the sine away from full scale, where clamping
// could add a larger error.
TEST(AudioClipWav, EncodedClipsReadBackWithinOneStep) {
    auto clip = Sine(0.01f, 440, 0.9f, 22050);
    const auto bytes = clip->EncodeWav16();
    std::string error;
    auto back = AudioClip::DecodeWav(bytes.data(), bytes.size(), "back", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples(), clip->samples());
    EXPECT_EQ(back->frequency(), 22050);
    for (size_t i = 0; i < clip->data().size(); ++i)
        ASSERT_NEAR(back->data()[i], clip->data()[i], 0.5f / 32768 + 1e-7f);
    EXPECT_NEAR(back->length(), 221 / 22050.0f, 1e-7f) << "0.01 s at 22050 Hz rounds to 221 frames";
}

/// A content folder in the temp directory with a WAV under resources/Sounds.
struct AudioClipContent : ::testing::Test {
    std::filesystem::path root;
    AudioClipContent() {
        // The test's name is part of the folder, so tests of this fixture running side by side do
        // not delete each other's files.
        root = std::filesystem::temp_directory_path() /
               ("qb-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "resources/Sounds");
        auto bytes = Constant(0.5f, 0.25f, 16000, "Bark")->EncodeWav16();
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before an engine tries to read it.
        std::ofstream(root / "resources/Sounds/Bark.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Has the right extension but no RIFF header: it is found by path and then fails to
        // decode.
        std::ofstream(root / "resources/Sounds/Noise.wav") << "this is not a sound";
    }
    // The engines are local to the test bodies, so they are gone before their content folder is
    // removed.
    ~AudioClipContent() override { std::filesystem::remove_all(root); }
};

// Two objects name the same path and must share one clip, which the pointer comparison proves. A
// clip is named without the resources folder or the extension, and turning the field back into
// text gives that same path.
TEST_F(AudioClipContent, ClipFieldsLoadWavResourcesOnce) {
    Engine engine(EngineDef{.contentRoot = root.string()});
    LogCapture capture(engine.log());
    engine.scenes().CreateScene("Test");
    auto parsed = ParseContentText("yard", R"({ "objects": [
        { "name": "Dog", "components": [ { "type": "AudioSource", "clip": "Sounds/Bark", "playOnAwake": false } ] },
        { "name": "Pup", "components": [ { "type": "AudioSource", "clip": "Sounds/Bark", "loop": true } ] } ] })");
    ASSERT_TRUE(BuildScene(engine, *engine.scenes().activeScene(), *parsed));
    auto* dog = engine.FindByPath("Dog")->GetComponent<AudioSource>();
    auto* pup = engine.FindByPath("Pup")->GetComponent<AudioSource>();
    ASSERT_TRUE(dog->clip);
    EXPECT_EQ(dog->clip, pup->clip) << "one clip asset per path";
    EXPECT_EQ(dog->clip->name(), "Bark");
    EXPECT_EQ(dog->clip->frequency(), 16000);
    EXPECT_NEAR(dog->clip->length(), 0.5f, 1e-6f);
    EXPECT_FALSE(dog->isPlaying());
    EXPECT_TRUE(pup->isPlaying()) << "playOnAwake";
    EXPECT_EQ(FieldTraits<std::shared_ptr<AudioClip>>::ToString(dog->clip), "Sounds/Bark");
}

// Three ways to fail: no such file, a file that does not decode, and a path that climbs out of the
// content folder. Each must name the place in the JSON as well as the reason.
TEST_F(AudioClipContent, AMissingOrUnreadableSoundRejectsTheFile) {
    Engine engine(EngineDef{.contentRoot = root.string()});
    LogCapture capture(engine.log());
    engine.scenes().CreateScene("Test");
    struct Case {
        const char* clip;
        const char* message;
    };
    for (Case c : {Case{"Sounds/Meow", "no sound at resource path 'Sounds/Meow'"},
                   Case{"Sounds/Noise", "Noise.wav: not a WAV file"},
                   Case{"../secrets", "refused the sound path '../secrets'"}}) {
        SCOPED_TRACE(c.clip);
        // Without this a message logged for an earlier case could satisfy the checks of the
        // present one.
        capture.Clear();
        auto parsed =
            ParseContentText("yard", std::string(R"({ "objects": [ { "name": "Cat", "components": [
            { "type": "AudioSource", "clip": ")") +
                                         c.clip + R"(" } ] } ] })");
        EXPECT_FALSE(BuildScene(engine, *engine.scenes().activeScene(), *parsed));
        EXPECT_TRUE(capture.Contains("yard: at /objects/0/components/0/clip: "));
        EXPECT_TRUE(capture.Contains(c.message));
        EXPECT_FALSE(engine.FindByPath("Cat", true)) << "nothing of a rejected file is built";
    }
}

} // namespace
} // namespace qb::test
