#pragma once
// SelectSceneUI: the scene-selection screen of "SelectScene".
//
// The player swipes through a level gallery of outdoor scenes; the screen shows the price
// and the lock of the item nearest to the centre (refreshed each frame when that item
// changes), buys it with coins or plays it through "LoadScreen", shows the dog's portrait,
// level, experience and coins, offers a video for 50 coins (tag "SelectUIRewardCoin", both
// protocols as on the main menu), and leads back to the main menu (through "LoadScreen") or
// to the puzzle menu (through an interstitial). The unlock keys "OutDoorLock" + index are
// the main menu's: a scene bought on one screen is open on the other.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/ads/VideoAdNetwork.h"
#include "screens/common/CoinVideoOffer.h"

#include <string>
#include <vector>

namespace qb {
class GameObject;
class Image;
class Slider;
class Text;
namespace gallery {
class LevelGallery;
}
} // namespace qb

class SelectSceneUI : public qb::Component, public qb::ads::IVideoAdsListener {
public:
    // --- Fields, in the design's order ------------------------------------------------------
    qb::Ref<qb::Image> playerIcon;                    ///< portrait of the current dog
    qb::Ref<qb::Text> playerLevel;                    ///< level number
    qb::Ref<qb::Slider> healthSlider;                 ///< always full here
    qb::Ref<qb::Slider> LevelExpSlider;               ///< experience fraction of the level
    qb::Ref<qb::gallery::LevelGallery> selectManager; ///< the gallery of scenes
    std::vector<std::string> sceneNames;
    qb::Ref<qb::GameObject> playBtn;
    qb::Ref<qb::GameObject> unlockSceneBtn;
    qb::Ref<qb::Text> priceText;
    std::vector<int> prices; ///< coins per item; 0 = free
    qb::Ref<qb::GameObject> NoEnoughCoinPanel;
    qb::Ref<qb::GameObject> VideoPanel;
    qb::Ref<qb::Text> coinText;            ///< may be missing
    qb::Ref<qb::GameObject> addCoinButton; ///< may be missing
    int currentPage = 0;                   ///< the item whose price and buttons show
    /// "SelectUIRewardCoin" while a video of the video network is pending, else "".
    std::string videoRewardTag;

    static constexpr int kVideoCoins = 50;
    static constexpr const char* kRewardTag = "SelectUIRewardCoin";

    // --- Bound to the screen's buttons -------------------------------------------------------
    void PlayButtonClick();
    void BuyButtonClick();
    /// Back to the main menu, always through "LoadScreen".
    void BackGameScene();
    /// To the puzzle menu through an interstitial.
    void PuzzleGameScene();
    void ShowVideoPanel();
    void ShowVideo();
    void UpdataCoinsLbl();

    // --- Internal ------------------------------------------------------------------------------
    void UpdateAdsButton();
    void UpdateLockObj();
    void RewardAdClose();

    void OnVideoAdsReady(const std::string&) override {}
    void OnVideoAdsDidError(const std::string&) override {}
    void OnVideoAdsDidStart(const std::string&) override {}
    void OnVideoAdsDidFinish(const std::string& placementId, qb::ads::ShowResult result) override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Price label and play/buy buttons for item `n` (the per-frame refresh's step 3).
    void ShowItem(int n);

private:
    int Nearest() const;
    bool listening_ = false;
    CoinVideoOffer offer_;
};
