#pragma once
// FieldTraits<T>: how a reflected field of type T is read from content JSON, printed, and
// parsed from text (scenario scripts, the inspector). Specialise for new field types.
//
// FromJson throws ContentError with the JSON location; the loader turns that into one
// clear message and builds nothing. FromString returns false on text it cannot read.
//
// Json is only declared here: field readers use the few calls of qb::json below, and the
// sources that walk whole documents include engine/core/Json.h for the parser itself.
#include "engine/core/Math.h"
#include "engine/core/NameId.h"
#include "engine/core/Ref.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace qb {

using Json = nlohmann::json;
class GameObject;
class Component;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    Ref,
    Asset,
    List,
    Enum,
    Other
};

/// A content error: where (JSON pointer) and what was expected.
struct ContentError : std::runtime_error {
    std::string where;
    ContentError(std::string w, const std::string& what)
        : std::runtime_error(what), where(std::move(w)) {}
};

/// Finds objects by path; scenario scripts resolve against the loaded scenes, content
/// files against the file's own objects.
using PathResolver = std::function<GameObject*(std::string_view path)>;

/// State of one content file being built. Field readers use `where` for messages and
/// `Defer` for references that can only be resolved once the whole file is built.
struct LoadContext {
    std::string where; ///< JSON pointer of the value being read
    PathResolver resolve;
    std::vector<std::function<void()>> deferred;
    std::string file;
    /// A deferred fix-up may point into a list being read. Reading the same list again (two
    /// override keys naming one object) reallocates it, so every read of a list holds a
    /// token that the next read of that list revokes; a fix-up runs only while all the
    /// tokens of the lists it was made in still hold.
    std::vector<std::shared_ptr<bool>> liveLists;
    std::unordered_map<const void*, std::shared_ptr<bool>> listTokens;
    void Defer(std::function<void()> fn) {
        if (liveLists.empty()) {
            deferred.push_back(std::move(fn));
            return;
        }
        deferred.push_back([lists = liveLists, fn = std::move(fn)] {
            for (auto& live : lists)
                if (!*live)
                    return;
            fn();
        });
    }
    /// Call before (re)filling the list at `list`, and EndList after.
    void BeginList(const void* list) {
        auto& token = listTokens[list];
        if (token)
            *token = false;
        token = std::make_shared<bool>(true);
        liveLists.push_back(token);
    }
    void EndList() { liveLists.pop_back(); }
    [[noreturn]] void Fail(const std::string& expected) const {
        throw ContentError(where, expected);
    }
};

std::string FormatFloat(float v);
bool ParseFloat(std::string_view s, float& out);
bool ParseInt(std::string_view s, int& out);
/// Parses "(x, y, z)" or "x y z" or "x,y,z" into n floats.
bool ParseFloats(std::string_view s, float* out, int n);
std::string Unquote(std::string_view s);

/// What a field reader asks of a JSON value (defined beside the parser, in FieldTraits.cpp).
namespace json {
bool IsNull(const Json& j);
bool IsBool(const Json& j);
/// A whole number (signed or unsigned).
bool IsInteger(const Json& j);
bool IsNumber(const Json& j);
bool IsString(const Json& j);
bool IsArray(const Json& j);
bool IsObject(const Json& j);
/// Elements of an array or members of an object; 0 for anything else.
size_t Size(const Json& j);
/// Element i of an array (i < Size).
const Json& At(const Json& j, size_t i);
bool Bool(const Json& j);
int64_t Int(const Json& j);
uint64_t UInt(const Json& j);
float Float(const Json& j);
double Double(const Json& j);
std::string String(const Json& j);
/// An integer value converted to T, as the parser's own conversion does.
template <class T> T IntegerAs(const Json& j) {
    if constexpr (std::is_unsigned_v<T>)
        return static_cast<T>(UInt(j));
    else
        return static_cast<T>(Int(j));
}
} // namespace json

template <class T, class Enable = void> struct FieldTraits {
    static_assert(sizeof(T) == 0, "no FieldTraits for this field type: add a specialisation");
};

template <> struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void FromJson(bool& v, const Json& j, LoadContext& c) {
        if (!json::IsBool(j))
            c.Fail("expected true or false");
        v = json::Bool(j);
    }
    static std::string ToString(bool v) { return v ? "true" : "false"; }
    static bool FromString(bool& v, std::string_view s, const PathResolver&) {
        if (s == "true" || s == "1")
            v = true;
        else if (s == "false" || s == "0")
            v = false;
        else
            return false;
        return true;
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void FromJson(T& v, const Json& j, LoadContext& c) {
        if (!json::IsInteger(j))
            c.Fail("expected a whole number");
        v = json::IntegerAs<T>(j);
    }
    static std::string ToString(T v) { return std::to_string(v); }
    static bool FromString(T& v, std::string_view s, const PathResolver&) {
        s = s.substr(s.starts_with('+') ? 1 : 0);
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return r.ec == std::errc{} && r.ptr == s.data() + s.size();
    }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void FromJson(T& v, const Json& j, LoadContext& c) {
        if (!json::IsNumber(j))
            c.Fail("expected a number");
        if constexpr (std::is_same_v<T, float>)
            v = json::Float(j);
        else
            v = T(json::Double(j));
    }
    static std::string ToString(T v) { return FormatFloat(float(v)); }
    static bool FromString(T& v, std::string_view s, const PathResolver&) {
        float f;
        if (!ParseFloat(s, f))
            return false;
        v = T(f);
        return true;
    }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    using U = std::underlying_type_t<T>;
    static void FromJson(T& v, const Json& j, LoadContext& c) {
        if (!json::IsInteger(j))
            c.Fail("expected the enumeration's number");
        v = T(json::IntegerAs<U>(j));
    }
    static std::string ToString(T v) { return std::to_string(U(v)); }
    static bool FromString(T& v, std::string_view s, const PathResolver& r) {
        U u{};
        if (!FieldTraits<U>::FromString(u, s, r))
            return false;
        v = T(u);
        return true;
    }
};

template <> struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void FromJson(std::string& v, const Json& j, LoadContext& c) {
        if (!json::IsString(j))
            c.Fail("expected a string");
        v = json::String(j);
    }
    static std::string ToString(const std::string& v) { return v; }
    static bool FromString(std::string& v, std::string_view s, const PathResolver&) {
        v = Unquote(s);
        return true;
    }
};

/// A name read from content (an animator parameter, a layer): hashed once, when it loads.
template <> struct FieldTraits<HashedName> {
    static constexpr FieldKind kind = FieldKind::String;
    static void FromJson(HashedName& v, const Json& j, LoadContext& c) {
        if (!json::IsString(j))
            c.Fail("expected a string");
        v = HashedName(json::String(j));
    }
    static std::string ToString(const HashedName& v) { return v.str(); }
    static bool FromString(HashedName& v, std::string_view s, const PathResolver&) {
        v = HashedName(Unquote(s));
        return true;
    }
};

template <int N, class V> struct VecTraits {
    static void FromJson(V& v, const Json& j, LoadContext& c) {
        if (!json::IsArray(j) || json::Size(j) != size_t(N))
            c.Fail("expected an array of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            const Json& e = json::At(j, size_t(i));
            if (!json::IsNumber(e))
                c.Fail("expected an array of " + std::to_string(N) + " numbers");
            v[i] = json::Float(e);
        }
    }
    static std::string ToString(const V& v) {
        std::string s = "(";
        for (int i = 0; i < N; ++i)
            s += (i ? ", " : "") + FormatFloat(v[i]);
        return s + ")";
    }
    static bool FromString(V& v, std::string_view s, const PathResolver&) {
        float f[4];
        if (!ParseFloats(s, f, N))
            return false;
        for (int i = 0; i < N; ++i)
            v[i] = f[i];
        return true;
    }
};

template <> struct FieldTraits<Vec2> : VecTraits<2, Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
};
template <> struct FieldTraits<Vec3> : VecTraits<3, Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
};
template <> struct FieldTraits<Vec4> : VecTraits<4, Vec4> {
    static constexpr FieldKind kind = FieldKind::Vec4;
};

/// Rotations are written as Euler degrees [x, y, z] in content and scripts.
template <> struct FieldTraits<Quat> {
    static constexpr FieldKind kind = FieldKind::Quat;
    static void FromJson(Quat& v, const Json& j, LoadContext& c) {
        Vec3 e;
        VecTraits<3, Vec3>::FromJson(e, j, c);
        v = EulerDegrees(e);
    }
    static std::string ToString(const Quat& v) {
        return VecTraits<3, Vec3>::ToString(ToEulerDegrees(v));
    }
    static bool FromString(Quat& v, std::string_view s, const PathResolver& r) {
        Vec3 e;
        if (!VecTraits<3, Vec3>::FromString(e, s, r))
            return false;
        v = EulerDegrees(e);
        return true;
    }
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static bool FromText(Color& v, std::string_view s);
    static void FromJson(Color& v, const Json& j, LoadContext& c);
    static std::string ToString(const Color& v);
    static bool FromString(Color& v, std::string_view s, const PathResolver&);
};

template <class T> struct FieldTraits<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void FromJson(std::vector<T>& v, const Json& j, LoadContext& c) {
        if (!json::IsArray(j))
            c.Fail("expected an array");
        c.BeginList(&v);
        v.clear();
        const size_t n = json::Size(j);
        v.resize(n);
        const std::string base = c.where;
        for (size_t i = 0; i < n; ++i) {
            c.where = base + "/" + std::to_string(i);
            FieldTraits<T>::FromJson(v[i], json::At(j, i), c);
        }
        c.where = base;
        c.EndList();
    }
    static std::string ToString(const std::vector<T>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + FieldTraits<T>::ToString(v[i]);
        return s + "]";
    }
    /// Scripts set whole lists as "[a, b, c]" (no nested lists or commas inside items).
    static bool FromString(std::vector<T>& v, std::string_view s, const PathResolver& r) {
        if (s.size() < 2 || s.front() != '[' || s.back() != ']')
            return false;
        s = s.substr(1, s.size() - 2);
        std::vector<T> out;
        while (!s.empty()) {
            size_t comma = s.find(',');
            std::string_view item = s.substr(0, comma);
            while (!item.empty() && item.front() == ' ')
                item.remove_prefix(1);
            while (!item.empty() && item.back() == ' ')
                item.remove_suffix(1);
            T t{};
            if (!FieldTraits<T>::FromString(t, item, r))
                return false;
            out.push_back(std::move(t));
            s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
        }
        v = std::move(out);
        return true;
    }
};

/// Reference fields: the path of an object within the same content file (from one of its
/// roots), or null/"" for none. A component reference takes the first component of the
/// field's type on that object.
GameObject* ResolveRefPath(LoadContext& c, const std::string& path);
std::string PathOf(const GameObject* go);

template <class T> struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Ref;
    static T* Pick(GameObject* go);
    static void FromJson(Ref<T>& v, const Json& j, LoadContext& c) {
        if (json::IsNull(j) || (json::IsString(j) && json::String(j).empty())) {
            v.Reset();
            return;
        }
        if (!json::IsString(j))
            c.Fail("expected the path of an object (a string) or null");
        std::string path = json::String(j);
        std::string where = c.where;
        c.Defer([&v, path, where, &c] {
            c.where = where;
            GameObject* go = ResolveRefPath(c, path);
            T* t = Pick(go);
            if (!t)
                c.Fail("object '" + path + "' has no component of the referenced type");
            v = Ref<T>(t);
        });
    }
    static std::string ToString(const Ref<T>& v);
    static bool FromString(Ref<T>& v, std::string_view s, const PathResolver& r) {
        std::string path = Unquote(s);
        if (path.empty() || path == "null") {
            v.Reset();
            return true;
        }
        GameObject* go = r ? r(path) : nullptr;
        T* t = go ? Pick(go) : nullptr;
        if (!t)
            return false;
        v = Ref<T>(t);
        return true;
    }
};

} // namespace qb
