// The level gallery: its motion (drag, flick, glide, ends), its nearest item and the
// ways a player moves it (finger, wheel, arrow keys, clicking an item).
#include "engine/ui/UiFixture.h"

#include "platform/gallery/LevelGallery.h"

namespace qb::test {
namespace {

using gallery::GalleryItemView;
using gallery::GalleryTrack;
using gallery::LevelGallery;

TEST(GalleryTrack, NearestRoundsToTheClosestItemAndTiesKeepTheLowerOne) {
    struct Case {
        float position;
        int nearest;
    } cases[] = {{0, 0},    {0.49f, 0}, {0.5f, 0}, {0.51f, 1}, {1.5f, 1},
                 {2.6f, 3}, {-0.4f, 0}, {4.4f, 4}, {9, 4}};
    GalleryTrack t;
    t.count = 5;
    for (const Case& c : cases) {
        t.position = c.position;
        EXPECT_EQ(t.Nearest(), c.nearest) << "at " << c.position;
    }
    GalleryTrack empty;
    empty.position = 3;
    EXPECT_EQ(empty.Nearest(), 0) << "an empty strip reports item 0";
}

TEST(GalleryTrack, ReleaseLandsOnTheItemTheFlickWouldCoastTo) {
    struct Case {
        float from, speed;
        int lands;
    } cases[] = {
        {1.4f, 0, 1},    // a slow release snaps back to the nearest item
        {1.2f, 0.5f, 1}, // coasts 0.17: still item 1
        {1.2f, 1.0f, 2}, // coasts 0.33, past the middle
        {1.0f, 6.0f, 3}, // a fast flick carries two items
        {1.0f, -60, 0},  // and never past the first item
        {3.0f, 60, 4},   // nor past the last
    };
    for (const Case& c : cases) {
        GalleryTrack t;
        t.count = 5;
        t.position = c.from;
        t.BeginDrag();
        t.Release(c.speed, 0.05f);
        EXPECT_EQ(int(t.target), c.lands) << "from " << c.from << " at " << c.speed;
        for (int i = 0; i < 120; ++i)
            t.Step(1.0f / 30, 0.12f);
        EXPECT_TRUE(t.resting());
        EXPECT_EQ(t.position, float(c.lands)) << "it comes to rest exactly on the item";
    }
}

TEST(GalleryTrack, DraggingPastAnEndGivesWayByHalfAndSpringsBack) {
    GalleryTrack t;
    t.count = 3;
    t.BeginDrag();
    t.Drag(-0.2f);
    EXPECT_FLOAT_EQ(t.position, -0.1f);
    t.Drag(-5);
    EXPECT_FLOAT_EQ(t.position, -0.5f) << "held within half an item of the end";
    t.Step(1, 0.1f);
    EXPECT_FLOAT_EQ(t.position, -0.5f) << "nothing moves it while the finger holds it";
    t.Release(0, 0.05f);
    for (int i = 0; i < 60; ++i)
        t.Step(1.0f / 30, 0.12f);
    EXPECT_EQ(t.position, 0);
}

struct LevelGalleryTest : UiFixture {
    LevelGallery* gallery = nullptr;
    Text* title = nullptr;
    std::vector<int> changes;

    LevelGalleryTest() {
        // A 1280 x 720 canvas at 1 pixel per unit; the gallery window fills the middle.
        RectTransform* window = Element("Gallery", root, {0, 0}, {1, 1}, {0, 0}, {0, -200});
        window->gameObject().AddComponent<Image>()->color = {0, 0, 0, 0};
        RectTransform* items =
            Element("Items", &window->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        for (int i = 0; i < 5; ++i) {
            GameObject* go = Make("Item" + std::to_string(i), &items->gameObject());
            go->AddComponent<RectTransform>()->sizeDelta = {300, 300};
            go->AddComponent<Image>();
            go->AddComponent<GalleryItemView>()->levelName = "Level " + std::to_string(i);
        }
        title = Element("Title", root, {0.5f, 1}, {0.5f, 1}, {0, -40}, {400, 60})
                    ->gameObject()
                    .AddComponent<Text>();
        // Wired up as content would be: fields first, then created.
        GameObject* host = &window->gameObject();
        gallery = host->AddComponent<LevelGallery>();
        gallery->content = Ref<RectTransform>(items);
        gallery->itemSpacing = 360;
        gallery->titleText = Ref<Text>(title);
        gallery->RefreshItems();
        gallery->onNearestChanged.AddListener([this](int n) { changes.push_back(n); });
        Frames(2);
    }
    void Settle() { Frames(40); }
    void Drag(Vec2 from, float dx, int steps) {
        in.TouchDown(0, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            in.TouchMove(0, from + Vec2(dx * float(i) / float(steps), 0));
            Frames(1);
        }
        in.TouchUp(0, from + Vec2(dx, 0));
        Frames(1);
    }
};

TEST_F(LevelGalleryTest, ItemsSitOnTheStripByIndexWithTheCurrentOneLargest) {
    ASSERT_EQ(gallery->ItemCount(), 5);
    EXPECT_EQ(gallery->GetNearestIndex(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gallery->ItemAt(i)->index, float(i));
    EXPECT_EQ(gallery->ItemAt(5), nullptr);
    auto* r0 = gallery->ItemAt(0)->GetComponent<RectTransform>();
    auto* r1 = gallery->ItemAt(1)->GetComponent<RectTransform>();
    EXPECT_TRUE(RectNear(r0->screenRect(), {640 - 150, 360 - 150, 300, 300}));
    EXPECT_NEAR(r1->screenRect().width, 300 * gallery->sideScale, 0.01f);
    EXPECT_NEAR(r1->screenRect().x + r1->screenRect().width / 2, 640 + 360, 0.01f);
    EXPECT_EQ(title->text, "Level 0");
    EXPECT_EQ(changes, std::vector<int>{0}) << "the first item is reported when it starts";
}

TEST_F(LevelGalleryTest, AShortDragSnapsBackAndALongOneMovesOn) {
    Drag({640, 360}, -100, 20); // slowly: a third of an item
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 0);
    EXPECT_EQ(gallery->position(), 0);
    Drag({640, 360}, -250, 25); // slowly past the middle of the next item
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 1);
    EXPECT_EQ(gallery->position(), 1);
    EXPECT_EQ(title->text, "Level 1");
    EXPECT_EQ(changes, (std::vector<int>{0, 1}));
}

TEST_F(LevelGalleryTest, AFlickCoastsOverSeveralItems) {
    Drag({900, 360}, -400, 3); // fast: 400 px in 0.1 s
    Settle();
    EXPECT_GE(gallery->GetNearestIndex(), 2);
    EXPECT_EQ(gallery->position(), float(gallery->GetNearestIndex()));
}

TEST_F(LevelGalleryTest, WheelArrowsAndClicksStepOneItem) {
    in.MouseMove({640, 360});
    in.MouseWheel({0, -1}); // towards the player: next
    Frames(1);
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 1);
    in.MouseWheel({0, 1});
    Frames(1);
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 0);
    gallery->OnPage(-1);
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 0) << "no item before the first";
    gallery->OnPage(+1);
    gallery->OnPage(+1); // a second step before the first has finished still counts from 0
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 1);
    // Clicking the item to the right glides to it.
    Tap({640 + 360, 360});
    Settle();
    EXPECT_EQ(gallery->GetNearestIndex(), 2);
}

TEST_F(LevelGalleryTest, HiddenItemsDropOutWhenTheItemsAreCollectedAgain) {
    gallery->JumpTo(4);
    Frames(1);
    EXPECT_EQ(gallery->GetNearestIndex(), 4);
    gallery->ItemAt(4)->gameObject().SetActive(false);
    gallery->ItemAt(3)->gameObject().SetActive(false);
    gallery->RefreshItems();
    Settle();
    EXPECT_EQ(gallery->ItemCount(), 3);
    EXPECT_EQ(gallery->GetNearestIndex(), 2) << "the strip comes back to its last item";
}

} // namespace
} // namespace qb::test
