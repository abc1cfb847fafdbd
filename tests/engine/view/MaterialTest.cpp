// Materials and renderers from content; per-object material copies.
#include "TestEngine.h"
#include "engine/core/Content.h"
#include "engine/view/Renderer.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Small scenes are built from JSON text, then renderers are looked up by object path to see which
// material and mesh they hold. The content root is a test data folder, where names such as
// Materials/Fur are found. Renderers naming the same file hold the same material object until one
// asks for its own copy, and much of the checking is about when they share and when they part. The
// last test edits the material as text through the type's field information.
struct MaterialTest : test::EngineFixture {
    MaterialTest() : test::EngineFixture(EngineDef{.contentRoot = QB_TEST_DATA "/view"}) {}
    // A parse error stops the build before the scene is touched. Both kinds of failure return
    // false, so the reason has to be read from the captured log. Repeated calls add to the same
    // active scene, which is why Dog is still there when Dog2 is built.
    bool Build(const std::string& text) {
        auto parsed = ParseContentText("test.json", text);
        return parsed->error.empty() && BuildScene(engine, *engine.scenes().activeScene(), *parsed);
    }
};

TEST_F(MaterialTest, RenderersReadMeshesAndMaterialsFromContent) {
    // Covers both ways to give a material: the name of a file, or an inline object with its own
    // values.
    ASSERT_TRUE(Build(R"({ "objects": [
        { "name": "Dog", "components": [
            { "type": "MeshFilter", "kind": "capsule", "size": [0.5, 1.2, 0.5] },
            { "type": "MeshRenderer", "material": "Materials/Fur" } ] },
        { "name": "Ball", "components": [
            { "type": "MeshFilter", "kind": "sphere" },
            { "type": "MeshRenderer", "material": { "color": [1, 0, 0], "lit": false } } ] },
        { "name": "Pond", "components": [
            { "type": "MeshFilter", "kind": "cylinder" },
            { "type": "MeshRenderer", "material": { "color": [0, 0, 1, 0.7], "waves": 0.8 } } ] } ] })"));
    auto* dog = engine.FindByPath("Dog")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(dog && dog->material);
    EXPECT_EQ(dog->material->name, "Fur");
    EXPECT_NEAR(dog->material->color.r, 200 / 255.0f, 1e-4f);
    EXPECT_NEAR(dog->bounds().size().y, 1.2f, 1e-4f);
    auto* ball = engine.FindByPath("Ball")->GetComponent<MeshRenderer>();
    EXPECT_FALSE(ball->material->lit);
    EXPECT_EQ(ball->material->waves, 0) << "still unless asked";
    EXPECT_NEAR(engine.FindByPath("Pond")->GetComponent<MeshRenderer>()->material->waves, 0.8f,
                1e-6f);
    // Two renderers naming one material file share it (one batch on the GPU).
    ASSERT_TRUE(Build(R"({ "objects": [ { "name": "Dog2", "components": [
        { "type": "MeshFilter", "kind": "capsule", "size": [0.5, 1.2, 0.5] },
        { "type": "MeshRenderer", "material": "Materials/Fur" } ] } ] })"));
    auto* dog2 = engine.FindByPath("Dog2")->GetComponent<MeshRenderer>();
    // Compares pointers, not contents. The two objects come from separate builds, so sharing has
    // to reach beyond a single file.
    EXPECT_EQ(dog2->material, dog->material);
    EXPECT_EQ(dog2->mesh(), dog->mesh()) << "equal shapes share one mesh";
}

TEST_F(MaterialTest, BadMaterialsAreRejectedWithTheirLocation) {
    // The message is a fragment that the log must contain, not the full text.
    struct Case {
        const char* material;
        const char* message;
    } cases[] = {
        {R"("Materials/Missing")", "Materials/Missing"},
        {R"("../secret")", "inside the content folder"},
        {R"({ "colour": [1, 1, 1] })", "unknown material key"},
        {R"({ "texture": "/etc/passwd" })", "inside the content folder"},
        {R"("Materials/Broken")", "Materials/Broken"},
    };
    for (const Case& c : cases) {
        // Two cases expect the same "inside the content folder" text, so a line left from an
        // earlier case could satisfy a later one.
        capture.Clear();
        // The material is pasted in as raw JSON, so the cases that name a file carry their own
        // quotes.
        const std::string text = std::string(R"({ "objects": [ { "name": "Bad", "components": [
            { "type": "MeshRenderer", "material": )") +
                                 c.material + " } ] } ] }";
        EXPECT_FALSE(Build(text)) << c.material;
        EXPECT_TRUE(capture.Contains(c.message)) << c.material;
        EXPECT_EQ(engine.FindByPath("Bad"), nullptr) << "nothing of a bad file is built";
    }
}

TEST_F(MaterialTest, MaterialInstanceChangesOneObjectOnly) {
    ASSERT_TRUE(Build(R"({ "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "material": "Materials/Fur" } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "material": "Materials/Fur" } ] } ] })"));
    auto* a = engine.FindByPath("A")->GetComponent<MeshRenderer>();
    auto* b = engine.FindByPath("B")->GetComponent<MeshRenderer>();
    // A copy of the value, not a reference, so it still holds the old colour if the shared
    // material is changed by mistake.
    const Color fur = b->material->color;
    // The renderer's own copy takes the place of the shared material, so reading a->material
    // afterwards shows green while B keeps its fur colour.
    a->MaterialInstance().color = {0, 1, 0, 1};
    EXPECT_EQ(b->material->color, fur);
    EXPECT_EQ(a->material->color, (Color{0, 1, 0, 1}));
    Material* first = &a->MaterialInstance();
    EXPECT_EQ(first, &a->MaterialInstance()) << "the copy is made once";
    // Assigning a shared material again (a skin change) drops the copy.
    a->material = b->material;
    // Both renderers point at the same material again, so this call has to make a new copy.
    // Handing back the shared one would let edits to A show on B.
    EXPECT_NE(&a->MaterialInstance(), b->material.get());
    EXPECT_EQ(b->material->color, fur);
}

TEST_F(MaterialTest, InspectorTextEditsTheColour) {
    ASSERT_TRUE(Build(
        R"({ "objects": [ { "name": "A", "components": [ { "type": "MeshRenderer" } ] } ] })"));
    Component* r = engine.FindByPath("A")->GetComponent<MeshRenderer>();
    const FieldInfo* f = r->type()->FindField("material");
    ASSERT_TRUE(f);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 gives the 0.5019608 printed
    // below.
    ASSERT_TRUE(f->fromString(*r, "#ff000080", {}));
    EXPECT_EQ(f->toString(*r), "(1, 0, 0, 0.5019608)");
    ASSERT_TRUE(f->fromString(*r, "Materials/Fur", {}));
    // A material loaded from a file is written back as its name, not as its colour.
    EXPECT_EQ(f->toString(*r), "Materials/Fur");
    EXPECT_FALSE(f->fromString(*r, "../x", {}));
}

} // namespace
} // namespace qb
