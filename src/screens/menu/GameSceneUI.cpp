// GameSceneUI: creation and scene start, the settings, the paged strip, buying and playing,
// the coin video, rating and sharing.
#include "screens/menu/GameSceneUI.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/CrossPromotion.h"
#include "platform/share/ShareDialog.h"
#include "platform/url/UrlOpener.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/common/CoinVideoOffer.h"
#include "screens/common/SceneLockMark.h"
#include "screens/scroll/UICenterOnChild.h"
#include "sound/AudioManager.h"

// Set in Awake, so it is empty until a menu has woken and then refers to the latest one to do so.
qb::Ref<GameSceneUI> GameSceneUI::main;

namespace {
constexpr int kLowerCentre = 7; // the bottom banner's anchor

// An unassigned reference is skipped, so callers can switch optional buttons and panels without
// checking them first.
void SetActive(const qb::Ref<qb::GameObject>& go, bool on) {
    if (qb::GameObject* g = go.Get())
        g->SetActive(on);
}
} // namespace

// ---- Lifecycle ---------------------------------------------------------------------------------

void GameSceneUI::Awake() {
    main = this;
    // The listeners are attached in Awake so that they are in place when Start moves the sliders
    // to the stored levels.
    if (qb::Slider* s = musicSlider.Get())
        s->onValueChanged.AddListener([this](float v) { OnMusicValueChange(v); });
    if (qb::Slider* s = soundSlider.Get())
        s->onValueChanged.AddListener([this](float v) { OnSoundValueChange(v); });
    if (qb::Toggle* t = musicToggle.Get())
        t->onValueChanged.AddListener([this](bool) { OnMusicToggleChange(); });
    if (qb::Toggle* t = soundToggle.Get())
        t->onValueChanged.AddListener([this](bool) { OnSoundToggleChange(); });
    if (UICenterOnChild* strip = centerChild.Get())
        strip->onCenterChildrenCallback = [this](int page) { ChangeCurrentPage(page); };
}

void GameSceneUI::Start() {
    // Has to come before ChangeCurrentPage at the end of Start, which reads the locks to choose
    // between the play and unlock buttons.
    UpdateLockObj();

    // Both levels are read before any control is touched, because moving a slider can run a
    // handler that writes the stored value.
    const float music = PlayerPrefsKey::MusicValue;
    const float sound = PlayerPrefsKey::SoundValue;
    if (qb::Slider* s = musicSlider.Get())
        s->SetValue(music);
    if (qb::Toggle* t = musicToggle.Get())
        t->SetIsOnWithoutNotify(music > 0);
    if (qb::Slider* s = soundSlider.Get())
        s->SetValue(sound);
    if (qb::Toggle* t = soundToggle.Get())
        t->SetIsOnWithoutNotify(sound > 0);
    // The mixer keeps its levels across scenes; a slider already at the stored level does not
    // report a change, so write both levels once here.
    WriteMixer(musicMixerParameter, music);
    WriteMixer(soundMixerParameter, sound);

    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlayBackGroundMusic(backgroundClip);
    else
        qb::Log::Warning("GameSceneUI: no AudioManager in this run; the menu plays no music");

    UpdataCoinsLbl();

    if (qb::Settings::GetInt("FirstLoadMore", 0) == 0) {
        qb::Settings::SetInt("FirstLoadMore", 1); // the very first launch shows no promotion
    } else if (auto* promo = qb::ads::CrossPromotion::Instance();
               promo && promo->IsPromotionLoaded() && !PlayerPrefsKey::isShowFullAds) {
        // Set before the window opens, so that a later menu start shows no second promotion while
        // the flag stands.
        PlayerPrefsKey::isShowFullAds = true;
        promo->ShowPromotionWindow(0);
    }

    // Checks once a second, because a video can become available or run out while the menu is
    // open. The method is given by name, so renaming it means changing this text too.
    if (addCoinButton)
        InvokeRepeating("UpdateAdsButton", 1, 1);
    StartCoroutine(ShowBannerAds1());
    qb::ads::AdPlatform::Of(gameObject().engine()).video().AddListener(this);
    // Lets OnDestroy remove the listener only if Start got as far as adding it.
    listening_ = true;

    // Sets up arrows, price and buttons for the starting page without waiting for the strip to
    // report one.
    ChangeCurrentPage(CurrentPage());
}

void GameSceneUI::OnDestroy() {
    qb::Engine& engine = gameObject().engine();
    if (listening_)
        qb::ads::AdPlatform::Of(engine).video().RemoveListener(this);
    listening_ = false;
    offer_.Drop(engine, this, &GameSceneUI::RewardAdClose);
}

// ---- Music and sound
// -----------------------------------------------------------------------------

void GameSceneUI::WriteMixer(const std::string& parameter, float value) {
    // Maps a level of 0 to 1 linearly onto the attenuation range: with a minimum of -80 and a
    // maximum of 0, a level of 0.25 gives -60. A missing mixer or an empty parameter name is
    // passed over silently.
    if (qb::AudioMixer* m = mixer.get(); m && !parameter.empty())
        if (!m->SetFloat(parameter, minAttenuation + (maxAttenuation - minAttenuation) * value))
            qb::Log::Warning("GameSceneUI: the mixer has no exposed parameter \"" + parameter +
                             "\"");
}

// Stores the level, then brings the toggle and mixer into line. The toggle is set without
// notifying, since its handler would store a full 1 or 0: a slider at 0.4 would jump to 1.
void GameSceneUI::OnMusicValueChange(float value) {
    PlayerPrefsKey::MusicValue = value;
    if (qb::Toggle* t = musicToggle.Get())
        t->SetIsOnWithoutNotify(float(PlayerPrefsKey::MusicValue) > 0);
    WriteMixer(musicMixerParameter, value);
}

// Follows the same path as the music level: anything above 0 shows the toggle as on, and exactly 0
// shows it as off.
void GameSceneUI::OnSoundValueChange(float value) {
    PlayerPrefsKey::SoundValue = value;
    if (qb::Toggle* t = soundToggle.Get())
        t->SetIsOnWithoutNotify(float(PlayerPrefsKey::SoundValue) > 0);
    WriteMixer(soundMixerParameter, value);
}

// Switching on goes to full level, not back to the earlier slider position. The mixer is not
// written here: moving the slider runs OnMusicValueChange, which does that. A missing toggle
// counts as off.
void GameSceneUI::OnMusicToggleChange() {
    const float v = musicToggle && musicToggle->isOn ? 1.0f : 0.0f;
    PlayerPrefsKey::MusicValue = v;
    if (qb::Slider* s = musicSlider.Get())
        s->SetValue(v);
}

// Relies on the sound slider's listener to reach the mixer, as the music toggle does with its own
// slider.
void GameSceneUI::OnSoundToggleChange() {
    const float v = soundToggle && soundToggle->isOn ? 1.0f : 0.0f;
    PlayerPrefsKey::SoundValue = v;
    if (qb::Slider* s = soundSlider.Get())
        s->SetValue(v);
}

// ---- Pages
// -----------------------------------------------------------------------------------------

std::string GameSceneUI::LockKey(int sceneIndex) {
    // Page 2 gives "OutDoorLock2". Purchases are stored under this key, so changing its text would
    // lock scenes that players have already bought.
    return "OutDoorLock" + std::to_string(sceneIndex);
}

bool GameSceneUI::IsUnlocked(int sceneIndex) {
    // A key that was never written reads as 0, so a scene starts out locked.
    return qb::Settings::GetInt(LockKey(sceneIndex), 0) != 0;
}

int GameSceneUI::CurrentPage() const {
    // Without a strip the menu acts as a single page, page 0.
    return centerChild ? centerChild->GetCurrentPageIndex() : 0;
}

// Opens the scenes priced at exactly 0 and then refreshes the lock marks. It never locks anything,
// so a scene once opened stays open even if its price is raised later.
void GameSceneUI::UpdateLockObj() {
    for (size_t i = 0; i < prices.size(); ++i)
        if (prices[i] == 0)
            qb::Settings::SetInt(LockKey(int(i)), 1);
    SceneLockMark::RefreshAll(gameObject().engine());
}

void GameSceneUI::ChangeCurrentPage(int _value) {
    // Both arrows go on first and are then taken away at the ends, so no state is left from the
    // previous page. With maxPage 3, page 2 hides the right arrow; with maxPage 1, page 0 hides
    // both.
    SetActive(leftBtn, true);
    SetActive(rightBtn, true);
    if (_value == 0)
        SetActive(leftBtn, false);
    if (_value >= maxPage - 1)
        SetActive(rightBtn, false);
    for (size_t i = 0; i < pageSelectObj.size(); ++i)
        SetActive(pageSelectObj[i], int(i) == _value);
    // By now the arrows and page marks are already updated; the price and the play and unlock
    // buttons keep their earlier state.
    if (_value < 0 || _value >= int(prices.size())) {
        qb::Log::Warning("GameSceneUI: page " + std::to_string(_value) + " has no price");
        return;
    }
    if (qb::Text* t = priceText.Get())
        t->text = std::to_string(prices[size_t(_value)]);
    const bool open = IsUnlocked(_value);
    SetActive(playBtn, open);
    SetActive(unlockSceneBtn, !open);
}

void GameSceneUI::PlayButtonClick() {
    const int i = CurrentPage();
    // Checked against sceneNames, a separate list from prices, so a page can have a price and
    // still name no scene.
    if (i < 0 || i >= int(sceneNames.size())) {
        qb::Log::Error("GameSceneUI: page " + std::to_string(i) + " names no scene");
        return;
    }
    // Stored before the load, because LoadScreen is opened in place of the chosen scene and the
    // choice would otherwise be lost.
    PlayerPrefsKey::_sceneToLoad = sceneNames[size_t(i)];
    gameObject().engine().scenes().LoadScene("LoadScreen");
}

void GameSceneUI::BuyButtonClick() {
    const int i = CurrentPage();
    if (i < 0 || i >= int(prices.size()))
        return;
    const int price = prices[size_t(i)];
    // Exactly the price is enough: 500 coins buy a scene that costs 500. With fewer, the player
    // gets the video panel or the message, and neither coins nor lock change.
    if (PlayerPrefsKey::GetGameCoins() < price) {
        if (CoinVideoOffer::Available()) {
            SetActive(VideoPanel, true);
        } else {
            SetActive(NoEnoughCoinPanel, true);
            HideBannerAds(); // the banner would cover the message
        }
        return;
    }
    // The balance was checked above, so the price can be taken in full. The label and the two
    // buttons are updated here because UpdateLockObj only deals with stored locks and their marks.
    PlayerPrefsKey::AddGameCoins(-price);
    UpdataCoinsLbl();
    qb::Settings::SetInt(LockKey(i), 1);
    SetActive(playBtn, true);
    SetActive(unlockSceneBtn, false);
    UpdateLockObj();
}

void GameSceneUI::SelectScene() {
    gameObject().engine().scenes().LoadScene("SelectScene");
}

// ---- Coins and ads
// ---------------------------------------------------------------------------------

void GameSceneUI::UpdataCoinsLbl() {
    if (qb::Text* t = coinText.Get())
        t->text = std::to_string(PlayerPrefsKey::GetGameCoins());
}

void GameSceneUI::UpdateAdsButton() {
    // Also hides the button again when no video is available.
    SetActive(addCoinButton, CoinVideoOffer::Available());
}

void GameSceneUI::ShowBannerAds() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->ShowBannerAds(kLowerCentre);
}

void GameSceneUI::HideBannerAds() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->HideBannerAds();
}

// Waits a second, then looks again every second while a promotion is showing, so the banner comes
// up only after it has closed. Without a promotion service the wait ends after the first second.
qb::Coroutine GameSceneUI::ShowBannerAds1() {
    co_await qb::WaitForSeconds{1};
    for (;;) {
        auto* promo = qb::ads::CrossPromotion::Instance();
        if (!promo || !promo->IsShowing())
            break;
        co_await qb::WaitForSeconds{1};
    }
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->ShowBannerAds(kLowerCentre);
}

void GameSceneUI::ShowVideoPanel() {
    SetActive(VideoPanel, true);
}

void GameSceneUI::ShowVideo() {
    // The outcome comes back later, through RewardAdClose or OnVideoAdsDidFinish, so no coins are
    // added here.
    offer_.Show(gameObject().engine(), this, &GameSceneUI::RewardAdClose, videoRewardTag,
                kRewardTag);
}

void GameSceneUI::RewardAdClose() {
    // Closing alone earns nothing: coins are added only when the offer answers true. They are
    // added before the label is refreshed, so that it shows the new balance.
    if (offer_.Closed(this, &GameSceneUI::RewardAdClose)) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

// The first argument is ignored; the result and the two reward tags decide whether this finish
// pays.
void GameSceneUI::OnVideoAdsDidFinish(const std::string&, qb::ads::ShowResult result) {
    if (CoinVideoOffer::FinishPays(result, videoRewardTag, kRewardTag)) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

// ---- Rate and share
// --------------------------------------------------------------------------------

void GameSceneUI::RateButtonClick() {
    // Built from the running application's own identifier, so the store page follows the package
    // name.
    qb::UrlOpener::Open(std::string(qb::UrlOpener::kStorePrefix) + qb::Application::identifier());
}

std::string GameSceneUI::ShareBody() {
    // The space before the full stop keeps it from being read as part of the link.
    return "I find a cool Simulation Game, the link is market://details?id=" +
           qb::Application::identifier() + " . Wish play with you. Come join me! ";
}

void GameSceneUI::ShareButtonClick() {
    qb::share::ShareDialog::Share(gameObject().engine(),
                                  {"Share to Friends", ShareBody(), "Share via..."});
}

// clang-format off
QB_REFLECT(GameSceneUI, qb::Component,
    QB_FIELD(musicToggle) QB_FIELD(soundToggle) QB_FIELD(musicSlider) QB_FIELD(soundSlider)
    QB_FIELD(pageSelectObj) QB_FIELD(centerChild) QB_FIELD(coinText) QB_FIELD(addCoinButton)
    QB_FIELD(maxPage) QB_FIELD(leftBtn) QB_FIELD(rightBtn) QB_FIELD(playBtn)
    QB_FIELD(unlockSceneBtn) QB_FIELD(prices) QB_FIELD(priceText) QB_FIELD(NoEnoughCoinPanel)
    QB_FIELD(VideoPanel) QB_FIELD(mixer) QB_FIELD(musicMixerParameter)
    QB_FIELD(soundMixerParameter) QB_FIELD(maxAttenuation) QB_FIELD(minAttenuation)
    QB_FIELD(backgroundClip) QB_FIELD(sceneNames) QB_FIELD(videoRewardTag)
    QB_OP(OnMusicValueChange) QB_OP(OnSoundValueChange) QB_OP(OnMusicToggleChange)
    QB_OP(OnSoundToggleChange) QB_OP(RateButtonClick) QB_OP(ShareButtonClick)
    QB_OP(SelectScene) QB_OP(PlayButtonClick) QB_OP(BuyButtonClick) QB_OP(ShowBannerAds)
    QB_OP(HideBannerAds) QB_OP(ShowVideoPanel) QB_OP(ShowVideo) QB_OP(UpdataCoinsLbl)
    QB_OP(UpdateAdsButton) QB_OP(UpdateLockObj) QB_OP(ChangeCurrentPage)
    QB_OP(RewardAdClose));
// clang-format on
QB_STATICS(GameSceneUI, QB_SFIELD(main));
