#pragma once
// Scenario script commands: the plain-text driver of headless runs and end-to-end tests.
//
// One command per line; '#' starts a comment; tokens are split on blanks, with "quoted
// strings" and (vectors, in, parentheses) kept whole. Modules register their own commands
// (input: stick, tap; ads: ads …) next to their code:
//
//   QB_SCRIPT_COMMAND(stick, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) { … return true;
//   }); QB_SCRIPT_EXPECT(slider, …)   // handles "expect slider PATH OP VALUE"
//
// A handler returns false with ctx.error set to say what went wrong; the driver then stops
// and reports the file, the line and that message.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class Engine;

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
    bool Fail(std::string message) {
        error = std::move(message);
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
    static void Register(std::string name, ScriptCommand fn);
    static const ScriptCommand* Find(std::string_view name);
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

#define QB_SCRIPT_COMMAND(NAME, FN)                                                                \
    static const bool QB_SCRIPT_CAT(qbScript_, __LINE__) =                                         \
        (::qb::ScriptCommands::Register(#NAME, FN), true)
#define QB_SCRIPT_EXPECT(KIND, FN)                                                                 \
    static const bool QB_SCRIPT_CAT(qbExpect_, __LINE__) =                                         \
        (::qb::ScriptCommands::RegisterExpect(#KIND, FN), true)
#define QB_SCRIPT_CAT_(a, b) a##b
#define QB_SCRIPT_CAT(a, b) QB_SCRIPT_CAT_(a, b)

} // namespace qb
