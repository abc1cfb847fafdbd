#pragma once
// Scenario script commands: the plain-text driver of headless runs and end-to-end tests.
//
// One command per line; '#' starts a comment; tokens are split on blanks, with "quoted
// strings" and (vectors, in, parentheses) kept whole. Inside quotes a backslash escapes:
// \" \\ \n \r \t \xNN (ScriptQuote writes any string so, ScriptUnquote reads it back). Modules
// register their own commands (input: stick, tap; ads: ads …) next to their code:
//
//   QB_SCRIPT_COMMAND(stick, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) { … return true;
//   }); QB_SCRIPT_EXPECT(slider, …)   // handles "expect slider PATH OP VALUE"
//
// A handler returns false with ctx.error set to say what went wrong; the driver then stops
// and reports the file, the line and that message. An expectation that read its value and
// found it different reports through Check/Expect/Mismatch, so that "expect not …" can tell
// "it does not hold" (a pass) from a usage error or a missing object (still a failure).
// Read arguments with ScriptArgReader (engine/core/ScriptArgs.h): one reader for paths in
// quotes, numbers and words, with no exceptions and a clear message for each bad argument.
//
// Set-up commands (QB_SCRIPT_SETUP_COMMAND: seed, prefs) run before the game starts; any
// other command starts it first. Every command is listed in docs/scenarios.md.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class Engine;
class LogCapture;

using ScriptArgs = std::vector<std::string>;

struct ScriptContext {
    Engine& engine;
    std::string file;
    int line = 0;
    std::string error;
    /// Lines printed by `print` and friends (also written to stdout by the driver).
    std::vector<std::string> output;
    /// Frames the driver runs before the next command (a command may ask for some, as
    /// `wait` does, or `release`, which presses in one frame and releases in the next).
    int framesToRun = 0;
    /// Commands that need a frame between two steps queue the second step here; it runs
    /// after those frames, before the next line.
    std::vector<std::function<bool(ScriptContext&)>> afterFrames;
    /// Every log line since the script started (for "expect log"); set by the driver.
    LogCapture* log = nullptr;
    /// The game has been started (the first command that is not a set-up command did it).
    bool gameStarted = false;
    /// Set when the last failure was a value that did not match (see Mismatch).
    bool mismatch = false;
    bool Fail(std::string message) {
        error = std::move(message);
        mismatch = false;
        return false;
    }
    /// An expectation read its value and it is not the one expected.
    bool Mismatch(std::string message) {
        error = std::move(message);
        mismatch = true;
        return false;
    }
    /// Compares `seen` with `want` by `op` (ScriptCommands::Compare); on a mismatch fails
    /// with "WHAT is SEEN, expected OP WANT".
    bool Check(const std::string& what, const std::string& seen, const std::string& op,
               const std::string& want);
    /// The same; the mismatch reads "expected WHAT OP WANT, seen SEEN".
    bool Expect(const std::string& what, const std::string& seen, const std::string& op,
                const std::string& want);
};

using ScriptCommand = std::function<bool(ScriptContext&, const ScriptArgs&)>;

struct ScriptCommands {
    /// `setup` commands run before the game starts (seed, prefs-file); others start it.
    static void Register(std::string name, ScriptCommand fn, bool setup = false);
    static const ScriptCommand* Find(std::string_view name);
    static bool IsSetup(std::string_view name);
    /// "expect KIND …" handlers; args start after KIND.
    static void RegisterExpect(std::string kind, ScriptCommand fn);
    static const ScriptCommand* FindExpect(std::string_view kind);
    /// Splits a line into tokens (see above). Returns false on an unclosed quote or bracket.
    static bool Tokenize(std::string_view line, ScriptArgs& out);
    /// Compares two values as numbers, vectors (within 1e-4), booleans or strings.
    /// op is one of == != < <= > >=. Returns false with `error` for a bad operator.
    static bool Compare(const std::string& seen, const std::string& op, const std::string& want,
                        bool& result, std::string& error);
};

/// Any string as one quoted token that ScriptUnquote reads back byte for byte (quotes,
/// backslashes and control bytes escaped).
std::string ScriptQuote(std::string_view text);
/// A token without its quotes, escapes read; an unquoted token as it stands. An unknown
/// escape keeps its backslash, so a path like "C:\dir" reads as written.
std::string ScriptUnquote(std::string_view token);

#define QB_SCRIPT_COMMAND(NAME, ...)                                                               \
    static const bool QB_SCRIPT_CAT(qbScript_, __LINE__) =                                         \
        (::qb::ScriptCommands::Register(#NAME, __VA_ARGS__), true)
#define QB_SCRIPT_SETUP_COMMAND(NAME, ...)                                                         \
    static const bool QB_SCRIPT_CAT(qbScriptSetup_, __LINE__) =                                    \
        (::qb::ScriptCommands::Register(#NAME, __VA_ARGS__, true), true)
#define QB_SCRIPT_EXPECT(KIND, ...)                                                                \
    static const bool QB_SCRIPT_CAT(qbExpect_, __LINE__) =                                         \
        (::qb::ScriptCommands::RegisterExpect(#KIND, __VA_ARGS__), true)
#define QB_SCRIPT_CAT_(a, b) a##b
#define QB_SCRIPT_CAT(a, b) QB_SCRIPT_CAT_(a, b)

} // namespace qb
