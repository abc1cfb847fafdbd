/*
 * Turns argv into a CommandLine through CLI11 and tells the caller whether to go on. Options are
 * bound to fields of `o`, so one that is not given leaves its field at the value it came with.
 * Paths that will be written go through FileInExistingFolder, whose answer is a message; CLI11
 * treats a non-empty one as a parse error. Such an error, like a number out of range, ends in the
 * catch blocks as exit code 2.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>

namespace qb {

namespace {

namespace fs = std::filesystem;

/// A file that may not exist yet, in a folder that must: nothing is created for it.
std::string FileInExistingFolder(const std::string& path) {
    if (path.empty())
        return "an empty path";
    // With an error code, is_directory answers false for a path it cannot examine instead of
    // throwing.
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return "'" + path + "' is a folder, not a file";
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as `out.wav` has an empty parent and is accepted, as it lands in the
    // current folder; `shots/out.png` needs `shots` to exist.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return "the folder '" + folder.string() + "' does not exist";
    return {};
}

} // namespace

int ParseCommandLine(int argc, const char* const* argv, CommandLine& o, std::ostream& out,
                     std::ostream& err) {
    CLI::App cli{"Quillbark: a dog's life in a small town"};
    cli.add_flag("--headless", o.headless, "run without a window");
    cli.add_option("--scenario", o.scenario, "drive the game from a scenario script")
        ->check(CLI::ExistingFile);
    cli.add_option("--seed", o.seed, "seed of the random generator");
    // The word `memory` skips the path check and reaches `o.prefs` unchanged.
    cli.add_option("--prefs", o.prefs, "stored-settings file, or 'memory' for a throw-away store")
        ->check(CLI::Validator(
            [](std::string& p) { return p == "memory" ? std::string() : FileInExistingFolder(p); },
            "FILE|memory"));
    // Checks run only on values that are given, so the field's default of -1 stands although
    // `--frames -1` is refused.
    cli.add_option("--frames", o.frames, "stop after this many frames (at least 1)")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    cli.add_option("--record", o.record,
                   "write a scenario of every input of this run, which replays it exactly")
        ->check(CLI::Validator([](std::string& p) { return FileInExistingFolder(p); }, "FILE"));
    cli.add_flag("--stats", o.stats,
                 "print frame times, the slowest frames, scene loads, settings writes and "
                 "peak memory at exit");
    cli.add_option("--scene", o.scene, "start in this scene instead of the start-up screen");
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame to this file")
        ->check(CLI::Validator([](std::string& p) { return FileInExistingFolder(p); }, "FILE"));
    cli.add_option("--width", o.width, "window width in pixels")
        ->check(CLI::Range(CommandLine::kMinSize, CommandLine::kMaxSize));
    cli.add_option("--height", o.height, "window height in pixels")
        ->check(CLI::Range(CommandLine::kMinSize, CommandLine::kMaxSize));
    cli.add_flag("--verbose", o.verbose,
                 "print every log line (the console shows warnings and errors by default)");
    cli.add_option("--audio-out", o.audioOut,
                   "write everything the mixer plays to this WAV file (works headless)")
        ->check(CLI::Validator([](std::string& p) { return FileInExistingFolder(p); }, "FILE"));
    // CLI11 reports --help by throwing too, and CallForHelp derives from ParseError: it must be
    // caught first, or asking for help would return 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "quillbark: " << e.what() << "\n"
            << "Run with --help for the options.\n";
        return 2;
    }
    return -1;
}

} // namespace qb
