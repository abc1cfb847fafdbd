// Names hashed once: constants hashed by the compiler, names from content hashed when they
// load, and the layer table comparing layer names by hash.
#include "TestEngine.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/NameId.h"

namespace qb::test {
namespace {

// Hashed at compile time, and the same CRC-32 the animator and content use.
constexpr NameId kWater{"Water"};
// 0xCBF43926 is the published CRC-32 check value for these nine digits. It is too large for a
// positive int, so the cast compares the same bits as a negative number.
static_assert(NameId("123456789").hash() == static_cast<int>(0xCBF43926u));
// A default id and an empty name are the same id, which lets NameId() stand for "no name" in the
// layer checks below.
static_assert(NameId().hash() == 0 && NameId("").hash() == 0);
static_assert(kWater == NameId("Water") && !(kWater == NameId("water")));

TEST(NameId, ConstantsAndNamesReadAtRunTimeAgree) {
    const std::string names[] = {"Water", "Attack Melee", "Base Layer.Idle", "Ünïcödé", "a"};
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const HashedName loaded(n);
        EXPECT_EQ(loaded.hash(), HashName(n));
        // The hash alone could agree by chance, so the text is compared as well.
        EXPECT_EQ(loaded.id().name(), n);
        EXPECT_TRUE(loaded == NameId(n));
        HashedName copy = loaded;
        EXPECT_EQ(copy.hash(), loaded.hash());
        EXPECT_EQ(copy.id().name(), n) << "the copy views its own text";
    }
    EXPECT_FALSE(HashedName("Water") == NameId("Boat"));
}

TEST(NameId, AContentFieldIsHashedWhenItIsRead) {
    HashedName field;
    LoadContext ctx;
    FieldTraits<HashedName>::FromJson(field, Json("Swim"), ctx);
    EXPECT_TRUE(field == NameId("Swim"));
    // The refusal comes before the field is touched, so the name read earlier survives the
    // exception.
    EXPECT_THROW(FieldTraits<HashedName>::FromJson(field, Json(3), ctx), ContentError);
    EXPECT_TRUE(field == NameId("Swim")) << "a refused value leaves the field as it was";
    // FromString takes JSON text, so the quotes belong to the input. ToString gives the bare name
    // back without them.
    ASSERT_TRUE(FieldTraits<HashedName>::FromString(field, "\"Drive Fast\"", {}));
    EXPECT_TRUE(field == NameId("Drive Fast"));
    EXPECT_EQ(FieldTraits<HashedName>::ToString(field), "Drive Fast");
}

TEST(NameId, LayersCompareByHashAndFollowARename) {
    LayerTable t;
    // Only layer 11 is set here. Water on 4 and Default on 0 come with a new table, while 3 and 12
    // have no name.
    t.SetName(11, "Firehydrant");
    constexpr NameId kFirehydrant{"Firehydrant"};
    struct Case {
        int layer;
        NameId id;
        bool same;
    };
    // An unnamed layer equals the empty id, as 12 does with NameId(), and a difference in case
    // alone is a mismatch.
    const Case cases[] = {
        {11, kFirehydrant, true},     {4, kWater, true},
        {0, NameId("Default"), true}, {11, kWater, false},
        {12, kFirehydrant, false},    {12, NameId(), true},
        {3, NameId(""), true},        {11, NameId("firehydrant"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layer) + " " + std::string(c.id.name()));
        EXPECT_EQ(t.LayerId(c.layer) == c.id, c.same);
    }
    EXPECT_EQ(t.LayerId(11).name(), "Firehydrant");
    // The reverse lookup differs from the comparison above: layers 3 and 12 equal the empty id,
    // yet asking for the empty name gives -1, the same answer as for an unknown one.
    EXPECT_EQ(t.NameToLayer(kFirehydrant), 11);
    EXPECT_EQ(t.NameToLayer(kWater), 4);
    EXPECT_EQ(t.NameToLayer(NameId()), -1) << "no layer answers to the empty name";
    EXPECT_EQ(t.NameToLayer(NameId("Nowhere")), -1);

    // A rename has to replace the stored hash as well as the text, or the old constant would still
    // find layer 11.
    t.SetName(11, "Hydrant");
    EXPECT_FALSE(t.LayerId(11) == kFirehydrant);
    EXPECT_TRUE(t.LayerId(11) == NameId("Hydrant"));
    EXPECT_EQ(t.NameToLayer(kFirehydrant), -1);
}

TEST_F(EngineFixture, TheProjectLayersAreHashedWhenTheProjectLoads) {
    // content/project.json names layer 8 "Player"; the facade answers by hash.
    const int player = LayerMask::NameToLayer("Player");
    // Stop here if the name is not found, before a negative number is handed to LayerId.
    ASSERT_GE(player, 0);
    // The text overload and the hashed overload must give the same layer.
    EXPECT_EQ(LayerMask::NameToLayer(NameId("Player")), player);
    EXPECT_TRUE(LayerMask::LayerId(player) == NameId("Player"));
}

} // namespace
} // namespace qb::test
