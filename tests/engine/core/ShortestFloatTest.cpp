// The game's own shortest float text against the standard library's to_chars, which the
// desktop toolchain has: same text for chosen values and for a sweep of random bit patterns.
#include "engine/core/ShortestFloat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// Checks qb::ShortestText against std::to_chars, wrapped here as a string-returning helper for
// float and double. Fixed cases pin the exact text, edge values probe the limits of both types,
// and a seeded random sweep covers the rest. The plain to_chars overload gives the shortest text
// that reads back to the same value, so agreement covers both digit choice and notation.
template <typename T> std::string Library(T v) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(ShortestFloat, ChosenValuesReadAsTheGameExpects) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {35.0f, "35"},
        {0.5f, "0.5"},
        {12200.0f, "12200"},
        {1e20f, "1e+20"},
        {1e-5f, "1e-05"},
        {-0.0f, "-0"},
        {0.0f, "0"},
        {0.1f, "0.1"},
        {-2.75f, "-2.75"},
        {123456.7f, "123456.7"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qb::ShortestText(c.v), c.text) << c.text;
        EXPECT_EQ(qb::ShortestText(c.v), Library(c.v)) << c.text;
    }
    // NaN is compared with a fixed text alone, because the library's spelling of NaN can vary with
    // the implementation and the sign bit.
    EXPECT_EQ(qb::ShortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(ShortestFloat, EdgesMatchTheLibrary) {
    // Several values sit where notation changes: the shorter form wins and a tie goes to fixed. So
    // 0.001 stays "0.001" against the equally long "1e-03", while 0.0001 becomes "1e-04". 16777216
    // is 2^24, from where neighbouring floats are 2 apart.
    const float floats[] = {std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::epsilon(),
                            16777216.0f,
                            16777218.0f,
                            123456792.0f,
                            1e10f,
                            3e9f,
                            100000.0f,
                            1000000.0f,
                            1e7f,
                            0.0001f,
                            0.001f,
                            1.5e-7f,
                            33554432.0f};
    for (float f : floats) {
        EXPECT_EQ(qb::ShortestText(f), Library(f)) << Library(f);
        EXPECT_EQ(qb::ShortestText(-f), Library(-f)) << Library(-f);
    }
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal becomes
    // 9007199254740992. 0.30000000000000004 needs all 17 significant digits to differ from 0.3.
    const double doubles[] = {std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              0.1,
                              1.0 / 3.0,
                              2.5,
                              1e22,
                              1e23,
                              9007199254740993.0,
                              123456789012345680.0,
                              5e-324,
                              12.5,
                              0.30000000000000004,
                              1e16,
                              1e15,
                              4.35,
                              100.0};
    for (double d : doubles) {
        EXPECT_EQ(qb::ShortestText(d), Library(d)) << Library(d);
        EXPECT_EQ(qb::ShortestText(-d), Library(-d)) << Library(-d);
    }
}

TEST(ShortestFloat, RandomBitPatternsMatchTheLibrary) {
    // The fixed seed makes a failing pattern come back on every run.
    std::mt19937_64 rng(7);
    int mismatches = 0;
    // The limit is tested once per round, and a round can add three mismatches, so the count can
    // end at 7.
    for (int i = 0; i < 60000 && mismatches < 5; ++i) {
        // One draw feeds both types: the low 32 bits become the float, all 64 the double. Copying
        // the bytes avoids reading an integer through a floating-point pointer.
        const uint64_t bits = rng();
        uint32_t fb = uint32_t(bits);
        float f;
        std::memcpy(&f, &fb, sizeof f);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isnan(f) || std::isnan(d))
            continue;
        // Also the everyday range: small whole numbers, halves and game-sized values.
        const float g = float(int(bits % 20001) - 10000) / float(1 << (bits >> 60));
        // The remainder gives g a whole number from -10000 to 10000, and the top four bits pick a
        // divisor from 1 to 32768. A remainder of 10005 with top bits 1 gives 5 / 2 = 2.5.
        for (float x : {f, g})
            if (qb::ShortestText(x) != Library(x)) {
                ADD_FAILURE() << "float " << Library(x) << " became " << qb::ShortestText(x);
                ++mismatches;
            }
        if (qb::ShortestText(d) != Library(d)) {
            ADD_FAILURE() << "double " << Library(d) << " became " << qb::ShortestText(d);
            ++mismatches;
        }
    }
}

} // namespace
