#pragma once
// The dog store: PlayerStore is the panel (coin label, the dog models in the display area,
// the two coin dialogues and the video offer), PlayerStoreItem one entry per dog (price,
// buy, select, the selected and lock marks).
//
// Dog state keys "StateDog_" + id: 0 or missing locked, 1 owned, 2 owned and selected (at
// most one dog). The chosen dog is "CurrentDog", written through PlayerPrefsKey::PlayerChange
// so that the skin switcher and the HUD portrait follow. Entries are siblings named "Item" +
// dog id; selecting finds the previously selected entry by that name. The video offer pays
// 50 coins by both protocols (tag "PlayerStoreRewardCoin").
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/ads/VideoAdNetwork.h"
#include "screens/common/CoinVideoOffer.h"

#include <string>
#include <vector>

namespace qb {
class GameObject;
class Text;
} // namespace qb

class PlayerStore : public qb::Component, public qb::ads::IVideoAdsListener {
public:
    /// The live store; entries reach it through this field.
    static qb::Ref<PlayerStore> main;

    // --- Fields, in the design's order ---------------------------------------------------------
    std::vector<qb::Ref<qb::GameObject>> dogs; ///< models by dog id; exactly one shows
    qb::Ref<qb::GameObject> VideoPanel;
    qb::Ref<qb::GameObject> NoEnoughCoinPanel;
    qb::Ref<qb::Text> coinText;            ///< may be missing
    qb::Ref<qb::GameObject> addCoinButton; ///< may be missing
    /// "PlayerStoreRewardCoin" while a video of the video network is pending, else "".
    std::string videoRewardTag;

    static constexpr int kVideoCoins = 50;
    static constexpr const char* kRewardTag = "PlayerStoreRewardCoin";

    /// Shows only dogs[_dogId].
    void SelectDogs(int _dogId);
    /// The video offer when a video is available, else the not-enough-coins message.
    void NoEnoughCoin();
    void HideVideoPanel();
    void ShowVideoPanel();
    void HideNoCoinPanel();
    void ShowVideo();
    void UpdataCoinsLbl();
    void RewardAdClose();

    void OnVideoAdsReady(const std::string&) override {}
    void OnVideoAdsDidError(const std::string&) override {}
    void OnVideoAdsDidStart(const std::string&) override {}
    void OnVideoAdsDidFinish(const std::string& placementId, qb::ads::ShowResult result) override;

    void Awake() override;
    void OnDestroy() override;

private:
    bool listening_ = false;
    CoinVideoOffer offer_;
};

class PlayerStoreItem : public qb::Component {
public:
    qb::Ref<qb::GameObject> SelectBtn;
    qb::Ref<qb::GameObject> UnlockBtn;
    qb::Ref<qb::GameObject> SelectSprite; ///< mark: this dog is selected
    qb::Ref<qb::GameObject> lockSprite;   ///< mark: this dog is locked
    qb::Ref<qb::Text> priceText;
    int dogId = 0;
    int dogCoins = 500;

    /// Shows the entry by its stored state.
    void UpdataUIState();
    /// Buys this dog (owned, not yet selected).
    void UnlockPlayer();
    /// Chooses this dog.
    void SelectPlayer();

    void OnEnable() override { UpdataUIState(); }

    static std::string StateKey(int dogId) { return "StateDog_" + std::to_string(dogId); }
};

/// Turns its object about the vertical axis (the store's display stand).
class ModelTurntable : public qb::Component {
public:
    float degreesPerSecond = 30;
    void Update() override;
};
