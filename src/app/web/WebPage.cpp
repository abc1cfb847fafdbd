/*
 * Carries the game's requests to the browser page and the page's answers back, through JavaScript
 * embedded with EM_JS and EM_ASM. Some calls ask the browser directly (address, viewport, GPU,
 * pointer, sharing); storage, scenario results and status go to functions on Module, which the
 * page must have installed before they are called. Strings going out are decoded from their
 * pointer during the call, while strings coming in are heap copies that the C++ side frees. No
 * state is held here.
 */
#include "app/web/WebPage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <emscripten.h>

namespace qb::web {

// Strings cross from the page as malloc'ed UTF-8, freed here.
EM_JS(char*, qb_url_parameter, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v == null) // absent (loose equality: clang-format splits the strict one)
        return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

std::string UrlParameter(const char* name) {
    char* p = qb_url_parameter(name);
    // An absent parameter allocates nothing. One present without a value arrives as an allocated
    // empty string, so callers see "" in both cases.
    if (!p)
        return "";
    std::string s(p);
    std::free(p);
    return s;
}

bool IsPlainName(const std::string& s) {
    if (s.empty())
        return true; // absent
    if (s.size() > 64)
        return false;
    // Spelled-out ASCII ranges don't depend on the locale, and they reject '.', '/' and every byte
    // of a non-ASCII character. A name that passes stays a single path component when a caller
    // builds a file name from it.
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

Size ViewportSize() {
    Size s;
    // At least 1 in each direction, so a page without area never yields a zero-sized screen.
    s.width = EM_ASM_INT({ return Math.max(1, Math.round(window.innerWidth)); });
    s.height = EM_ASM_INT({ return Math.max(1, Math.round(window.innerHeight)); });
    return s;
}

// env(safe-area-inset-*) in drawable pixels: left, top, right, bottom into out[0..3].
EM_JS(void, qb_safe_insets, (int* out), {
    var r = Module.qbSafeInsets ? Module.qbSafeInsets() : [ 0, 0, 0, 0 ];
    var c = Module.canvas;
    var k = c && c.clientWidth > 0 ? c.width / c.clientWidth : 1;
    for (var i = 0; i < 4; ++i)
        HEAP32[(out >> 2) + i] = Math.round(r[i] * k);
});

Rect SafeArea(int width, int height) {
    int insets[4] = {0, 0, 0, 0};
    // The script writes four 32-bit ints straight into this array, so its size and element type
    // must match the loop there.
    qb_safe_insets(insets);
    // Each inset is held to half the screen, so two opposite ones can't make the area negative.
    // Insets of 40, 0, 40 and 20 on 1000 × 500 give x 40, y 20, 920 × 480; y takes the bottom
    // inset because the origin is bottom-left.
    const float l = float(std::clamp(insets[0], 0, width / 2)),
                t = float(std::clamp(insets[1], 0, height / 2)),
                r = float(std::clamp(insets[2], 0, width / 2)),
                b = float(std::clamp(insets[3], 0, height / 2));
    return {l, b, float(width) - l - r, float(height) - t - b};
}

// The unmasked renderer name, from a throwaway WebGL 2 context (the game's own is not made yet).
EM_JS(char*, qb_gpu_name, (), {
    var name = "";
    try {
        // Without WebGL 2 this is null, and the checks below pass that along to an empty name.
        var gl = document.createElement('canvas').getContext('webgl2');
        var ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
        name = ext  ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL))
               : gl ? String(gl.getParameter(gl.RENDERER))
                    : "";
        // Browsers limit how many contexts may be live, so this one is given up at once instead of
        // waiting for garbage collection.
        var lose = gl && gl.getExtension('WEBGL_lose_context');
        if (lose)
            lose.loseContext();
    } catch (e) {
    }
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});

std::string GpuName() {
    char* p = qb_gpu_name();
    std::string s(p ? p : "");
    std::free(p);
    return s;
}

bool IsSoftwareGl(const std::string& gpuName) {
    std::string n = gpuName;
    // Lower-cased to match the list below. The unsigned char parameter matters: tolower is
    // undefined for negative values.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"swiftshader", "llvmpipe", "softpipe", "software"})
        if (n.find(soft) != std::string::npos)
            return true;
    // An empty name ends here too, so an unknown GPU counts as hardware.
    return false;
}

bool TouchFirst() {
    return EM_ASM_INT({
               var m = function(q) {
                   // Without matchMedia the result is falsy, and touch points alone then decide. A
                   // laptop with a touch screen and a trackpad reports hover, so it isn't
                   // touch-first.
                   return window.matchMedia && window.matchMedia(q).matches;
               };
               return m('(pointer: coarse)') ||
                      (navigator.maxTouchPoints > 0 && !m('(any-hover: hover)'));
           }) != 0;
}

// The share sheet: the Web Share API where the browser has it (phones), else the clipboard.
// Both want a recent tap, which the share button just was. Returns 1 if one was asked.
EM_JS(int, qb_share, (const char* what), {
    var t = UTF8ToString(what);
    var nl = t.indexOf('\n');
    var title = nl >= 0 ? t.slice(0, nl) : "";
    var body = nl >= 0 ? t.slice(nl + 1) : t;
    var copy = function() {
        if (!navigator.clipboard || !navigator.clipboard.writeText)
            return false;
        // Only the body is copied, not the title. The write finishes later, so a refusal reaches
        // the console and not the caller.
        navigator.clipboard.writeText(body).catch(
            function(e) { console.warn('quillbark: the clipboard refused the text: ' + e); });
        return true;
    };
    if (navigator.share) {
        navigator.share({title : title, text : body}).catch(function(e) {
            // AbortError means the player closed the sheet, which must not overwrite the
            // clipboard; any other failure falls back to copying.
            if (e && e.name != 'AbortError')
                copy();
        });
        return 1;
    }
    return copy() ? 1 : 0;
});

// The first newline splits title from body; text without one is all body. True means that a share
// or copy was requested, not that it succeeded.
bool ShareOrCopy(const std::string& subjectAndText) {
    return qb_share(subjectAndText.c_str()) != 0;
}

// The app pointer crosses as a plain number and returns through qb_web_storage_ready, so the
// object must still be alive then.
void MountStorage(const std::string& folder, void* app) {
    EM_ASM({ Module.qbMountStorage(UTF8ToString($0), $1); }, folder.c_str(), app);
}

void RequestStorageSync() {
    EM_ASM({ Module.qbSync(); });
}

void ReportScenario(const std::string& name, bool passed, const std::string& error,
                    int64_t frames) {
    // The frame count is narrowed to int so that it reaches the script as an ordinary number.
    EM_ASM({ Module.qbScenarioDone(UTF8ToString($0), $1, UTF8ToString($2), $3); }, name.c_str(),
           passed ? 1 : 0, error.c_str(), int(frames));
}

// The status calls share one page function: a state word, plus a message for 'error'.
void ShowRunning() {
    EM_ASM({ Module.qbStatus('running'); });
}

void ShowStopped() {
    EM_ASM({ Module.qbStatus('stopped'); });
}

void ShowError(const std::string& message) {
    EM_ASM({ Module.qbStatus('error', UTF8ToString($0)); }, message.c_str());
}

} // namespace qb::web
