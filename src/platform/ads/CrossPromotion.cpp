/*
 * Runs a promotion's download and window on the time passed to Tick, and gives scenes a component
 * that forwards to the engine's service. StartDownload sets a ready time, Tick turns that into the
 * loaded state, and Show and Close then move the window between shown and hidden. The gap between
 * shows is measured separately, in local clock minutes kept in Settings.
 */
#include "platform/ads/CrossPromotion.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/ConfigFile.h"
#include "platform/url/UrlOpener.h"

namespace qb::ads {

namespace {
constexpr const char* kLastShownKey = "CrossPromoLastShown";

// Counts in years that begin in March, so the leap day falls at a year's end. For 1 January 1970,
// y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and days is 584388 + 135080 - 719468 =
// 0.
int64_t LocalMinutes() {
    const LocalDateTime t = Application::LocalNow();
    // Days from the civil date (proleptic Gregorian), then minutes.
    int y = t.year - (t.month <= 2);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + int64_t(doe) - 719468;
    return days * 1440 + t.hour * 60 + t.minute;
}
} // namespace

// Losing fill unloads the promotion but leaves an open window alone; regaining it after the start
// waits the full latency again.
void CrossPromotionService::SetFill(bool fill) {
    fill_ = fill;
    if (!fill)
        loaded_ = false;
    else if (started_ && !loaded_)
        readyAt_ = now_ + latency_;
}

void CrossPromotionService::ReadGames() {
    Json config;
    if (!ReadConfigFile(engine_, configPath, config))
        return;
    auto list = config.find("crossPromotion");
    if (list == config.end() || !list->is_array()) {
        Log::Error(configPath + ": expected an array \"crossPromotion\"");
        return;
    }
    for (auto& row : *list) {
        PromoGame g;
        if (row.is_object()) {
            g.title = row.value("title", "");
            g.storeId = row.value("storeId", "");
        }
        if (g.title.empty() || !UrlOpener::IsPackageId(g.storeId)) {
            Log::Error(configPath +
                       ": crossPromotion entry skipped (needs a title and a package-id storeId)");
            continue;
        }
        games_.push_back(std::move(g));
    }
}

void CrossPromotionService::StartDownload() {
    if (started_)
        return;
    // Set before the read, so a failed read is not repeated by later calls.
    started_ = true;
    if (games_.empty())
        ReadGames();
    readyAt_ = now_ + latency_;
}

bool CrossPromotionService::Show(int hour) {
    if (!loaded_ || showing_)
        return false;
    const int64_t now = LocalMinutes();
    if (hour > 0 && Settings::HasKey(kLastShownKey)) {
        const int64_t last = Settings::GetInt(kLastShownKey, 0);
        // With hour 3 the gap is 180 minutes: a show 179 minutes after the last is refused, one at
        // 180 is allowed.
        if (now - last < int64_t(hour) * 60)
            return false;
    }
    Settings::SetInt(kLastShownKey, int(now));
    showing_ = true;
    Log::Info("CrossPromotion: window shown");
    if (onShow)
        onShow();
    return true;
}

void CrossPromotionService::Close() {
    if (!showing_)
        return;
    // Cleared before the hooks run, so a hook sees the window as closed and a nested Close returns
    // at once.
    showing_ = false;
    Log::Info("CrossPromotion: window closed");
    for (auto& hook : closeHooks_)
        hook();
}

bool CrossPromotionService::OpenGame(size_t index) {
    if (index >= games_.size())
        return false;
    return UrlOpener::OpenStorePage(games_[index].storeId);
}

void CrossPromotionService::Tick(double now) {
    now_ = now;
    if (started_ && fill_ && !loaded_ && now >= readyAt_) {
        loaded_ = true;
        Log::Info("CrossPromotion: promotion loaded");
    }
}

CrossPromotion* CrossPromotion::Instance() {
    return live_.Get();
}

bool CrossPromotion::IsPromotionLoaded() const {
    return AdPlatform::Of(gameObject().engine()).promotion().IsLoaded();
}

void CrossPromotion::ShowPromotionWindow(int hour) {
    AdPlatform::Of(gameObject().engine()).promotion().Show(hour);
}

bool CrossPromotion::IsShowing() const {
    return AdPlatform::Of(gameObject().engine()).promotion().IsShowing();
}

void CrossPromotion::CloseWindow() {
    AdPlatform::Of(gameObject().engine()).promotion().Close();
}

void CrossPromotion::Awake() {
    live_ = this;
    AdPlatform::Of(gameObject().engine()).promotion().StartDownload();
}

void CrossPromotion::OnDestroy() {
    // A newer controller may have replaced live_ in its Awake; destroying the older one must not
    // clear it.
    if (live_.Get() == this)
        live_.Reset();
}

QB_REFLECT(CrossPromotion, qb::Component, QB_OP(ShowPromotionWindow) QB_OP(CloseWindow));

} // namespace qb::ads
