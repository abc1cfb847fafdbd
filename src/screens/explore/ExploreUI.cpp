// ExploreUI: creation, scene start, the data displays, the context buttons and leaving the
// scene. Rewards and revive are in ExploreUIRewards.cpp, dog and world actions in
// ExploreUIActions.cpp.
#include "screens/explore/ExploreUI.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/view/ParticleSystem.h"
#include "platform/ads/AdPlatform.h"
#include "player/PlayerMoveController.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/HudByName.h"
#include "sound/AudioManager.h"

// Starts empty and is set again by each Awake, so users must go through Get() and test the result.
qb::Ref<ExploreUI> ExploreUI::main;

// ---- Lifecycle --------------------------------------------------------------------------------

void ExploreUI::Awake() {
    // The HUD registers itself first, then fills the coin label from the stored total, so the
    // label is right before any reward arrives.
    main = this;
    SetMain(this);
    UpdataCoinsLbl();
}

void ExploreUI::Start() {
    // Music is optional: a scene run without the sound service only logs a warning and the rest of
    // the setup goes on.
    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlayBackGroundMusic(backgroundClip);
    else
        qb::Log::Warning("ExploreUI: no AudioManager in this run; the scene plays no music");
    // The stored dog index picks the portrait: CurrentDog 3 loads "OutDoor/Player3", and a missing
    // setting falls back to 0 and loads "OutDoor/Player0".
    if (qb::Image* icon = playerIcon.Get())
        icon->sprite = qb::Sprite::Load("OutDoor/Player" +
                                        std::to_string(qb::Settings::GetInt("CurrentDog", 0)));
    // The timer finds its target by name, so UpdateAdsButton must keep its entry in the reflection
    // list below. Without addCoinButton the timer is not started, and then it does not refresh
    // adsButton or GiftObj either.
    if (addCoinButton)
        InvokeRepeating("UpdateAdsButton", 1, 1);
    qb::ads::AdPlatform::Of(gameObject().engine()).video().AddListener(this);
    // Records that the registration really happened, so a HUD destroyed before its Start does not
    // try to remove a listener it never added.
    listening_ = true;
}

void ExploreUI::OnDestroy() {
    qb::Engine& engine = gameObject().engine();
    // The ad platform is reached through the engine and holds this object as a listener, so it has
    // to let go of it before the HUD is gone.
    if (listening_)
        qb::ads::AdPlatform::Of(engine).video().RemoveListener(this);
    listening_ = false;
    // A rewarded ad may still be on screen when the scene goes: its close must not reach a
    // HUD that no longer exists.
    if (rewardSubscribed_)
        if (MobileAdsManager* ads = engine.FindObjectOfType<MobileAdsManager>(true))
            ads->RewardAdClosed -= AdEventHandler::Of(this, &ExploreUI::RewardAdClose);
    rewardSubscribed_ = false;
}

// ---- Displays ---------------------------------------------------------------------------------

void ExploreUI::UpdateData(const std::string& dataName, float currentValue, float maxValue) {
    // A bar with no extent shows empty rather than a meaningless fraction.
    const float fraction = maxValue != 0 ? currentValue / maxValue : 0.0f;
    // Level prints currentValue itself, so its maxValue does not matter. The other two use the
    // fraction: Health 30 of 120 sets the slider to 0.25. The fraction is not clamped here, so a
    // value above its maximum gives more than 1.
    if (dataName == "Level") {
        if (qb::Text* label = playerLevel.Get())
            label->text = qb::FormatFloat(currentValue);
    } else if (dataName == "Health") {
        if (qb::Slider* s = healthSlider.Get())
            s->SetValue(fraction);
    } else if (dataName == "LevelExp") {
        if (qb::Slider* s = LevelExpSlider.Get())
            s->SetValue(fraction);
    }
}

void ExploreUI::SetPlayer(qb::Component* move) {
    // A component of another type casts to null and leaves player empty; FindPlayerMove and
    // MountClick then look the controller up themselves.
    player = dynamic_cast<PlayerMoveController*>(move);
}

void ExploreUI::SetQuestLinks(qb::Component* journal, qb::Component* giver) {
    // Both are kept as plain components and called by operation name. The giver is what
    // ShowQusetDialogue talks to, while ShowJournal replaces questJour with its own lookup on each
    // click.
    questJour = journal;
    questGiver = giver;
}

void ExploreUI::AddCoins(int _value) {
    // The stored total must change before the label is refreshed, because UpdataCoinsLbl reads the
    // total back from the profile and is given no amount.
    PlayerPrefsKey::AddGameCoins(_value);
    AudioManager::CoinsEarned(_value);
    UpdataCoinsLbl();
}

void ExploreUI::UpdataCoinsLbl() {
    // No copy of the total is kept in the HUD, so code that changes the coins must call this
    // afterwards or the label stays at the old number.
    if (qb::Text* label = coinText.Get())
        label->text = std::to_string(PlayerPrefsKey::GetGameCoins());
}

void ExploreUI::ShowLevelUpTips() {
    SetActive(levelUpTips, true);
    StartCoroutine(HideAfter(levelUpTips, kTipsSeconds));
}

void ExploreUI::ShowNoMountTips() {
    SetActive(NoMountTips, true);
    StartCoroutine(HideAfter(NoMountTips, kTipsSeconds));
}

// The ref is taken by value so that the coroutine owns its copy across the wait. The object is
// looked up again only after the wait, and an empty ref is then skipped.
qb::Coroutine ExploreUI::HideAfter(qb::Ref<qb::GameObject> go, float seconds) {
    co_await qb::WaitForSeconds{seconds};
    SetActive(go, false);
}

// ---- Context buttons --------------------------------------------------------------------------

void ExploreUI::ShowEnterButton(qb::Component* control) {
    // Remembered for ClickEnter, which sends the enter call to this component.
    EnterControl = control;
    SetActive(EnterButton, true);
    // This and the lines below undo ClickEnter, which hides both panels and mutes the music:
    // offering the button again brings the HUD and the sound back.
    if (qb::GameObject* panel = MainPanel.Get(); panel && !panel->activeSelf())
        panel->SetActive(true);
    SetActive(InControlPanel, true);
    if (AudioManager* audio = AudioManager::main.Get())
        audio->SetMusicMute(false);
}

void ExploreUI::HideEnterButton() {
    // Only the button goes; EnterControl keeps pointing at the last attraction.
    SetActive(EnterButton, false);
}

void ExploreUI::ShowIndoorButton(qb::Component* control) {
    IndoorControl = control;
    // The field is read by name and arrives as text that may be quoted, so it is unquoted before
    // the comparisons.
    const std::string action = qb::Unquote(hud::ReadField(control, hud::kIndoorActionName));
    // Each known action switches on its own button and does not touch the others; clearing them is
    // the job of HideInDoorButton. An unknown action shows no button, though IndoorControl has
    // already been replaced.
    if (action == "Eat")
        SetActive(EatButton, true);
    else if (action == "Sleep")
        SetActive(SleepButton, true);
    else if (action == "Tennis")
        SetActive(HornButton, true);
    else if (action == "PitchMachine")
        SetActive(PitchMachineButton, true);
}

void ExploreUI::HideInDoorButton() {
    // All four are switched off without asking which one was showing. IndoorControl is kept on
    // purpose for InDoorAction, which hides the buttons first and calls the spot afterwards.
    SetActive(EatButton, false);
    SetActive(SleepButton, false);
    SetActive(HornButton, false);
    SetActive(PitchMachineButton, false);
}

void ExploreUI::ShowDriveButton() {
    SetActive(DriveCarButton, true);
}

void ExploreUI::HideDriveButton() {
    SetActive(DriveCarButton, false);
}

void ExploreUI::SetMountButton(bool _value) {
    SetActive(MountButton, _value);
}

void ExploreUI::SetVegBuyButton(bool _value, int _price, qb::Component* _veg) {
    // Scenes without a buy button leave here with nothing changed, veg included.
    qb::GameObject* button = BuyVegButton.Get();
    if (!button)
        return;
    button->SetActive(_value);
    // This label is also the source of the price when VegBuyClick runs, so it must hold a plain
    // whole number such as "25"; a currency sign or a unit added here would make every purchase be
    // refused.
    if (qb::Text* price = VegPricelbl.Get())
        price->text = std::to_string(_price);
    veg = _veg;
}

void ExploreUI::ShowVideoPanel() {
    SetActive(VideoPanel, true);
}

// ---- Leaving and pausing ----------------------------------------------------------------------

void ExploreUI::SaveQuests() {
    // The saver is searched for by type name at each call, and a scene that has none simply saves
    // nothing.
    if (qb::Component* saver = hud::FindByTypeName(hud::kQuestSaver))
        hud::CallOp(saver, hud::kQuestSave);
}

void ExploreUI::ReloadActiveScene() {
    qb::SceneManager& scenes = gameObject().engine().scenes();
    // The scene is loaded again by its own name; with no active scene the call does nothing.
    if (qb::Scene* active = scenes.activeScene())
        scenes.LoadScene(active->name());
}

void ExploreUI::Restart() {
    // Saving comes before the reload is requested, while the current scene's saver can still be
    // found. RestartGame differs only in leaving this step out.
    SaveQuests();
    ReloadActiveScene();
}

void ExploreUI::RestartGame() {
    ReloadActiveScene();
}

void ExploreUI::BackGameScene() {
    SaveQuests();
    // With an ad manager the target scene's name is handed over and nothing is loaded here, so the
    // scene change is left to ShowInterstitialAds. Without one the menu is loaded directly.
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->ShowInterstitialAds("GameScene");
    else
        gameObject().engine().scenes().LoadScene("GameScene");
}

void ExploreUI::ShowPauseAds() {
    // Only a draw of 0 goes on, so not every pause asks for an ad.
    if (qb::Random::Range(0, 2) != 0)
        return;
    MobileAdsManager* ads = MobileAdsManager::Instance();
    // An ad that is not ready is skipped, so pausing does not wait for one to load.
    if (ads && ads->IsInterstitialReady())
        ads->ShowInterstitialAds("");
}

void ExploreUI::ShowBannerAds() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->ShowBannerAds(7);
}

void ExploreUI::HideBannerAds() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->HideBannerAds();
}

// ---- Helpers ----------------------------------------------------------------------------------

void ExploreUI::SetActive(const qb::Ref<qb::GameObject>& go, bool on) {
    // Tolerates missing objects in one place, which is why the callers pass optional buttons and
    // panels without testing them first.
    if (qb::GameObject* g = go.Get())
        g->SetActive(on);
}

// clang-format off
QB_REFLECT(ExploreUI, qb::Component,
    QB_FIELD(coinText) QB_FIELD(playerIcon) QB_FIELD(playerLevel) QB_FIELD(healthSlider)
    QB_FIELD(LevelExpSlider) QB_FIELD(MainPanel) QB_FIELD(InControlPanel) QB_FIELD(RevivePanel)
    QB_FIELD(ReviveCoinPanel) QB_FIELD(NoEnoughCoinPanel) QB_FIELD(VideoPanel)
    QB_FIELD(HornButton) QB_FIELD(PitchMachineButton) QB_FIELD(EnterButton)
    QB_FIELD(DriveCarButton) QB_FIELD(EatButton) QB_FIELD(SleepButton) QB_FIELD(MountButton)
    QB_FIELD(BuyVegButton) QB_FIELD(backgroundClip) QB_FIELD(addCoinButton) QB_FIELD(adsButton)
    QB_FIELD(GiftObj) QB_FIELD(coinParticle) QB_FIELD(tasklbl) QB_FIELD(taskExplbl)
    QB_FIELD(levelUpTips) QB_FIELD(NoMountTips) QB_FIELD(VegPricelbl)
    QB_FIELD(player) QB_FIELD(videoRewardTag)
    // Called by other parts of the game
    QB_OP(UpdateData) QB_OP(AddCoins) QB_OP(ShowCoinParticle) QB_OP(ShowLevelUpTips)
    QB_OP(PlayerDeath) QB_OP(HideEnterButton) QB_OP(HideInDoorButton) QB_OP(ShowDriveButton)
    QB_OP(HideDriveButton) QB_OP(SetMountButton) QB_OP(ShowNoMountTips) QB_OP(UpdataCoinsLbl)
    // The HUD's own buttons
    QB_OP(ClickEnter) QB_OP(MountClick) QB_OP(InDoorAction) QB_OP(VegBuyClick)
    QB_OP(ShowJournal) QB_OP(ShowQusetDialogue) QB_OP(Restart) QB_OP(RestartGame)
    QB_OP(BackGameScene) QB_OP(ShowPauseAds) QB_OP(ShowBannerAds) QB_OP(HideBannerAds)
    QB_OP(ShowVideoPanel) QB_OP(ShowVideo) QB_OP(ShowReviveVideo) QB_OP(ReviveCoin)
    // Timer and ad-manager targets
    QB_OP(UpdateAdsButton) QB_OP(RewardAdClose) QB_OP(ShowRevivePanel));
// clang-format on
QB_STATICS(ExploreUI, QB_SFIELD(main));
