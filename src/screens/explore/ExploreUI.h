#pragma once
// ExploreUI: the on-screen layer of every exploration scene (ExploreUI::main). The dog and
// the world reach it through GameHud (hud/GameHud.h), which it implements.
//
// Shows the dog's portrait, level, health, experience and the coin total; owns the context
// buttons that appear when the dog stands at something usable (attraction, vehicle, sled,
// indoor spot, vegetable); runs the death-and-revive dialogue, the watch-a-video-for-coins
// offer, the coin-reward burst with its caption, the level-up banner, the quest buttons and
// the way back to the menu. Coins, level, experience and health are not kept here: they
// live in PlayerPrefsKey and in Player.
//
// Sections of the implementation:
//   ExploreUI.cpp         creation, scene start, displays, context buttons, leaving, reflection
//   ExploreUIRewards.cpp  rewarded videos (both protocols), death and revive, coin burst
//   ExploreUIActions.cpp  buttons that act on the dog and on the world (mount, indoor, buy)
//
// Rewarded videos. The HUD shows the video network's "video" placement itself, with
// `videoRewardTag` saying what the pending video pays ("ExploreUIRewardCoin": 50 coins,
// "Revive": a revive), and pays in its own finish callback on Skipped or Finished. Failing
// that it shows the primary network's rewarded ad and pays from RewardAdClose when the ad
// manager reports the reward earned.
//
// Components of the world that the HUD hands over to (attractions, indoor spots, vegetables,
// quest saving, the quest journal and giver) are reached through HudByName.h by their class
// and operation names, so the HUD needs no header of theirs.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "hud/GameHud.h"
#include "platform/ads/VideoAdNetwork.h"

#include <memory>
#include <string>

namespace qb {
class GameObject;
class Image;
class ParticleSystem;
class Slider;
class Text;
} // namespace qb

class PlayerMoveController;

class ExploreUI : public qb::Component, public GameHud, public qb::ads::IVideoAdsListener {
public:
    /// The HUD of the running scene; replaced by each newly created HUD.
    static qb::Ref<ExploreUI> main;

    // --- Fields, in the design's order ("content" = set in the HUD's resource) ------------------
    qb::Ref<qb::Component> EnterControl;  ///< the attraction (ThemeEnterControl) whose Enter shows
    qb::Ref<qb::Component> IndoorControl; ///< the indoor spot (InDoorControl) whose button shows
    qb::Ref<qb::Text> coinText;           ///< content, may be missing: coin total
    qb::Ref<qb::Image> playerIcon;        ///< content: portrait of the current dog
    qb::Ref<qb::Text> playerLevel;        ///< content: level number
    qb::Ref<qb::Slider> healthSlider;     ///< content: health fraction 0..1
    qb::Ref<qb::Slider> LevelExpSlider;   ///< content: experience fraction of the level 0..1
    qb::Ref<qb::GameObject> MainPanel;    ///< content: main HUD panel
    qb::Ref<qb::GameObject> InControlPanel;    ///< content: hidden while an attraction/action plays
    qb::Ref<qb::GameObject> RevivePanel;       ///< content: revive by watching a video
    qb::Ref<qb::GameObject> ReviveCoinPanel;   ///< content: revive for coins
    qb::Ref<qb::GameObject> NoEnoughCoinPanel; ///< content: not enough coins
    qb::Ref<qb::GameObject> VideoPanel;        ///< content: watch a video to get coins
    qb::Ref<qb::GameObject> HornButton;        ///< content, may be missing: "Tennis" spot
    qb::Ref<qb::GameObject> PitchMachineButton;    ///< content, may be missing: "PitchMachine" spot
    qb::Ref<qb::GameObject> EnterButton;           ///< content: Enter an attraction
    qb::Ref<qb::GameObject> DriveCarButton;        ///< content: Drive
    qb::Ref<qb::GameObject> EatButton;             ///< content, may be missing: "Eat" spot
    qb::Ref<qb::GameObject> SleepButton;           ///< content, may be missing: "Sleep" spot
    qb::Ref<qb::GameObject> MountButton;           ///< content: mount/dismount the sled
    qb::Ref<qb::GameObject> BuyVegButton;          ///< content, may be missing: buy a vegetable
    std::shared_ptr<qb::AudioClip> backgroundClip; ///< content: the scene's music
    qb::Ref<qb::GameObject> addCoinButton;         ///< content, may be missing: get coins
    qb::Ref<qb::GameObject> adsButton;             ///< content: first-time video offer
    qb::Ref<qb::GameObject> GiftObj;               ///< content: gift icon beside addCoinButton
    qb::Ref<qb::ParticleSystem> coinParticle;      ///< content: coin burst of a reward
    qb::Ref<qb::Text> tasklbl;                     ///< content: reward caption
    qb::Ref<qb::Text> taskExplbl;                  ///< content: experience caption ("+50Exp")
    qb::Ref<qb::GameObject> levelUpTips;           ///< content: level-up banner
    qb::Ref<qb::GameObject> NoMountTips;  ///< content: vegetable tapped without a mounted sled
    qb::Ref<qb::Text> VegPricelbl;        ///< price of the offered vegetable (read back on buying)
    qb::Ref<PlayerMoveController> player; ///< the dog's controller (player loader, or looked up)
    qb::Ref<qb::Component> veg;           ///< the vegetable (VegetableItem) offered for purchase
    qb::Ref<qb::Component> questJour;     ///< the player's quest journal
    qb::Ref<qb::Component> questGiver;    ///< the scene's quest giver
    /// What the pending video-network video pays: "ExploreUIRewardCoin", "Revive" or "".
    std::string videoRewardTag;

    static constexpr int kRevivePrice = 60;       ///< coins
    static constexpr int kVideoCoins = 50;        ///< coins paid by a watched video
    static constexpr float kRevivePanelDelay = 2; ///< seconds from death to the revive offer
    static constexpr float kTipsSeconds = 2;      ///< level-up banner and no-mount hint

    // --- Called by other parts of the game
    // ---------------------------------------------------------
    /// "Level" writes currentValue as a number into playerLevel; "Health" and "LevelExp" set
    /// their slider to currentValue / maxValue; any other name does nothing.
    void UpdateData(const std::string& dataName, float currentValue, float maxValue) override;
    /// Adds a signed amount of coins and shows the new total.
    void AddCoins(int _value) override;
    /// Reward burst: coins, caption, experience; hides itself after 2 s (caption after 3 s).
    void ShowCoinParticle(int _coin, int _exp, const std::string& _tips) override;
    void ShowLevelUpTips() override;
    /// The dog died: 2 s later the revive offer opens.
    void PlayerDeath() override;
    /// An attraction's Enter button (`control` is its ThemeEnterControl).
    void ShowEnterButton(qb::Component* control) override;
    void HideEnterButton() override;
    /// Shows the button of an indoor spot by its ActionName (`control` is its InDoorControl).
    void ShowIndoorButton(qb::Component* control) override;
    void HideInDoorButton() override;
    void ShowDriveButton() override;
    void HideDriveButton() override;
    void SetMountButton(bool _value) override;
    void ShowNoMountTips() override;
    /// Shows or hides the buy button with `_price` for `_veg` (a VegetableItem, or null).
    void SetVegBuyButton(bool _value, int _price, qb::Component* _veg) override;
    qb::GameObject* ControlPanel() override { return InControlPanel.Get(); }
    /// The dog's controller for the mount and indoor buttons (sets `player`).
    void SetPlayer(qb::Component* move) override;
    void SetQuestLinks(qb::Component* journal, qb::Component* giver) override;
    /// Writes the stored coin total into coinText (when there is one).
    void UpdataCoinsLbl();

    // --- Bound to the HUD's own buttons
    // ---------------------------------------------------------------
    void ClickEnter();
    void MountClick();
    void InDoorAction(int ActionType);
    void VegBuyClick();
    void ShowJournal();
    void ShowQusetDialogue();
    void Restart();
    void RestartGame();
    void BackGameScene();
    void ShowPauseAds();
    void ShowBannerAds();
    void HideBannerAds();
    void ShowVideoPanel();
    void ShowVideo();
    void ShowReviveVideo();
    void ReviveCoin();

    // --- Timer and ad-manager targets
    // -----------------------------------------------------------------
    /// Shows the get-coins buttons while a video can be offered (every 1 s).
    void UpdateAdsButton();
    /// The primary network's rewarded ad closed: pays 50 coins if the reward was earned.
    void RewardAdClose();
    /// Opens the revive offer: by video when one is ready, else for coins.
    void ShowRevivePanel();

    // --- Video network listener
    // ------------------------------------------------------------------------
    void OnVideoAdsReady(const std::string&) override {}
    void OnVideoAdsDidError(const std::string&) override {}
    void OnVideoAdsDidStart(const std::string&) override {}
    void OnVideoAdsDidFinish(const std::string& placementId, qb::ads::ShowResult result) override;

    // --- Lifecycle
    // --------------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Either network can offer a video now (the rule of the ad-button refresh).
    static bool IsVideoAvailable();

private:
    /// Revives the scene's Player and closes the video revive offer.
    void Revive();
    /// The dog's controller: `player`, else the scene's (remembered).
    PlayerMoveController* FindPlayerMove();
    static void SetActive(const qb::Ref<qb::GameObject>& go, bool on);
    void SaveQuests();
    void ReloadActiveScene();
    qb::Coroutine HideCoinParticle();
    qb::Coroutine HideAfter(qb::Ref<qb::GameObject> go, float seconds);

    bool listening_ = false;        ///< registered with the video network
    bool rewardSubscribed_ = false; ///< RewardAdClose is in the ad manager's RewardAdClosed
};
