#pragma once
// ScriptArgReader: the one way scenario commands read their arguments.
//
// Arguments are read front to back. Each read either fills its output and returns true, or
// sets the context's error and returns false: "usage: …" when an argument is missing or
// left over, "'x' is not a whole number (usage: …)" when one does not parse. Nothing throws,
// whatever the script holds; the driver adds the file and line to the message.
//
//   ScriptArgReader r(ctx, a, "place PATH (x, y, z)");
//   GameObject* go; Vec3 p;
//   if (!r.Object(go) || !r.Point(p) || !r.End()) return false;
#include "engine/core/Math.h"
#include "engine/core/Script.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

class GameObject;

class ScriptArgReader {
public:
    ScriptArgReader(ScriptContext& ctx, const ScriptArgs& args, std::string usage,
                    size_t first = 0);

    /// Arguments not read yet.
    size_t left() const { return next_ < args_.size() ? args_.size() - next_ : 0; }
    /// The next argument as written (quotes kept), or "" when there is none. Reads nothing.
    const std::string& Peek() const;
    /// True, and the argument is consumed, when the next one is `word` (unquoted).
    bool Accept(std::string_view word);

    /// The next argument as written, quotes kept (values compared as strings keep them).
    bool Raw(std::string& out);
    /// The next argument without its quotes.
    bool Text(std::string& out);
    bool Int(int& out);
    bool UInt64(uint64_t& out);
    /// A finite number.
    bool Float(float& out);
    /// true|false, on|off, 1|0.
    bool Bool(bool& out);
    /// A point written (x, y, z).
    bool Point(Vec3& out);
    /// One of the comparison operators == != < <= > >=.
    bool Op(std::string& out);
    /// An object: a path from a loaded scene's root ("Canvas/Panel", in quotes when it has
    /// blanks: "Wolf Den"), "@Type" (the object of the first active component of that type)
    /// or "@Type.field" (the object a reference field points at).
    bool Object(GameObject*& out);

    /// Fails with the usage when arguments are left over.
    bool End();
    /// Fails with the usage.
    bool Usage();
    /// Fails with "MESSAGE (usage: …)".
    bool Bad(const std::string& message);

private:
    bool Next(std::string& out);

    ScriptContext& ctx_;
    const ScriptArgs& args_;
    std::string usage_;
    size_t next_;
};

} // namespace qb
