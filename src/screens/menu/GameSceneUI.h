#pragma once
// GameSceneUI: the main menu of the scene "GameScene" (GameSceneUI::main).
//
// Shows the coin total and a get-coins button, the music and sound settings (a slider and an
// on/off toggle each, written into the game's mixer in decibels), a paged strip of outdoor
// scenes with a price and a lock per page (buy with coins, play an unlocked one through
// "LoadScreen"), and the buttons to the scene selection, rating and sharing. It shows the
// cross-promotion window once per run (never on the very first launch), starts the bottom
// banner once that window is gone, and offers a video for 50 coins by both rewarded-video
// protocols: the video network's "video" placement paid from this screen's own finish
// callback (tag "GameSceneUIRewardCoin"), else the primary network's rewarded ad paid when the
// ad manager reports the reward earned.
//
// The page refresh ChangeCurrentPage is connected to the strip's centre callback, so arrows,
// page markers, price and play/buy follow the strip as it pages.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "platform/ads/VideoAdNetwork.h"
#include "screens/common/CoinVideoOffer.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {
class GameObject;
class Slider;
class Text;
class Toggle;
} // namespace qb

class UICenterOnChild;

class GameSceneUI : public qb::Component, public qb::ads::IVideoAdsListener {
public:
    /// The live main menu.
    static qb::Ref<GameSceneUI> main;

    // --- Fields, in the design's order (set in the scene unless noted) ------------------------
    qb::Ref<qb::Toggle> musicToggle;
    qb::Ref<qb::Toggle> soundToggle;
    qb::Ref<qb::Slider> musicSlider;                    ///< 0..1
    qb::Ref<qb::Slider> soundSlider;                    ///< 0..1
    std::vector<qb::Ref<qb::GameObject>> pageSelectObj; ///< one marker per page
    qb::Ref<UICenterOnChild> centerChild;               ///< the paged strip of scenes
    qb::Ref<qb::Text> coinText;                         ///< may be missing
    qb::Ref<qb::GameObject> addCoinButton;              ///< may be missing
    int maxPage = 5;                                    ///< pages, for the right arrow
    qb::Ref<qb::GameObject> leftBtn;
    qb::Ref<qb::GameObject> rightBtn;
    qb::Ref<qb::GameObject> playBtn;
    qb::Ref<qb::GameObject> unlockSceneBtn;
    std::vector<int> prices; ///< coins per scene index; 0 = free
    qb::Ref<qb::Text> priceText;
    qb::Ref<qb::GameObject> NoEnoughCoinPanel;
    qb::Ref<qb::GameObject> VideoPanel;
    std::shared_ptr<qb::AudioMixer> mixer;
    std::string musicMixerParameter;
    std::string soundMixerParameter;
    float maxAttenuation = 0;   ///< dB at level 1
    float minAttenuation = -80; ///< dB at level 0
    std::shared_ptr<qb::AudioClip> backgroundClip;
    std::vector<std::string> sceneNames; ///< scene name per scene index
    /// "GameSceneUIRewardCoin" while a video of the video network is pending, else "".
    std::string videoRewardTag;

    static constexpr int kVideoCoins = 50;
    static constexpr const char* kRewardTag = "GameSceneUIRewardCoin";

    // --- Bound to the menu's controls ------------------------------------------------------------
    void OnMusicValueChange(float value);
    void OnSoundValueChange(float value);
    void OnMusicToggleChange();
    void OnSoundToggleChange();
    /// Opens this game's store page ("market://details?id=" + the package identifier).
    void RateButtonClick();
    /// Opens the share dialog with the invitation text.
    void ShareButtonClick();
    /// Loads "SelectScene".
    void SelectScene();
    /// Plays the current page's scene through "LoadScreen".
    void PlayButtonClick();
    /// Buys the current page's scene (or offers a video / says there are not enough coins).
    void BuyButtonClick();
    void ShowBannerAds();
    void HideBannerAds();
    void ShowVideoPanel();
    /// Watches a video for 50 coins.
    void ShowVideo();
    /// Writes the stored coin total into coinText.
    void UpdataCoinsLbl();

    // --- Internal (registered for timers and tests) ------------------------------------------
    void UpdateAdsButton();
    /// Every free scene's unlock key becomes 1.
    void UpdateLockObj();
    /// Arrows, page marker, price and play/buy for page `_value`.
    void ChangeCurrentPage(int _value);
    void RewardAdClose();
    qb::Coroutine ShowBannerAds1();

    /// "OutDoorLock" + index.
    static std::string LockKey(int sceneIndex);
    static bool IsUnlocked(int sceneIndex);
    /// The share text's parts (the body carries this application's package identifier).
    static std::string ShareBody();

    // --- Video network listener ----------------------------------------------------------------
    void OnVideoAdsReady(const std::string&) override {}
    void OnVideoAdsDidError(const std::string&) override {}
    void OnVideoAdsDidStart(const std::string&) override {}
    void OnVideoAdsDidFinish(const std::string& placementId, qb::ads::ShowResult result) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void WriteMixer(const std::string& parameter, float value);
    int CurrentPage() const;
    bool listening_ = false;
    CoinVideoOffer offer_;
};
