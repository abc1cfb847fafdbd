/*
 * Keeps the registered script commands, set-up flags and expectation handlers in one shared set of
 * tables, and supplies the text handling around them. A line is split by Tokenize, which leaves
 * quotes on its tokens; ScriptUnquote later removes them and reads the escapes, and ScriptQuote is
 * its inverse. Check and Expect both go through Compare, which tries numbers first, then vectors,
 * then plain text. They keep two failures apart: a comparison that could not be made returns false
 * with mismatch clear, while one that was made and did not hold sets it.
 */
#include "engine/core/Script.h"

#include "engine/core/FieldTraits.h"

#include <cmath>
#include <map>

namespace qb {

namespace {
struct Tables {
    std::map<std::string, ScriptCommand, std::less<>> commands;
    std::map<std::string, bool, std::less<>> setup;
    std::map<std::string, ScriptCommand, std::less<>> expects;
};
// Filled by static initialisers, read-only afterwards.
Tables& T() {
    // Built on first use, because registrations run from static initialisers in other source
    // files, whose order across files is not fixed. A namespace-level table might not exist yet
    // when the first one arrives.
    static Tables t;
    return t;
}
} // namespace

void ScriptCommands::Register(std::string name, ScriptCommand fn, bool setup) {
    // The flag is stored before the next line moves the name away; swapped, it would be filed
    // under a moved-from string. Registering a name again replaces both entries.
    T().setup[name] = setup;
    T().commands[std::move(name)] = std::move(fn);
}

bool ScriptCommands::IsSetup(std::string_view name) {
    auto it = T().setup.find(name);
    return it != T().setup.end() && it->second;
}
void ScriptCommands::RegisterExpect(std::string kind, ScriptCommand fn) {
    T().expects[std::move(kind)] = std::move(fn);
}

const ScriptCommand* ScriptCommands::Find(std::string_view name) {
    auto it = T().commands.find(name);
    // The pointer leads into the map's node, so later registrations of other names leave it valid.
    return it == T().commands.end() ? nullptr : &it->second;
}

const ScriptCommand* ScriptCommands::FindExpect(std::string_view kind) {
    auto it = T().expects.find(kind);
    return it == T().expects.end() ? nullptr : &it->second;
}

bool ScriptCommands::Tokenize(std::string_view line, ScriptArgs& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment is recognised only where a token would start: `a#b` stays one token, while `a
        // #b` ends after `a`.
        if (c == '#')
            break;
        std::string tok;
        if (c == '"') {
            size_t end = i + 1;
            // An escape is stepped over as a pair, so \" does not close the string. A backslash at
            // the end of the line can carry `end` past the size, which the >= test below reports
            // as unclosed.
            while (end < line.size() && line[end] != '"')
                end += line[end] == '\\' ? 2 : 1;
            if (end >= line.size())
                return false;
            tok = std::string(line.substr(i, end - i + 1)); // keep quotes: values may be strings
            i = end + 1;
        } else if (c == '(' || c == '[') {
            const char close = c == '(' ? ')' : ']';
            // Stops at the first closing bracket, so brackets do not nest.
            size_t end = line.find(close, i + 1);
            if (end == std::string_view::npos)
                return false;
            tok = std::string(line.substr(i, end - i + 1));
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return true;
}

std::string ScriptQuote(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up (UTF-8 text) do not turn negative and pass for
        // control characters below 0x20; they are copied as they are.
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            // Two digits are written even for small values: byte 0x1f gives \x1f, from 1 and 15.
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string ScriptUnquote(std::string_view token) {
    // The size test keeps a lone quote, which is both front and back, from reaching the substr
    // below, where size minus 2 would wrap round.
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        return Unquote(token);
    const std::string_view s = token.substr(1, token.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[i + 1];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 't') {
            // Needs both hex digits inside the quotes. For \x41 the value is 4 * 16 + 1 = 65, 'A';
            // `i` moves by 2 here, by 1 below and by 1 in the loop, past the four characters.
            out += '\t';
        } else if (e == 'x' && i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 &&
                   HexDigit(s[i + 3]) >= 0) {
            out += char(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            i += 2;
        } else {
            out += '\\'; // not an escape: the backslash stays
            // Skips the extra step, so the character after the backslash is handled in the next
            // round as ordinary text.
            continue;
        }
        ++i;
    }
    return out;
}

static bool AsNumber(const std::string& s, double& v) {
    float f;
    if (!ParseFloat(s, f))
        return false;
    v = f;
    return true;
}

bool ScriptContext::Check(const std::string& what, const std::string& seen, const std::string& op,
                          const std::string& want) {
    bool ok = false;
    // Cleared first, so a flag left by an earlier check cannot make a Compare error look like a
    // mismatch.
    mismatch = false;
    if (!ScriptCommands::Compare(seen, op, want, ok, error))
        return false;
    return ok || Mismatch(what + " is " + seen + ", expected " + op + " " + Unquote(want));
}

bool ScriptContext::Expect(const std::string& what, const std::string& seen, const std::string& op,
                           const std::string& want) {
    bool ok = false;
    mismatch = false;
    if (!ScriptCommands::Compare(seen, op, want, ok, error))
        return false;
    return ok || Mismatch("expected " + what + " " + op + " " + want + ", seen " + seen);
}

bool ScriptCommands::Compare(const std::string& seenIn, const std::string& op,
                             const std::string& wantIn, bool& result, std::string& error) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    bool known = false;
    for (auto o : ops)
        known |= op == o;
    if (!known) {
        error = "unknown comparison '" + op + "' (use == != < <= > >=)";
        return false;
    }
    // The wanted value is written in the script (escapes read); the seen one comes from the game.
    const std::string seen = Unquote(seenIn), want = ScriptUnquote(wantIn);
    double a, b;
    if (AsNumber(seen, a) && AsNumber(want, b)) {
        // The tolerance grows with the wanted value: 1e-4 up to 1, but 0.2 for 2000, so 2000.15 ==
        // 2000 holds. <= and >= allow it too; < and > compare exactly.
        const double eps = 1e-4 * std::max(1.0, std::abs(b));
        if (op == "==")
            result = std::abs(a - b) <= eps;
        else if (op == "!=")
            result = std::abs(a - b) > eps;
        else if (op == "<")
            result = a < b;
        else if (op == "<=")
            result = a <= b + eps;
        else if (op == ">")
            result = a > b;
        else
            result = a >= b - eps;
        return true;
    }
    float va[4], vb[4];
    // Longest form first. The seen value must contain a parenthesis, otherwise it goes on to the
    // text comparison. The tolerance here is a fixed 1e-4 per component, not scaled by size.
    for (int n = 4; n >= 2; --n)
        if (ParseFloats(seen, va, n) && ParseFloats(want, vb, n) &&
            (seen.find('(') != std::string::npos)) {
            bool eq = true;
            for (int i = 0; i < n; ++i)
                eq = eq && std::abs(va[i] - vb[i]) <= 1e-4f;
            if (op == "==" || op == "!=") {
                result = (op == "==") == eq;
                return true;
            }
            error = "vectors compare only with == and !=";
            return false;
        }
    // Text is compared exactly, case included; ordering operators are refused with an error rather
    // than sorting alphabetically.
    if (op == "==")
        result = seen == want;
    else if (op == "!=")
        result = seen != want;
    else {
        error = "'" + seen + "' and '" + want + "' are not numbers; only == and != apply";
        return false;
    }
    return true;
}

} // namespace qb
