#pragma once
// Reflection: every component class registers its fields and operations once, by name.
//
// The registry serves the content loader (fields from JSON), the developer overlay's
// inspector and the scenario driver (set/print/expect/call by name). Register in the
// class's .cpp file with one line:
//
//   QB_REFLECT(Player, qb::Component, QB_FIELD(CurrentHealth) QB_FIELD(bloodBar) QB_OP(Revive))
//   QB_STATICS(PlayerPrefsKey, QB_SFIELD(_sceneToLoad) QB_SOP(AddGameCoins))
//
// Field types are those with a FieldTraits specialisation (numbers, bool, string, vectors,
// colours, Ref<GameObject>, Ref<component>, enums, std::vector of any of these). Modules
// add traits for their asset types. Operations take 0–3 arguments of such types.
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace qb {

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void(Component&, const Json&, LoadContext&)> fromJson;
    std::function<std::string(const Component&)> toString;
    std::function<bool(Component&, std::string_view, const PathResolver&)> fromString;
};

struct OpInfo {
    std::string name;
    int argc;
    /// Runs the operation; returns false with `error` set when arguments do not parse.
    std::function<bool(Component*, const std::vector<std::string>&, const PathResolver&,
                       std::string& error)>
        call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void); ///< typeid(void) for direct Component subclasses
    uint32_t callbackFlags = 0;
    bool onePerObject = false; ///< the class declares kOnePerObject (see Component.h)
    std::function<std::shared_ptr<Component>()> create; ///< empty for abstract classes
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    /// Field by name, searching base classes too.
    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
    bool IsA(const TypeInfo* other) const;
    /// The registered base class, resolved lazily (registration order across files is free).
    const TypeInfo* Base() const;
};

struct StaticMember {
    std::string name; ///< "Class::member"
    FieldKind kind;
    std::function<std::string()> get;
    std::function<bool(std::string_view, const PathResolver&)> set;
    bool readOnly = false; ///< served by a getter
};

struct StaticOp {
    std::string name; ///< "Class::Operation"
    std::function<bool(const std::vector<std::string>&, const PathResolver&, std::string& error)>
        call;
};

/// The registry of every reflected class. Filled by static initialisers before main and
/// read-only afterwards.
struct TypeRegistry {
    static TypeInfo* Find(std::string_view name);
    static TypeInfo* Find(std::type_index t);
    static const std::vector<std::unique_ptr<TypeInfo>>& All();
    static TypeInfo& Add(std::string name, std::type_index t);
    static StaticMember* FindStatic(std::string_view qualifiedName);
    static StaticOp* FindStaticOp(std::string_view qualifiedName);
    static void AddStatic(StaticMember m);
    /// Every class-level member, by qualified name.
    static void ForEachStatic(const std::function<void(const StaticMember&)>& fn);
    static void AddStaticOp(StaticOp op);
    /// Creates a component by registered class name, or nullptr.
    static std::shared_ptr<Component> Create(std::string_view name, const TypeInfo** info);
};

// ---- Operation argument plumbing --------------------------------------------------------

template <class A> bool ParseArg(std::string_view s, A& out, const PathResolver& r) {
    using T = std::remove_cvref_t<A>;
    return FieldTraits<T>::FromString(out, s, r);
}

template <class... Args, size_t... I>
bool ParseArgs(const std::vector<std::string>& in, std::tuple<std::remove_cvref_t<Args>...>& out,
               const PathResolver& r, std::string& error, std::index_sequence<I...>) {
    bool ok = true;
    ((ok = ok &&
           (ParseArg(in[I], std::get<I>(out), r) ||
            (error = "cannot read argument " + std::to_string(I + 1) + " '" + in[I] + "'", false))),
     ...);
    return ok;
}

/// Parses `in` as the arguments of a call and makes it; false with `error` on a count or
/// parse mismatch.
template <class... Args, class Invoke>
bool CallWithArgs(const std::vector<std::string>& in, const PathResolver& r, std::string& error,
                  Invoke&& invoke) {
    if (in.size() != sizeof...(Args)) {
        error = "expects " + std::to_string(sizeof...(Args)) + " argument(s), got " +
                std::to_string(in.size());
        return false;
    }
    std::tuple<std::remove_cvref_t<Args>...> args;
    if (!ParseArgs<Args...>(in, args, r, error, std::index_sequence_for<Args...>{}))
        return false;
    std::apply(invoke, args);
    return true;
}

template <class C, class R, class... Args> OpInfo MakeOp(std::string name, R (C::*fn)(Args...)) {
    OpInfo op;
    op.name = std::move(name);
    op.argc = int(sizeof...(Args));
    op.call = [fn](Component* self, const std::vector<std::string>& in, const PathResolver& r,
                   std::string& error) {
        return CallWithArgs<Args...>(in, r, error,
                                     [&](auto&... a) { (static_cast<C*>(self)->*fn)(a...); });
    };
    return op;
}

template <class R, class... Args> StaticOp MakeStaticOp(std::string name, R (*fn)(Args...)) {
    StaticOp op;
    op.name = std::move(name);
    op.call = [fn](const std::vector<std::string>& in, const PathResolver& r, std::string& error) {
        return CallWithArgs<Args...>(in, r, error, [&](auto&... a) { fn(a...); });
    };
    return op;
}

/// Builds one class's TypeInfo; used through QB_REFLECT.
template <class T, class Base> class TypeBuilder {
public:
    explicit TypeBuilder(const char* name) : info_(TypeRegistry::Add(name, typeid(T))) {
        info_.callbackFlags = CallbackFlagsOf<T>();
        info_.onePerObject = OnePerObjectOf<T>();
        if constexpr (!std::is_same_v<Base, Component>)
            info_.baseType = typeid(Base);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info_.create = [] {
                return std::static_pointer_cast<Component>(std::make_shared<T>());
            };
    }
    template <class F> TypeBuilder& Field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<F>::kind;
        f.fromJson = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldTraits<F>::FromJson(static_cast<T&>(c).*member, j, ctx);
        };
        f.toString = [member](const Component& c) {
            return FieldTraits<F>::ToString(static_cast<const T&>(c).*member);
        };
        f.fromString = [member](Component& c, std::string_view s, const PathResolver& r) {
            return FieldTraits<F>::FromString(static_cast<T&>(c).*member, s, r);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class M> TypeBuilder& Op(const char* name, M fn) {
        info_.ops.push_back(MakeOp(name, fn));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T> class StaticBuilder {
public:
    explicit StaticBuilder(const char* cls) : cls_(cls) {}
    template <class F> StaticBuilder& Field(const char* name, F* member) {
        StaticMember m;
        m.name = cls_ + "::" + name;
        m.kind = FieldTraits<F>::kind;
        m.get = [member] { return FieldTraits<F>::ToString(*member); };
        m.set = [member](std::string_view s, const PathResolver& r) {
            return FieldTraits<F>::FromString(*member, s, r);
        };
        TypeRegistry::AddStatic(std::move(m));
        return *this;
    }
    template <class R, class... A> StaticBuilder& Op(const char* name, R (*fn)(A...)) {
        TypeRegistry::AddStaticOp(MakeStaticOp(cls_ + "::" + name, fn));
        return *this;
    }
    /// A read-only class-level property served by a getter function.
    template <class R> StaticBuilder& Getter(const char* name, R (*fn)()) {
        StaticMember m;
        m.name = cls_ + "::" + name;
        m.kind = FieldTraits<std::remove_cvref_t<R>>::kind;
        m.get = [fn] { return FieldTraits<std::remove_cvref_t<R>>::ToString(fn()); };
        m.set = [](std::string_view, const PathResolver&) { return false; };
        m.readOnly = true;
        TypeRegistry::AddStatic(std::move(m));
        return *this;
    }

private:
    std::string cls_;
};

// ---- Reference traits (need the complete GameObject) ------------------------------------

template <class T> T* FieldTraits<Ref<T>>::Pick(GameObject* go) {
    if (!go)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return go;
    else
        return go->GetComponent<T>();
}

template <class T> std::string FieldTraits<Ref<T>>::ToString(const Ref<T>& v) {
    T* t = v.Get();
    if (!t)
        return "null";
    if constexpr (std::is_same_v<T, GameObject>)
        return PathOf(t);
    else
        return PathOf(&t->gameObject());
}

#define QB_CAT_(a, b) a##b
#define QB_CAT(a, b) QB_CAT_(a, b)

/// Registers component class T (deriving from BASE) with its fields and operations.
#define QB_REFLECT(T, BASE, ...)                                                                   \
    static const bool QB_CAT(qbReflect_, __LINE__) = [] {                                          \
        using Self [[maybe_unused]] = T;                                                           \
        ::qb::TypeBuilder<T, BASE>(#T) __VA_ARGS__;                                                \
        return true;                                                                               \
    }()
#define QB_FIELD(x) .Field(#x, &Self::x)
#define QB_OP(x) .Op(#x, &Self::x)

/// Registers class-level members and operations of class T as "T::name".
#define QB_STATICS(T, ...)                                                                         \
    static const bool QB_CAT(qbStatics_, __LINE__) = [] {                                          \
        using Self [[maybe_unused]] = T;                                                           \
        ::qb::StaticBuilder<T>(#T) __VA_ARGS__;                                                    \
        return true;                                                                               \
    }()
#define QB_SFIELD(x) .Field(#x, &Self::x)
#define QB_SOP(x) .Op(#x, &Self::x)
#define QB_SGETTER(name, fn) .Getter(name, fn)

} // namespace qb
