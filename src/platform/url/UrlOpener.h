#pragma once
// UrlOpener: the one way the game opens a link outside itself — store pages only.
//
// Accepted: "market://details?id=" followed by a package id (two or more dot-separated
// segments, each a letter followed by letters, digits or underscores; at most 255
// characters). Anything else is refused with an error in the log and never reaches the
// system. Accepted links go to Application::OpenURL, which logs them and hands them to the
// front end's opener (desktop: SystemOpener below; headless: none, logged only).
#include <functional>
#include <string>
#include <string_view>

namespace qb {

struct UrlOpener {
    static constexpr std::string_view kStorePrefix = "market://details?id=";

    static bool IsPackageId(std::string_view id);
    static bool IsStoreLink(std::string_view url);
    /// "market://details?id=" + id, or "" if `id` is not a package id.
    static std::string StoreLink(std::string_view id);
    /// Opens a store link; false if refused or no opener took it.
    static bool Open(const std::string& url);
    /// Opens the store page of a package id (same rules).
    static bool OpenStorePage(std::string_view packageId);

    /// An opener for ApplicationState::openUrl that starts the desktop's "xdg-open" with the
    /// link as its only argument (no shell, nothing of the link is interpreted), without
    /// waiting for it; in the browser build, a new tab. Re-checks the link, so it is safe to
    /// install on its own.
    static std::function<bool(const std::string&)> SystemOpener();
};

} // namespace qb
