#pragma once
// What the game asks of the page around it (index.html and page.js): URL parameters, the
// viewport and its safe area, the stored-settings folder on IndexedDB, status lines.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace qb::web {

struct Size {
    int width = 1280, height = 720;
};

/// The value of ?name=… in the page's address ("" when absent).
std::string UrlParameter(const char* name);
/// Letters, digits, '-' and '_', 1 to 64 of them (names that may become file names).
bool IsPlainName(const std::string& s);
/// The page's visible size in CSS pixels.
Size ViewportSize();
/// The part of a width × height pixel screen clear of notches and rounded corners, in the
/// engine's screen coordinates (origin bottom-left).
Rect SafeArea(int width, int height);

/// The GPU the browser draws WebGL with, as the browser names it ("" when it does not say).
std::string GpuName();
/// True for a GL that rasterises on the CPU (SwiftShader, llvmpipe and the like).
bool IsSoftwareGl(const std::string& gpuName);

/// The browser says its main pointer is a finger (a coarse primary pointer, or touch points
/// and no pointer that can hover): a phone or tablet rather than a desktop.
bool TouchFirst();

/// "subject\ntext" to the browser's share sheet, else to the clipboard; false if neither.
bool ShareOrCopy(const std::string& subjectAndText);

/// Mounts IndexedDB at `folder`, reads it in, then calls qb_web_storage_ready(app, error).
void MountStorage(const std::string& folder, void* app);
/// Copies the data folder to IndexedDB (queued behind a copy in flight).
void RequestStorageSync();

/// One line a test driver waits for, and the page's title.
void ReportScenario(const std::string& name, bool passed, const std::string& error, int64_t frames);
void ShowRunning();
void ShowStopped();
void ShowError(const std::string& message);

} // namespace qb::web
