/*
 * Checks links against one strict store-page form and hands the accepted ones to the system. Open
 * is the gate for the game's calls: it logs and refuses anything else before Application::OpenURL
 * sees it. SystemOpener supplies the platform half, a browser tab or an xdg-open process, and
 * repeats the check because it can be called without Open.
 */
#include "platform/url/UrlOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <cerrno>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves it to the program to declare this variable; it passes the game's environment on to
// the child.
extern char** environ;
#endif

namespace qb {

namespace {
// Plain ASCII ranges, so the result does not vary with the locale as isalpha can.
bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// Takes one segment per pass. "com.example.app" has three and passes, "app" has one and fails, and
// "com." fails on the empty segment after its dot. Characters such as '&' or '/' are rejected, so
// an id cannot add further parameters to the link.
bool UrlOpener::IsPackageId(std::string_view id) {
    if (id.empty() || id.size() > 255)
        return false;
    int segments = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = id.find('.', start);
        const std::string_view seg =
            id.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (seg.empty() || !Letter(seg.front()))
            return false;
        for (char c : seg)
            if (!Letter(c) && !Digit(c) && c != '_')
                return false;
        ++segments;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return segments >= 2;
}

bool UrlOpener::IsStoreLink(std::string_view url) {
    // The prefix test must come first: substr throws when its start lies beyond the end of a
    // shorter string.
    return url.starts_with(kStorePrefix) && IsPackageId(url.substr(kStorePrefix.size()));
}

std::string UrlOpener::StoreLink(std::string_view id) {
    return IsPackageId(id) ? std::string(kStorePrefix) + std::string(id) : std::string();
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsStoreLink(url)) {
        Log::Error("UrlOpener: refused '" + url + "' (only " + std::string(kStorePrefix) +
                   "<package id> is opened)");
        return false;
    }
    return Application::OpenURL(url);
}

bool UrlOpener::OpenStorePage(std::string_view packageId) {
    // Joined directly rather than through StoreLink, which would turn a bad id into an empty
    // string and lose it from the error log.
    return Open(std::string(kStorePrefix) + std::string(packageId));
}

#ifdef __EMSCRIPTEN__
std::function<bool(const std::string&)> UrlOpener::SystemOpener() {
    // The browser opens the link in a new tab with no access back to the game's page; the
    // link travels as a string argument, never as script text.
    return [](const std::string& url) {
        if (!IsStoreLink(url))
            return false;
        const int opened = EM_ASM_INT(
            {
                var w = window.open(UTF8ToString($0), '_blank');
                if (!w)
                    return 0; // a pop-up blocker said no
                w.opener = null;
                return 1;
            },
            url.c_str());
        if (!opened)
            Log::Warning("UrlOpener: the browser did not open the link (pop-ups blocked?)");
        return opened != 0;
    };
}
#else
std::function<bool(const std::string&)> UrlOpener::SystemOpener() {
    return [](const std::string& url) {
        if (!IsStoreLink(url))
            return false;
        std::string prog = "xdg-open";
        // posix_spawnp wants writable, null-terminated strings and a null pointer at the end of
        // the list, hence the local copies.
        std::string arg = url;
        char* argv[] = {prog.data(), arg.data(), nullptr};
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
        // The error number is returned directly, not left in errno. Success means only that the
        // process started, not that a page appeared.
        if (rc != 0) {
            Log::Warning(std::string("UrlOpener: could not start xdg-open: ") + std::strerror(rc));
            return false;
        }
        // Reap the opener in the background so it leaves no zombie.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return true;
    };
}
#endif

} // namespace qb
