/*
 * Keeps one flag for the run's session and logs its start.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Log.h"

bool Analytics::started_ = false;

void Analytics::StartSession(const std::string& apiKey) {
    if (started_)
        return;
    // The flag stays down, so a later call with a key still works.
    if (apiKey.empty()) {
        qb::Log::Warning("Analytics: no key for this product; no session started");
        return;
    }
    started_ = true;
    qb::Log::Info("Analytics: session started (key " + Masked(apiKey) + ")");
}

bool Analytics::SessionStarted() {
    return started_;
}

// "abcdefg" gives "abcd***"; four characters or fewer become all stars.
std::string Analytics::Masked(const std::string& apiKey) {
    if (apiKey.size() <= 4)
        return std::string(apiKey.size(), '*');
    return apiKey.substr(0, 4) + std::string(apiKey.size() - 4, '*');
}

void Analytics::ResetForNewRun() {
    started_ = false;
}
