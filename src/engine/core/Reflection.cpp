/*
 * Holds the process-wide tables that map class names and C++ types to TypeInfo, and qualified
 * names to class-level members and operations. Registration code fills them through the Add
 * functions, and lookups hand out raw pointers into them. Inherited fields and operations are not
 * copied into a derived class's entry; the member lookups and IsA climb the Base() chain at each
 * call instead.
 */
#include "engine/core/Reflection.h"

#include <map>

namespace qb {

namespace {
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
    std::map<std::string, StaticMember, std::less<>> statics;
    std::map<std::string, StaticOp, std::less<>> staticOps;
};
// Filled during static initialisation, read-only afterwards.
Registry& R() {
    // Built on first use, so static initialisers in other source files can register in any order.
    static Registry r;
    return r;
}
} // namespace

const TypeInfo* TypeInfo::Base() const {
    // An unregistered base also gives nullptr, so a walk up the chain ends there.
    return baseType == std::type_index(typeid(void)) ? nullptr : TypeRegistry::Find(baseType);
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // A class's own fields come first, so a derived field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == n)
                return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& o : t->ops)
            if (o.name == n)
                return &o;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == other)
            return true;
    return false;
}

TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = R().byName.find(name);
    return it == R().byName.end() ? nullptr : it->second;
}

TypeInfo* TypeRegistry::Find(std::type_index t) {
    auto it = R().byType.find(t);
    return it == R().byType.end() ? nullptr : it->second;
}

const std::vector<std::unique_ptr<TypeInfo>>& TypeRegistry::All() {
    return R().types;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index t) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    TypeInfo* p = info.get();
    R().types.push_back(std::move(info));
    // The vector owns the TypeInfo through a unique_ptr, so p stays valid when the vector grows.
    R().byName[name] = p;
    R().byType[t] = p;
    return *p;
}

StaticMember* TypeRegistry::FindStatic(std::string_view n) {
    auto it = R().statics.find(n);
    return it == R().statics.end() ? nullptr : &it->second;
}

StaticOp* TypeRegistry::FindStaticOp(std::string_view n) {
    auto it = R().staticOps.find(n);
    return it == R().staticOps.end() ? nullptr : &it->second;
}

void TypeRegistry::AddStatic(StaticMember m) {
    // Copied first, because the next line moves m together with its name.
    std::string key = m.name;
    R().statics[key] = std::move(m);
}

void TypeRegistry::ForEachStatic(const std::function<void(const StaticMember&)>& fn) {
    for (const auto& [name, m] : R().statics)
        fn(m);
}

void TypeRegistry::AddStaticOp(StaticOp op) {
    std::string key = op.name;
    R().staticOps[key] = std::move(op);
}

std::shared_ptr<Component> TypeRegistry::Create(std::string_view name, const TypeInfo** info) {
    TypeInfo* t = Find(name);
    // Filled in even when nothing is created, so a caller can tell an unknown name from a class
    // without a create function.
    if (info)
        *info = t;
    if (!t || !t->create)
        return nullptr;
    return t->create();
}

} // namespace qb
