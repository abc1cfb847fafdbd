/*
 * Supplies the non-template half of field reading: thin wrappers over the JSON library, number and
 * quote parsing, the colour reader, and object paths for references. Text for a colour goes
 * through Unquote, then FromText, which tries hex digits and falls back to ParseFloats. The JSON
 * side checks a value's kind before converting it and leaves through LoadContext::Fail, which
 * throws, so code after a Fail can rely on the check having passed.
 */
#include "engine/core/FieldTraits.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/ShortestFloat.h"
#include "engine/core/StrCat.h"

#include <cmath>
#include <cstdlib>

namespace qb {

namespace json {
bool IsNull(const Json& j) {
    return j.is_null();
}
bool IsBool(const Json& j) {
    return j.is_boolean();
}
bool IsInteger(const Json& j) {
    return j.is_number_integer();
}
bool IsNumber(const Json& j) {
    return j.is_number();
}
bool IsString(const Json& j) {
    return j.is_string();
}
bool IsArray(const Json& j) {
    return j.is_array();
}
bool IsObject(const Json& j) {
    return j.is_object();
}
// The library's own size() counts a number or string as 1, so the kind is tested first.
size_t Size(const Json& j) {
    return j.is_array() || j.is_object() ? j.size() : 0;
}
const Json& At(const Json& j, size_t i) {
    return j[i];
}
// The getters below expect the matching Is... test to have passed: on a kind it cannot convert,
// get throws the library's type error, which carries no content location.
bool Bool(const Json& j) {
    return j.get<bool>();
}
int64_t Int(const Json& j) {
    return j.get<int64_t>();
}
uint64_t UInt(const Json& j) {
    return j.get<uint64_t>();
}
float Float(const Json& j) {
    return j.get<float>();
}
double Double(const Json& j) {
    return j.get<double>();
}
std::string String(const Json& j) {
    return j.get<std::string>();
}
} // namespace json

std::string FormatFloat(float v) {
    // Shortest text that reads back to the same float ("35", "0.5", "12200", "1e+20").
    return ShortestText(v);
}

// Copies the view because strtof needs a terminating zero. The whole text must be used up, so
// "1.5x" fails, and "1e50" fails because it overflows to infinity. `out` may be overwritten even
// when the result is false.
bool ParseFloat(std::string_view s, float& out) {
    std::string t(s);
    if (t.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    return end == t.c_str() + t.size() && std::isfinite(out);
}

bool ParseInt(std::string_view s, int& out) {
    // from_chars does not accept a leading plus sign.
    if (s.starts_with('+'))
        s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && !s.empty();
}

// Brackets and commas become spaces, so "(1, 2, 3)" and "1 2 3" read alike. Exactly n numbers must
// be found; on failure `out` may already hold some of them.
bool ParseFloats(std::string_view s, float* out, int n) {
    std::string t;
    for (char c : s)
        t += (c == '(' || c == ')' || c == ',' || c == '[' || c == ']') ? ' ' : c;
    int count = 0;
    const char* p = t.c_str();
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // Either no number starts here, or one more than n was found; stopping now keeps the write
        // below inside `out`.
        if (end == p || count == n)
            return false;
        out[count++] = v;
        p = end;
    }
    return count == n;
}

// Strips one matching pair of quotes; a lone quote or a mixed pair stays, and escapes are not
// interpreted.
std::string Unquote(std::string_view s) {
    if (s.size() >= 2 &&
        ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

static int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool FieldTraits<Color>::FromText(Color& v, std::string_view s) {
    // Two digits per channel after the '#': "#ff8000" gives 1, 128/255 (about 0.502) and 0, with
    // alpha left at 1. `v` is assigned once the digits have passed, so a bad one leaves it
    // unchanged.
    if (s.starts_with('#') && (s.size() == 7 || s.size() == 9)) {
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            int hi = Hex(s[1 + 2 * i]), lo = Hex(s[2 + 2 * i]);
            if (hi < 0 || lo < 0)
                return false;
            ch[i] = float(hi * 16 + lo) / 255.0f;
        }
        v = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    float f[4];
    if (ParseFloats(s, f, 4)) {
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    // The attempt at four numbers may have left values in `f`, but a successful read of three
    // replaces the ones used here.
    if (ParseFloats(s, f, 3)) {
        v = {f[0], f[1], f[2], 1};
        return true;
    }
    return false;
}

void FieldTraits<Color>::FromJson(Color& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        if (!FromText(v, j.get<std::string>()))
            c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return;
    }
    // This size check also keeps the loop below within the four entries of `ch`.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        c.Fail("expected a colour [r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\"");
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            c.Fail("expected a colour [r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\"");
        ch[i] = j[i].get<float>();
    }
    v = {ch[0], ch[1], ch[2], ch[3]};
}

// Writes alpha even when it is 1; FromString can read the result back, since ParseFloats ignores
// the brackets and commas.
std::string FieldTraits<Color>::ToString(const Color& v) {
    return StrCat("(", FormatFloat(v.r), ", ", FormatFloat(v.g), ", ", FormatFloat(v.b), ", ",
                  FormatFloat(v.a), ")");
}

bool FieldTraits<Color>::FromString(Color& v, std::string_view s, const PathResolver&) {
    return FromText(v, Unquote(s));
}

// Does not return null: a missing resolver and an unknown path both throw. The message uses
// c.where, so a deferred caller must restore that first, as the Ref reader does.
GameObject* ResolveRefPath(LoadContext& c, const std::string& path) {
    GameObject* go = c.resolve ? c.resolve(path) : nullptr;
    if (!go)
        c.Fail("no object at path '" + path + "' in this file");
    return go;
}

// Walks up from the object, putting each parent's name in front: C under B under root A gives
// "A/B/C". `go` must not be null.
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* t = go->transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

} // namespace qb
