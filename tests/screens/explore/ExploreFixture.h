/*
 * Builds an exploration HUD in code and wires it to an engine with simulated ad networks, so tests
 * can call its methods and inspect its panels directly. A test calls Open from the ads fixture
 * first, then Build, which assigns the references while the objects are inactive, activates them
 * and runs one frame. After that the test drives the HUD through the shared pointers, and
 * FinishVideo plays the part of the player closing an ad.
 */
#pragma once
// A headless engine with the ad networks answering fast, a HUD built in code with every
// display, panel and button of the real one, and a bare dog (Player + movement controller).
#include "ads/AdsFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/view/ParticleSystem.h"
#include "player/Player.h"
#include "player/PlayerMoveController.h"
#include "screens/explore/ExploreUI.h"

namespace qb::test {

struct ExploreFixture : AdsFixture {
    // Plain pointers, null until Build fills them. They are not cleared when the object is
    // destroyed or its scene is reloaded, so a test must not use them after that.
    ExploreUI* hud = nullptr;
    // Stays null, like the controller, after Build(false).
    Player* dog = nullptr;
    PlayerMoveController* move = nullptr;

    // Panels start hidden unless asked otherwise, so a panel seen later was opened by the code
    // under test.
    GameObject* Panel(const std::string& name, GameObject* parent, bool active = false) {
        GameObject* go = Make(name, parent);
        go->SetActive(active);
        return go;
    }
    // Gives each component an object of its own, so hiding one display leaves its siblings alone.
    template <class T> T* With(const std::string& name, GameObject* parent) {
        return Make(name, parent)->AddComponent<T>();
    }

    /// Builds the HUD (and, unless asked not to, the dog) and runs the first frame.
    void Build(bool withDog = true) {
        GameObject* root = Make("HUD");
        // Kept inactive until the references below are assigned; activating it earlier would start
        // the HUD with empty ones.
        root->SetActive(false);
        hud = root->AddComponent<ExploreUI>();
        hud->coinText = With<Text>("Coins", root);
        hud->playerIcon = With<Image>("Icon", root);
        hud->playerLevel = With<Text>("Level", root);
        hud->healthSlider = With<Slider>("Health", root);
        hud->LevelExpSlider = With<Slider>("Exp", root);
        hud->MainPanel = Panel("MainPanel", root, true);
        hud->InControlPanel = Panel("InControlPanel", root, true);
        hud->RevivePanel = Panel("RevivePanel", root);
        hud->ReviveCoinPanel = Panel("ReviveCoinPanel", root);
        hud->NoEnoughCoinPanel = Panel("NoEnoughCoinPanel", root);
        hud->VideoPanel = Panel("VideoPanel", root);
        hud->HornButton = Panel("HornButton", root);
        hud->PitchMachineButton = Panel("PitchMachineButton", root);
        hud->EnterButton = Panel("EnterButton", root);
        hud->DriveCarButton = Panel("DriveCarButton", root);
        hud->EatButton = Panel("EatButton", root);
        hud->SleepButton = Panel("SleepButton", root);
        hud->MountButton = Panel("MountButton", root);
        hud->BuyVegButton = Panel("BuyVegButton", root);
        hud->addCoinButton = Panel("AddCoin", root);
        hud->adsButton = Panel("Ads", root);
        hud->GiftObj = Panel("Gift", root);
        hud->levelUpTips = Panel("LevelUpTips", root);
        hud->NoMountTips = Panel("NoMountTips", root);
        auto* burst = With<ParticleSystem>("CoinParticle", root);
        // Neither starts by itself nor repeats, so a playing burst can only come from a reward.
        burst->playOnAwake = false;
        burst->looping = false;
        burst->burstCount = 10;
        burst->gameObject().SetActive(false);
        hud->coinParticle = burst;
        hud->tasklbl = With<Text>("Task", root);
        hud->tasklbl->gameObject().SetActive(false);
        hud->taskExplbl = With<Text>("TaskExp", root);
        hud->VegPricelbl = With<Text>("VegPrice", root);
        if (withDog) {
            GameObject* go = Make("Dog");
            // The same order as for the HUD: the controller is linked before the dog becomes
            // active. Both are active before the first frame, in which the dog can already show
            // its level and health.
            go->SetActive(false);
            dog = go->AddComponent<Player>();
            move = go->AddComponent<PlayerMoveController>();
            dog->playerMove = move;
            go->SetActive(true);
        }
        root->SetActive(true);
        Frames(1);
    }
    // Looks at the object's own flag and ignores hidden parents; an unset reference counts as not
    // shown.
    bool Shown(const Ref<GameObject>& go) const { return go && go->activeSelf(); }
    /// The video network shows "video" and then reports `result` when the card closes.
    void FinishVideo(ads::ShowResult result) {
        // The result must be forced before the card closes, since closing is what reports it. The
        // frames afterwards let it reach the HUD.
        ads.video().ForceResult(result);
        ASSERT_TRUE(ads.presenter().IsShowing());
        ads.presenter().Close(ads::CloseMode::Now);
        Frames(3);
    }
};

} // namespace qb::test
