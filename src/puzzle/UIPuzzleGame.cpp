/*
 * Switches the panels and the engine's time scale around a puzzle, and advertises another game
 * once it is solved. GetLinkID runs at Start and fills LinkUrl, IconId and GameName; GameFinished
 * and DownLoad only read them, so they must be set by then. The link begins as the fallback and is
 * replaced together with icon and title, after the row has passed its checks.
 */
#include "puzzle/UIPuzzleGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "platform/ads/ConfigFile.h"
#include "platform/url/UrlOpener.h"
#include "puzzle/PuzzleKeys.h"
#include "puzzle/PuzzleRoutes.h"

#include <charconv>

namespace {

constexpr const char* kConfig = "config/puzzle_promotions";
/// Our catalogue page, for pictures without a promoted game.
constexpr const char* kFallbackPackage = "com.quillbark.catalogue";

/// The key's number when it is exactly "1".."30" (no signs, spaces or leading zeros).
int RowNumber(std::string_view key) {
    // Rejects "007" and "0" before parsing. "31" and "-5" parse as numbers and fall at the range
    // check below, while "5a" fails because parsing stops before the end of the key.
    if (key.empty() || key.size() > 2 || key[0] == '0')
        return -1;
    int n = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    if (ec != std::errc() || end != key.data() + key.size() || n < 1 || n > 30)
        return -1;
    return n;
}

} // namespace

int UIPuzzleGame::IconIndex(std::string_view key) {
    const int n = RowNumber(key);
    if (n < 1)
        return -1;
    if (n <= 20)
        return n - 1;
    // Row 21 breaks the n - 12 pattern, which would give it 9; it shares icon 16 with row 28. As
    // "1" to "20" map to 0 to 19, valid rows stay within 0..19.
    if (n == 21 || n == 28)
        return 16;
    return n - 12; // 22..27 → 10..15, 29 → 17, 30 → 18
}

std::string UIPuzzleGame::FallbackLink() {
    qb::Json cfg;
    // A static function has no gameObject() to ask, so the engine comes from Current(). Without an
    // engine or a usable configured id, the built-in package is used.
    if (qb::Engine* e = qb::Engine::Current())
        if (qb::ads::ReadConfigFile(*e, kConfig, cfg) && cfg.contains("fallback") &&
            cfg["fallback"].is_string()) {
            const std::string link = qb::UrlOpener::StoreLink(cfg["fallback"].get<std::string>());
            if (!link.empty())
                return link;
            qb::Log::Error("UIPuzzleGame: the fallback of " + std::string(kConfig) +
                           " is not a package id");
        }
    return qb::UrlOpener::StoreLink(kFallbackPackage);
}

void UIPuzzleGame::GetLinkID() {
    const std::string name = qb::Settings::GetString(PuzzleKeys::TextureName, "1");
    // Set first, so the early returns below leave the fallback link in place for DownLoad; IconId
    // and GameName then keep the values they had.
    LinkUrl = FallbackLink();
    const int icon = IconIndex(name);
    if (icon < 0)
        return;
    qb::Json cfg;
    if (!qb::ads::ReadConfigFile(gameObject().engine(), kConfig, cfg))
        return;
    // The loop has no break, so of two rows with the same key the later one wins. The pointer
    // refers into cfg and must not outlive it.
    const qb::Json* row = nullptr;
    if (cfg.contains("rows") && cfg["rows"].is_array())
        for (const qb::Json& r : cfg["rows"])
            if (r.is_object() && r.value("key", std::string()) == name)
                row = &r;
    const std::string link =
        row ? qb::UrlOpener::StoreLink(row->value("package", std::string())) : "";
    if (!row || link.empty() || !(*row)["title"].is_string()) {
        qb::Log::Error("UIPuzzleGame: " + std::string(kConfig) + " has no valid row \"" + name +
                       "\" (a title and a package id); promoting nothing");
        return;
    }
    IconId = icon;
    LinkUrl = link;
    GameName = (*row)["title"].get<std::string>();
}

void UIPuzzleGame::Show(qb::GameObject* go, bool on) {
    if (go)
        go->SetActive(on);
}

void UIPuzzleGame::PauseGame() {
    qb::Time::SetTimeScale(0);
    Show(PausePanel.Get(), true);
}

void UIPuzzleGame::ResumeGame() {
    qb::Time::SetTimeScale(1);
    Show(PausePanel.Get(), false);
}

void UIPuzzleGame::ResetGame() {
    qb::Time::SetTimeScale(1);
    if (PausePanel && PausePanel->activeSelf())
        PausePanel->SetActive(false);
    if (FailedPanel && FailedPanel->activeSelf())
        FailedPanel->SetActive(false);
}

// A peek ends the pause: time runs while the picture is shown, and HidePeek leaves the scale
// alone, so play simply goes on afterwards.
void UIPuzzleGame::ShowPeek() {
    qb::Time::SetTimeScale(1);
    Show(PausePanel.Get(), false);
    Show(PeekPanel.Get(), true);
}

void UIPuzzleGame::HidePeek() {
    Show(PeekPanel.Get(), false);
}

void UIPuzzleGame::ExitGame() {
    qb::Time::SetTimeScale(1);
    puzzle::LeaveThroughInterstitial("PuzzleMenu");
}

void UIPuzzleGame::DownLoad() {
    qb::UrlOpener::Open(LinkUrl);
}

void UIPuzzleGame::GameFailed() {
    Show(FailedPanel.Get(), true);
}

void UIPuzzleGame::GameFinished() {
    Show(SuccessPanel.Get(), true);
    if (qb::Image* icon = GameIconImage.Get()) {
        // The index comes from a fixed table while GameIcons is filled in the scene, so the two
        // can disagree: icon 19 needs 20 sprites. The sign is tested first, since a negative id
        // cast to size_t would become huge.
        if (IconId >= 0 && size_t(IconId) < GameIcons.size())
            icon->sprite = GameIcons[size_t(IconId)];
        else
            qb::Log::Warning("UIPuzzleGame: no promotion icon " + std::to_string(IconId) +
                             " in GameIcons (" + std::to_string(GameIcons.size()) + " icons)");
    }
    if (qb::Text* t = GameNameText.Get())
        t->text = GameName;
    if (qb::AudioSource* s = SoundSource.Get()) {
        s->clip = victoryClip;
        s->Play();
    }
    Show(FireWorks.Get(), true);
}

// clang-format off
QB_REFLECT(UIPuzzleGame, qb::Component,
    QB_FIELD(PausePanel)
    QB_FIELD(FailedPanel)
    QB_FIELD(SuccessPanel)
    QB_FIELD(PeekPanel)
    QB_FIELD(FireWorks)
    QB_FIELD(GameNameText)
    QB_FIELD(GameIconImage)
    QB_FIELD(MusicSource)
    QB_FIELD(SoundSource)
    QB_FIELD(victoryClip)
    QB_FIELD(GameIcons)
    QB_FIELD(LinkUrl)
    QB_FIELD(IconId)
    QB_FIELD(GameName)
    QB_OP(PauseGame)
    QB_OP(ResumeGame)
    QB_OP(ResetGame)
    QB_OP(ShowPeek)
    QB_OP(HidePeek)
    QB_OP(ExitGame)
    QB_OP(DownLoad)
    QB_OP(GameFinished)
    QB_OP(GameFailed)
    QB_OP(GetLinkID));
// clang-format on
