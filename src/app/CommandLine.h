#pragma once
// The command line of quillbark, checked before anything starts: a bad value is a clear
// message and exit code 2, never a run that misbehaves (a negative frame count used to run
// for ever, a folder named by --prefs used to be made).
#include <cstdint>
#include <iosfwd>
#include <string>

namespace qb {

struct CommandLine {
    bool headless = false;
    std::string scenario;
    uint64_t seed = 1;
    std::string prefs; ///< stored-settings file, "memory", or empty for the default
    int frames = -1;   ///< -1: until the window closes (or ten seconds headless)
    std::string scene;
    std::string screenshot;
    int width = 1280, height = 720;
    bool verbose = false; ///< every log line on the console, not only warnings and errors
    std::string audioOut; ///< WAV file that receives everything the mixer plays
    bool stats = false;   ///< print the frame-time report at exit
    std::string record;   ///< write a scenario of every input of this run

    static constexpr int kMinSize = 64;    ///< smallest window side, pixels
    static constexpr int kMaxSize = 16384; ///< largest window side, pixels
};

/// Parses argv into `o`. Returns -1 when the game should run, else the exit code: 0 after
/// --help (printed to `out`), 2 for a bad command line (the reason printed to `err`).
int ParseCommandLine(int argc, const char* const* argv, CommandLine& o, std::ostream& out,
                     std::ostream& err);

} // namespace qb
