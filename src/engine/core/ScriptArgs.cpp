/*
 * Reads a command's arguments through one cursor that moves forward as they are taken. The typed
 * reads go through Text, which takes the next token by way of Next and unquotes it, so a number or
 * an operator may also be written in quotes. Failures are reported through the context's Fail,
 * which returns false, so a handler can chain its reads with || and finish with End to refuse
 * leftovers.
 */
#include "engine/core/ScriptArgs.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/ScriptTargets.h"

#include <charconv>

namespace qb {

// The context and the arguments are held by reference and must outlive the reader. `first` skips
// leading arguments that the caller has already dealt with.
ScriptArgReader::ScriptArgReader(ScriptContext& ctx, const ScriptArgs& args, std::string usage,
                                 size_t first)
    : ctx_(ctx), args_(args), usage_(std::move(usage)), next_(first) {}

const std::string& ScriptArgReader::Peek() const {
    // Static, so the returned reference stays valid when no argument is left.
    static const std::string kNone;
    return next_ < args_.size() ? args_[next_] : kNone;
}

// No error is set when the word differs, so a handler can try several optional words in turn.
bool ScriptArgReader::Accept(std::string_view word) {
    if (next_ < args_.size() && Unquote(args_[next_]) == word) {
        ++next_;
        return true;
    }
    return false;
}

bool ScriptArgReader::Usage() {
    return ctx_.Fail("usage: " + usage_);
}

bool ScriptArgReader::Bad(const std::string& message) {
    return ctx_.Fail(message + " (usage: " + usage_ + ")");
}

bool ScriptArgReader::Next(std::string& out) {
    if (next_ >= args_.size())
        return Usage();
    out = args_[next_++];
    return true;
}

bool ScriptArgReader::Raw(std::string& out) {
    return Next(out);
}

bool ScriptArgReader::Text(std::string& out) {
    if (!Next(out))
        return false;
    out = ScriptUnquote(out);
    return true;
}

bool ScriptArgReader::Int(int& out) {
    std::string s;
    if (!Text(s))
        return false;
    return ParseInt(s, out) || Bad("'" + s + "' is not a whole number");
}

bool ScriptArgReader::UInt64(uint64_t& out) {
    std::string s;
    if (!Text(s))
        return false;
    // The whole token must be consumed, so `12x` is refused, as are a minus sign and a value too
    // large for 64 bits. `out` may already hold the 12 when `12x` fails; use it only after a true
    // return.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || r.ec != std::errc{} || r.ptr != s.data() + s.size())
        return Bad("'" + s + "' is not a whole number from 0 to 18446744073709551615");
    return true;
}

bool ScriptArgReader::Float(float& out) {
    std::string s;
    if (!Text(s))
        return false;
    return ParseFloat(s, out) || Bad("'" + s + "' is not a number");
}

bool ScriptArgReader::Bool(bool& out) {
    std::string s;
    if (!Text(s))
        return false;
    // Exact lower-case spellings; `True` is refused.
    if (s == "true" || s == "on" || s == "1")
        out = true;
    else if (s == "false" || s == "off" || s == "0")
        out = false;
    else
        return Bad("'" + s + "' is not true, false, on or off");
    return true;
}

bool ScriptArgReader::Point(Vec3& out) {
    std::string s;
    if (!Text(s))
        return false;
    float f[3];
    if (!ParseFloats(s, f, 3))
        return Bad("cannot read the point '" + s + "' (write (x, y, z))");
    // Assigned after the three numbers have parsed, so a bad point leaves `out` untouched.
    out = {f[0], f[1], f[2]};
    return true;
}

bool ScriptArgReader::Op(std::string& out) {
    if (!Text(out))
        return false;
    // These are the operators Compare accepts; testing them here reports a bad one together with
    // the command's usage.
    for (const char* op : {"==", "!=", "<", "<=", ">", ">="})
        if (out == op)
            return true;
    return Bad("unknown comparison '" + out + "' (use == != < <= > >=)");
}

bool ScriptArgReader::Object(GameObject*& out) {
    std::string path;
    if (!Text(path))
        return false;
    std::string error;
    out = ResolveObject(ctx_.engine, path, error);
    // The resolver's own message is passed on without the usage. Fail also clears the mismatch
    // flag, so an object that is not found counts as an error, not as an expectation that does not
    // hold.
    return out || ctx_.Fail(error);
}

bool ScriptArgReader::End() {
    return next_ >= args_.size() || Usage();
}

} // namespace qb
