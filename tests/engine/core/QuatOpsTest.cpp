// Rotation products and normalising on four lanes give GLM's results bit for bit, so a
// turning object ends where it always did, however many frames it turns.
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace qb::test {
namespace {

// GLM's own arithmetic, one float at a time: the member operators are never replaced.
glm::quat GlmProduct(const glm::quat& p, const glm::quat& q) {
    // The copy starts as p, so the result is p times q in that order. Rotation products do not
    // commute, and a swap would fail nearly every comparison.
    glm::quat r = p;
    r *= q;
    return r;
}
glm::quat GlmNormalized(const glm::quat& q) {
    // GLM returns the identity when the length is not above zero, and otherwise scales by one over
    // the length.
    return glm::normalize(q);
}

std::string Bits(const glm::quat& q) {
    char text[128];
    // The hex shows differences that the rounded decimals hide, such as the last bit or the sign
    // of a zero. The longest text is under 100 characters, so it fits the buffer.
    std::snprintf(text, sizeof text, "w %08x x %08x y %08x z %08x (%g %g %g %g)",
                  std::bit_cast<uint32_t>(q.w), std::bit_cast<uint32_t>(q.x),
                  std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z), q.w, q.x, q.y, q.z);
    return text;
}

::testing::AssertionResult SameBits(const glm::quat& got, const glm::quat& want) {
    // Comparing bits is stricter than == for zeros, where -0 and +0 differ, and it also lets a NaN
    // match a NaN of the same bits. Infinity times zero makes NaNs in the table below, and ==
    // would reject those.
    const float a[] = {got.w, got.x, got.y, got.z}, b[] = {want.w, want.x, want.y, want.z};
    for (int i = 0; i < 4; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]))
            return ::testing::AssertionFailure() << "got  " << Bits(got) << "\nwant " << Bits(want);
    return ::testing::AssertionSuccess();
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// The smallest subnormal: its square is too small for a float and becomes zero.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
// Its square would be 1e60, far over the float limit of about 3.4e38, so products overflow to
// infinity.
constexpr float kHuge = 1e30f;

// Constant evaluation still works (and takes GLM's path).
constexpr glm::quat kQuarterX = glm::quat(0, 1, 0, 0) * glm::quat(0, 0, 1, 0);
// The units i and j multiply to k. The == here accepts either sign of zero, unlike SameBits.
static_assert(kQuarterX.w == 0 && kQuarterX.x == 0 && kQuarterX.y == 0 && kQuarterX.z == 1);

TEST(QuatOps, ProductsMatchGlmBitForBit) {
    // w, x, y, z each: signed zeros, units, non-unit and mixed magnitudes, subnormals,
    // overflow to infinity, infinities times zero.
    const glm::quat table[] = {
        {1, 0, 0, 0},
        {-1, -0.0f, 0, -0.0f},
        {0, 0, 0, 0},
        {-0.0f, -0.0f, -0.0f, -0.0f},
        {0.0f, -0.0f, 0.0f, -0.0f},
        {0.70710677f, 0, 0.70710677f, 0},
        {0.9999619f, 0, 0.0087265f, 0},
        {0.5f, -0.5f, 0.5f, -0.5f},
        {3, -4, 12, 0.25f},
        {-2.5e-3f, 7e4f, -1.25f, 9.75f},
        {1e-20f, 1e20f, -3e-8f, 5e7f},
        {kTiny, -kTiny, 1e-38f, 2},
        {kHuge, kHuge, -kHuge, kHuge},
        {kInf, 0, 1, 0},
        {0, -kInf, 0, 1},
        {1.0000001f, 0.99999994f, -0.33333334f, 0.1f},
    };
    // All 256 ordered pairs of the sixteen rows are tried, so each value stands on both sides of
    // the product.
    for (const glm::quat& p : table)
        for (const glm::quat& q : table) {
            SCOPED_TRACE("p " + Bits(p) + "\nq " + Bits(q));
            EXPECT_TRUE(SameBits(p * q, GlmProduct(p, q)));
        }
}

TEST(QuatOps, RandomProductsAndNormalisingMatchGlmBitForBit) {
    // The fixed seed gives the same number sequence on each run.
    std::mt19937 random(18);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // The integer division turns -30..30 into powers from -10 to 10, so 29 gives 9 and a scale of
    // 512. Mixed magnitudes make the order of the additions show in the rounding.
    auto pick = [&] { return std::ldexp(unit(random), exponent(random) / 3); };
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        // The order in which the arguments are picked is left to the compiler, so a failing case
        // is identified by its printed bits, not by the seed and index.
        const glm::quat p(pick(), pick(), pick(), pick()), q(pick(), pick(), pick(), pick());
        if (!SameBits(p * q, GlmProduct(p, q)) || !SameBits(Normalized(p), GlmNormalized(p))) {
            // Only the first three failures are printed. The count below still covers all 20000
            // rounds.
            if (++mismatches <= 3)
                ADD_FAILURE() << "p " << Bits(p) << "\nq " << Bits(q);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(QuatOps, NormalisingMatchesGlmBitForBit) {
    // The rows sit at the edges of squaring: 1e-19 squared is 1e-38, just under the smallest
    // normal float, while 2e19 squared is 4e38 and overflows. One over an infinite length is zero,
    // which gives the all-zero result.
    const glm::quat table[] = {
        {1, 0, 0, 0},
        {0, 0, 0, 0},                 // no direction: the identity
        {-0.0f, -0.0f, -0.0f, -0.0f}, // likewise
        {kTiny, 0, -kTiny, kTiny},    // squares vanish: the identity
        {-0.0f, 0, 0, -2},            // signed zeros stay signed
        {1.0000001f, 0, 0, 0},
        {0.70710677f, 0.70710677f, 0.0001f, 0},
        {3, -4, 12, 0.25f},
        {-1e-19f, 2e-19f, 3e-19f, -4e-19f},
        {kHuge, kHuge, -kHuge, kHuge}, // squares overflow: length infinite, all zero
        {2e19f, -1e19f, 5e18f, 1},
    };
    for (const glm::quat& q : table) {
        SCOPED_TRACE(Bits(q));
        EXPECT_TRUE(SameBits(Normalized(q), GlmNormalized(q)));
    }
}

using QuatOpsTransform = EngineFixture;

TEST_F(QuatOpsTransform, ATransformTurnedEveryFrameEndsWhereGlmWouldPutIt) {
    GameObject* spun = Make("Spun");
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    // A tilted parent makes the world rotation at the end a real product instead of a copy of the
    // child's.
    parent->transform().SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(Vec3(1, 2, 3))));
    const glm::quat turn = glm::angleAxis(0.0137f, Vec3(0, 1, 0));
    const glm::quat tilt = glm::angleAxis(-0.021f, glm::normalize(Vec3(0.2f, 1, -0.4f)));
    glm::quat want(1, 0, 0, 0), wantChild(1, 0, 0, 0);
    // Each frame starts from the last result, so a single wrong bit would be carried through the
    // remaining turns. One object is turned from the left and the other from the right, to cover
    // both orders.
    for (int frame = 0; frame < 3000; ++frame) {
        Transform& s = spun->transform();
        s.SetLocalRotation(turn * s.localRotation());
        // The reference normalises after each product because SetLocalRotation does, and leaving
        // it out would let the two drift apart.
        want = GlmNormalized(GlmProduct(turn, want));
        Transform& c = child->transform();
        c.SetLocalRotation(c.localRotation() * tilt);
        wantChild = GlmNormalized(GlmProduct(wantChild, tilt));
    }
    EXPECT_TRUE(SameBits(spun->transform().localRotation(), want));
    EXPECT_TRUE(SameBits(child->transform().localRotation(), wantChild));
    // The world rotation is the plain product of parent and child, with no further normalising.
    // The parent's rotation is read back from its transform, so only this product is under test.
    EXPECT_TRUE(SameBits(child->transform().rotation(),
                         GlmProduct(parent->transform().localRotation(), wantChild)));
}

} // namespace
} // namespace qb::test
