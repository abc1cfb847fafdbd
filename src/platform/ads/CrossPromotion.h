#pragma once
// The cross-promotion package: it downloads a promotion of the publisher's other games,
// reports whether it has loaded, and shows it in a window over the game.
//
// CrossPromotionService (one per engine, owned by AdPlatform) keeps the download and the
// window. CrossPromotion is the controller component a scene places; its live instance is
// what screens ask (CrossPromotion::Instance()). The first controller to wake starts the
// download; a promotion with no fill never loads.
//
// `hour` of ShowPromotionWindow: the window shows only if at least that many hours of local
// time have passed since it was last shown (0 = always); the instant is kept in the stored
// setting "CrossPromoLastShown" (minutes since 1970, local clock).
#include "engine/core/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace qb::ads {

/// One promoted game of the window.
struct PromoGame {
    std::string title;
    std::string storeId; ///< package id, opened as "market://details?id=" + storeId
};

class CrossPromotionService {
public:
    explicit CrossPromotionService(Engine& engine) : engine_(engine) {}
    /// Where the promotion's games are read from when the download starts ("crossPromotion"
    /// array of {"title", "storeId"}) unless SetGames gave them already.
    std::string configPath = "config/ads";
    void SetGames(std::vector<PromoGame> games) { games_ = std::move(games); }
    const std::vector<PromoGame>& games() const { return games_; }
    void SetFill(bool fill);
    void SetLatency(double seconds) { latency_ = seconds < 0 ? 0 : seconds; }
    /// Starts the download (once per run; later calls do nothing).
    void StartDownload();
    bool IsLoaded() const { return loaded_; }
    /// Shows the window; false if the promotion has not loaded, the window is already up,
    /// or it was shown less than `hour` hours ago.
    bool Show(int hour);
    bool IsShowing() const { return showing_; }
    /// Closes the window (its close button or a script) and runs the close hooks.
    void Close();
    /// Opens the store page of promoted game `index` through the URL opener.
    bool OpenGame(size_t index);
    /// Run when the window closes (main thread); the game records the closing time here.
    void AddCloseHook(std::function<void()> fn) { closeHooks_.push_back(std::move(fn)); }
    /// Runs when the window opens (the platform puts it on screen at once).
    std::function<void()> onShow;
    void Tick(double now);

private:
    void ReadGames();
    Engine& engine_;
    std::vector<PromoGame> games_;
    std::vector<std::function<void()>> closeHooks_;
    bool fill_ = true;
    bool started_ = false;
    bool loaded_ = false;
    bool showing_ = false;
    double latency_ = 2.0;
    double readyAt_ = 0;
    double now_ = 0;
};

/// The package's controller in a scene.
class CrossPromotion : public Component {
public:
    /// The live controller (the newest awake one that is not destroyed), or nullptr.
    static CrossPromotion* Instance();
    bool IsPromotionLoaded() const;
    void ShowPromotionWindow(int hour);
    bool IsShowing() const;
    void CloseWindow();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Ref<CrossPromotion> live_;
};

} // namespace qb::ads
