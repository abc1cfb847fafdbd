#pragma once
// Analytics: the game's one analytics session, recorded locally. We talk to no server;
// the session start is written to the log with the key masked.
#include <string>

class Analytics {
public:
    /// Starts the run's session with a product key. A second start in one run is ignored.
    static void StartSession(const std::string& apiKey);
    static bool SessionStarted();
    /// The key shown in logs: its first four characters, the rest hidden.
    static std::string Masked(const std::string& apiKey);
    static void ResetForNewRun();

private:
    static bool started_;
};
