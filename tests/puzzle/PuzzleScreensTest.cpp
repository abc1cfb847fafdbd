// The puzzle's screens: number titles of the gallery, the promotion table, the stored
// volumes and picture, the audio manager, pause and the end panels.
#include "TestEngine.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "puzzle/NumberGalleryLevelView.h"
#include "puzzle/NumberWords.h"
#include "puzzle/PuzzleAudioManager.h"
#include "puzzle/UIDragMenu.h"
#include "puzzle/UIPuzzleGame.h"
#include <set>

namespace qb::test {
namespace {

// Tests the puzzle's screens, from plain text and index helpers to components wired by hand. The
// number titles and the icon index need no engine; the other tests build their objects through
// EngineFixture. Stored settings link the screens: the menu writes the picture name and both
// volumes, the puzzle game picks its promoted row from the name, and the audio manager starts from
// the volumes. Components are mostly added to inactive objects, so their fields can be filled
// before they wake.
TEST(NumberTitle, NamesEachNumberAsTheGalleryShowsIt) {
    struct Case {
        float index;
        const char* label;
        const char* title;
    };
    // The index counts from zero, so label and title show index + 1: 44 gives "45" and "forty
    // Five". The comparison is case-sensitive, so the small "forty" is part of the expected text.
    // The label keeps a fraction while the title drops it toward zero: 4.5 gives "5.5" and "Five",
    // and −1.5 gives "-0.5" and "Zero". Numbers below zero have an empty title.
    const Case cases[] = {
        {0, "1", "One"},
        {9, "10", "Ten"},
        {10, "11", "Eleven"},
        {18, "19", "Nineteen"},
        {19, "20", "Twenty"},
        {20, "21", "Twenty One"},
        {39, "40", "forty"},
        {44, "45", "forty Five"},
        {98, "99", "Ninety Nine"},
        {99, "100", "Hundred"},
        {100, "101", "Hundred One"},
        {-1, "0", "Zero"},
        {-5, "-4", ""},
        {-11, "-10", ""},
        {4.5f, "5.5", "Five"},
        {-1.5f, "-0.5", "Zero"},
        {13, "14", "Fourteen"},
        {29, "30", "Thirty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(puzzle::NumberLabel(c.index), c.label) << c.index;
        // Starts non-empty, so the rows that expect "" prove the title was cleared and not just
        // left untouched.
        std::string title = "old";
        EXPECT_TRUE(puzzle::NumberTitle(c.index, title));
        EXPECT_EQ(title, c.title) << "index " << c.index;
    }
    // Past index 100 the label still counts but the title is left alone.
    std::string title = "keep";
    EXPECT_EQ(puzzle::NumberLabel(101), "102");
    EXPECT_FALSE(puzzle::NumberTitle(101, title));
    EXPECT_EQ(title, "keep");
    // The limit is index 100 itself; even half a step beyond it is refused.
    EXPECT_FALSE(puzzle::NumberTitle(100.5f, title));
}

struct PuzzleScreensViews : EngineFixture {};

TEST_F(PuzzleScreensViews, GalleryItemsTitleThemselvesFromTheirPosition) {
    GameObject* gallery = Make("Gallery");
    // Kept inactive until the three items and their labels are in place, so the views start
    // together with their final positions.
    gallery->SetActive(false);
    gallery->AddComponent<gallery::LevelGallery>();
    std::vector<NumberGalleryLevelView*> views;
    for (int i = 0; i < 3; ++i) {
        GameObject* item = Make("Item" + std::to_string(i), gallery);
        auto* v = item->AddComponent<NumberGalleryLevelView>();
        v->text = Make("Label", item)->AddComponent<Text>();
        views.push_back(v);
    }
    gallery->SetActive(true);
    Frames(1);
    EXPECT_EQ(views[0]->text->text, "1");
    EXPECT_EQ(views[0]->levelName, "One");
    EXPECT_EQ(views[2]->text->text, "3");
    EXPECT_EQ(views[2]->levelName, "Three");
    // Far along a gallery: index 101 counts on in the label and keeps its own title.
    views[1]->index = 101;
    views[1]->levelName = "Bonus";
    views[1]->Start();
    EXPECT_EQ(views[1]->text->text, "102");
    EXPECT_EQ(views[1]->levelName, "Bonus");
    views[1]->index = 20;
    views[1]->text = {}; // a view without a label still titles itself
    views[1]->Start();
    EXPECT_EQ(views[1]->levelName, "Twenty One");
}

TEST(PromotionTable, IconIndexFollowsThePictureNumber) {
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(UIPuzzleGame::IconIndex(std::to_string(k)), k - 1) << k;
    EXPECT_EQ(UIPuzzleGame::IconIndex("21"), 16) << "the same icon as picture 17";
    // Pictures 22 to 27 reuse icons 10 to 15, for example 22 − 12 = 10.
    for (int k = 22; k <= 27; ++k)
        EXPECT_EQ(UIPuzzleGame::IconIndex(std::to_string(k)), k - 12) << k;
    EXPECT_EQ(UIPuzzleGame::IconIndex("28"), 16);
    EXPECT_EQ(UIPuzzleGame::IconIndex("29"), 17);
    EXPECT_EQ(UIPuzzleGame::IconIndex("30"), 18);
    // The name has to match exactly. "07", " 7" and "+7" would all parse as 7, yet they must give
    // −1 like a word does.
    for (const char* none : {"", "0", "31", "07", " 7", "7 ", "+7", "-1", "Panda", "100"})
        EXPECT_EQ(UIPuzzleGame::IconIndex(none), -1) << "'" << none << "'";
}

struct PuzzleScreens : EngineFixture {
    // The object stays inactive, so T does not wake until the test activates it. Some tests never
    // do and call its methods directly.
    template <class T> T* Add(const char* name) {
        GameObject* go = Make(name);
        go->SetActive(false);
        return go->AddComponent<T>();
    }
    // Panels start hidden, so an active panel later shows that the screen opened it.
    GameObject* Panel(const char* name) {
        GameObject* go = Make(name);
        go->SetActive(false);
        return go;
    }
};

TEST_F(PuzzleScreens, PromotesTheRowOfThePictureOrNothingWithTheFallbackLink) {
    struct Case {
        const char* stored; // nullptr: key absent
        int icon;
        const char* title;
        const char* link;
    };
    // Icons may repeat while titles do not: 17 and 21 share icon 16 but promote different games.
    // An absent key still yields a real row, whereas an unknown name gives an empty title and the
    // fallback link. IconId is 0 in both cases, so it alone can't tell them apart.
    const Case cases[] = {
        {"7", 6, "Copper Kettle Cafe", "market://details?id=com.quillbark.copperkettlecafe"},
        {"17", 16, "Paper Boat Parade", "market://details?id=com.quillbark.paperboatparade"},
        {"21", 16, "Pumpkin Ferry", "market://details?id=com.quillbark.pumpkinferry"},
        {"27", 15, "Button Bus", "market://details?id=com.quillbark.buttonbus"},
        {"30", 18, "Ribbon Rally", "market://details?id=com.quillbark.ribbonrally"},
        {nullptr, 0, "Otter Orchard", "market://details?id=com.quillbark.otterorchard"},
        {"Panda", 0, "", "market://details?id=com.quillbark.catalogue"},
        {"31", 0, "", "market://details?id=com.quillbark.catalogue"},
    };
    std::set<std::string> links, titles;
    for (const Case& c : cases) {
        // The key is deleted for the absent case because the row before it left a value in the
        // settings.
        if (c.stored)
            engine.settings().SetString("PuzzleTextureName", c.stored);
        else
            engine.settings().DeleteKey("PuzzleTextureName");
        // A new component for each row, so no icon, title or link can carry over from the row
        // before.
        auto* game = Add<UIPuzzleGame>("Game");
        game->GetLinkID();
        EXPECT_EQ(game->IconId, c.icon) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(game->GameName, c.title);
        EXPECT_EQ(game->LinkUrl, c.link);
    }
    // Every row has its own title and link, none of them the fallback.
    for (int k = 1; k <= 30; ++k) {
        engine.settings().SetString("PuzzleTextureName", std::to_string(k));
        auto* game = Add<UIPuzzleGame>("Game");
        game->GetLinkID();
        EXPECT_FALSE(game->GameName.empty()) << k;
        titles.insert(game->GameName);
        links.insert(game->LinkUrl);
    }
    // A set drops repeats, so 30 entries mean that no two pictures share a title; the same goes
    // for the links.
    EXPECT_EQ(titles.size(), 30u);
    EXPECT_EQ(links.size(), 30u);
    EXPECT_EQ(links.count(UIPuzzleGame::FallbackLink()), 0u);
}

TEST_F(PuzzleScreens, MenuShowsStoredVolumesAndStoresNewOnesWithTheOffSpriteAtOnePercent) {
    // Each call wires a complete menu and wakes it on whatever the settings hold at that moment,
    // so a second call acts like opening the menu again.
    auto make = [&] {
        auto* menu = Add<UIDragMenu>("Menu");
        GameObject* ui = Make("Sliders");
        menu->MusicSlider = ui->AddComponent<Slider>();
        GameObject* ui2 = Make("Sliders2");
        menu->SoundSlider = ui2->AddComponent<Slider>();
        menu->MusicAudio = Make("MusicAudio")->AddComponent<AudioSource>();
        menu->SoundAudio = Make("SoundAudio")->AddComponent<AudioSource>();
        menu->MusicButton = Make("MusicButton")->AddComponent<Image>();
        menu->SoundButton = Make("SoundButton")->AddComponent<Image>();
        menu->MusicSprites = {Sprite{"Menu/MusicOn"}, Sprite{"Menu/MusicOff"}};
        menu->SoundSprites = {Sprite{"Menu/SoundOn"}, Sprite{"Menu/SoundOff"}};
        // Last, because the menu applies the stored volumes to its sliders, sources and buttons as
        // it starts.
        menu->gameObject().SetActive(true);
        Frames(1);
        return menu;
    };
    // A fresh profile: both at 1, stored, on sprites.
    UIDragMenu* menu = make();
    EXPECT_FLOAT_EQ(menu->MusicSlider->value, 1);
    EXPECT_FLOAT_EQ(menu->SoundSlider->value, 1);
    // The fallback of −1 is no possible volume, so reading 1 proves the menu stored its default
    // instead of leaving the key absent.
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("PuzzleMusicVolume", -1), 1);
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("PuzzleSoundVolume", -1), 1);
    EXPECT_EQ(menu->MusicButton->sprite.path, "Menu/MusicOn");

    struct Case {
        float value;
        const char* musicSprite;
        const char* soundSprite;
    };
    // The off sprite is used up to and including 0.01; 0.011 already shows the on sprite. Sprite
    // and volume are separate, so 0.01 is still stored and played as 0.01.
    for (const Case& c :
         {Case{0.01f, "Menu/MusicOff", "Menu/SoundOff"},
          Case{0.011f, "Menu/MusicOn", "Menu/SoundOn"}, Case{0, "Menu/MusicOff", "Menu/SoundOff"},
          Case{0.6f, "Menu/MusicOn", "Menu/SoundOn"}}) {
        // For 0.6 the slider itself holds 0.5, so the 0.6 checked below must come from the
        // callback's argument and not from reading the slider.
        menu->MusicSlider->SetValue(c.value == 0.6f ? 0.5f : c.value);
        menu->OnMusicValueChanged(c.value);
        menu->OnSoundValueChanged(c.value);
        EXPECT_EQ(menu->MusicButton->sprite.path, c.musicSprite) << c.value;
        EXPECT_EQ(menu->SoundButton->sprite.path, c.soundSprite) << c.value;
        EXPECT_FLOAT_EQ(engine.settings().GetFloat("PuzzleMusicVolume", -1), c.value);
        EXPECT_FLOAT_EQ(engine.settings().GetFloat("PuzzleSoundVolume", -1), c.value);
        EXPECT_FLOAT_EQ(menu->MusicAudio->volume, c.value);
        EXPECT_FLOAT_EQ(menu->SoundAudio->volume, c.value);
    }
    // The next menu shows the stored volumes again.
    engine.settings().SetFloat("PuzzleMusicVolume", 0.25f);
    // Below the 0.01 limit, so the new menu has to show the off sprite from the start, without any
    // slider being moved.
    engine.settings().SetFloat("PuzzleSoundVolume", 0.005f);
    UIDragMenu* again = make();
    EXPECT_FLOAT_EQ(again->MusicSlider->value, 0.25f);
    EXPECT_FLOAT_EQ(again->SoundSlider->value, 0.005f);
    EXPECT_EQ(again->SoundButton->sprite.path, "Menu/SoundOff");
    EXPECT_FLOAT_EQ(again->MusicAudio->volume, 0.25f);

    // A picture button stores its name.
    again->EnterGame("12");
    EXPECT_EQ(engine.settings().GetString("PuzzleTextureName"), "12");
    // The settings panel.
    again->SettingPanel = Panel("Settings");
    again->ShowSettingPanel(true);
    EXPECT_TRUE(again->SettingPanel->activeSelf());
    again->ShowSettingPanel(false);
    EXPECT_FALSE(again->SettingPanel->activeSelf());
}

TEST_F(PuzzleScreens, AudioManagerTakesTheStoredVolumesAndIgnoresMissingClips) {
    // Makes a separate manager on each call, so the second one picks up the volumes stored in
    // between.
    auto make = [&] {
        auto* m = Add<PuzzleAudioManager>("Audio");
        m->musicPlaybackSource = Make("Music")->AddComponent<AudioSource>();
        m->sfxPlaybackSource = Make("Sfx")->AddComponent<AudioSource>();
        // Sources that played on waking would spoil the checks below that nothing plays after a
        // null clip.
        m->musicPlaybackSource->playOnAwake = m->sfxPlaybackSource->playOnAwake = false;
        // The volumes are taken while waking: the checks after make() run without a frame in
        // between.
        m->gameObject().SetActive(true);
        return m;
    };
    PuzzleAudioManager* m = make();
    EXPECT_FLOAT_EQ(m->MusicVolume, 1);
    EXPECT_FLOAT_EQ(m->SFXVolume, 1);
    engine.settings().SetFloat("PuzzleMusicVolume", 0.3f);
    engine.settings().SetFloat("PuzzleSoundVolume", 0.7f);
    m = make();
    EXPECT_FLOAT_EQ(m->MusicVolume, 0.3f);
    EXPECT_FLOAT_EQ(m->musicPlaybackSource->volume, 0.3f);
    EXPECT_FLOAT_EQ(m->SFXVolume, 0.7f);
    EXPECT_FLOAT_EQ(m->sfxPlaybackSource->volume, 0.7f);

    // Both calls come before any real clip is played, so a source that is playing afterwards could
    // only have been started by null.
    m->PlayMusic(nullptr);
    m->PlaySFXSound(nullptr);
    EXPECT_FALSE(m->musicPlaybackSource->isPlaying());
    EXPECT_FALSE(m->sfxPlaybackSource->isPlaying());
    auto tune = AudioClip::Create("tune", 44100, 1, 44100);
    auto pop = AudioClip::Create("pop", 4410, 1, 44100);
    m->PlayMusic(tune);
    EXPECT_EQ(m->musicPlaybackSource->clip, tune);
    EXPECT_TRUE(m->musicPlaybackSource->isPlaying());
    m->PlaySFXSound(pop);
    m->PlaySFXSound(pop);
    EXPECT_EQ(m->sfxPlaybackSource->oneShotCount(), 2) << "effects overlap";
    EXPECT_EQ(m->sfxPlaybackSource->clip, nullptr) << "a one-shot never becomes the clip";
    // The argument means "on", so false mutes the source and true lets it sound again.
    m->ToggleMusic(false);
    m->ToggleSFX(false);
    EXPECT_TRUE(m->musicPlaybackSource->mute);
    EXPECT_TRUE(m->sfxPlaybackSource->mute);
    m->ToggleMusic(true);
    EXPECT_FALSE(m->musicPlaybackSource->mute);
}

TEST_F(PuzzleScreens, PauseFreezesTimeAndEveryWayOnRestoresIt) {
    auto* game = Add<UIPuzzleGame>("Game");
    game->PausePanel = Panel("Pause");
    game->FailedPanel = Panel("Failed");
    game->PeekPanel = Panel("Peek");
    game->gameObject().SetActive(true);
    game->PauseGame();
    // The time scale is global, so each way out of the pause has to set it back to 1 or everything
    // after it stands still.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(game->PausePanel->activeSelf());
    game->ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(game->PausePanel->activeSelf());

    // Each block pauses again, because the one before it ended with time running and would
    // otherwise prove nothing.
    game->PauseGame();
    game->ShowPeek();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(game->PausePanel->activeSelf());
    EXPECT_TRUE(game->PeekPanel->activeSelf());
    game->HidePeek();
    EXPECT_FALSE(game->PeekPanel->activeSelf());

    game->PauseGame();
    // Failing while paused is the hardest start for a reset: time is stopped, and ResetGame has to
    // restore it and leave both panels closed.
    game->GameFailed();
    EXPECT_TRUE(game->FailedPanel->activeSelf());
    game->ResetGame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(game->PausePanel->activeSelf());
    EXPECT_FALSE(game->FailedPanel->activeSelf());

    game->PauseGame();
    game->ExitGame();
    EXPECT_EQ(Time::timeScale(), 1) << "leaving a paused puzzle leaves nothing frozen";
}

TEST_F(PuzzleScreens, SolvedShowsThePromotedGameWithFireworksAndTheJingle) {
    // Picture 21 shares its icon with picture 17, so this also shows that name and icon are looked
    // up separately: icon 16, but the title of row 21.
    engine.settings().SetString("PuzzleTextureName", "21");
    auto* game = Add<UIPuzzleGame>("Game");
    game->SuccessPanel = Panel("Success");
    game->FireWorks = Panel("FireWorks");
    game->GameNameText = Make("Name")->AddComponent<Text>();
    game->GameIconImage = Make("Icon")->AddComponent<Image>();
    game->SoundSource = Make("Sound")->AddComponent<AudioSource>();
    // Off, so a playing source at the end can only have been started by GameFinished.
    game->SoundSource->playOnAwake = false;
    game->victoryClip = AudioClip::Create("victory", 44100, 1, 44100);
    // Twenty icons cover indexes 0 to 19, the full range IconIndex gives for pictures 1 to 30.
    for (int i = 0; i < 20; ++i)
        game->GameIcons.push_back(Sprite{"PuzzleGame/Icon" + std::to_string(i)});
    game->gameObject().SetActive(true);
    Frames(1); // Start: GetLinkID
    EXPECT_EQ(game->IconId, 16);
    game->GameFinished();
    EXPECT_TRUE(game->SuccessPanel->activeSelf());
    EXPECT_TRUE(game->FireWorks->activeSelf());
    EXPECT_EQ(game->GameIconImage->sprite.path, "PuzzleGame/Icon16");
    EXPECT_EQ(game->GameNameText->text, "Pumpkin Ferry");
    EXPECT_EQ(game->SoundSource->clip, game->victoryClip);
    EXPECT_TRUE(game->SoundSource->isPlaying());

    // Too few icons in the scene: the icon stays, with a warning, and nothing breaks.
    game->GameIcons.resize(3);
    // Cleared first, since the icon from the earlier call would otherwise hide whether a new one
    // was assigned.
    game->GameIconImage->sprite = {};
    game->GameFinished();
    EXPECT_TRUE(game->GameIconImage->sprite.empty());
    EXPECT_TRUE(capture.Contains("no promotion icon 16"));
}

} // namespace
} // namespace qb::test
