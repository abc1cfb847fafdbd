/*
 * Turns the target texts of scenario commands into live objects, components and fields. Quotes are
 * removed first, then a leading '@' selects a lookup by component type and anything else is taken
 * as a scene path. ResolveField and ResolveComponent treat a plain "@Type" themselves and leave
 * other targets to ResolveObject. Failures come back as a null result with the error text filled
 * in, and nothing is cached, so each call sees the scenes as they are.
 */
#include "engine/core/ScriptTargets.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"

namespace qb {

Component* FindComponentOfType(Engine& engine, std::string_view typeName, bool includeInactive) {
    Component* found = nullptr;
    engine.ForEachObject([&](GameObject& go) {
        // The callback cannot end the walk, so once a component is found the remaining objects are
        // skipped and the first in visiting order wins.
        if (found || (!includeInactive && !go.activeInHierarchy()))
            return;
        if (Component* c = go.GetComponentByName(typeName))
            found = c;
    });
    return found;
}

PathResolver ScriptResolver(Engine& engine) {
    // The engine is captured by reference and must outlive the resolver. The error text is
    // dropped; callers see only a null object.
    return [&engine](std::string_view path) -> GameObject* {
        std::string err;
        return ResolveObject(engine, path, err);
    };
}

GameObject* ResolveObject(Engine& engine, std::string_view quoted, std::string& error) {
    const std::string unquoted = Unquote(quoted); // "Wolf Den": paths with blanks are quoted
    const std::string_view target = unquoted;
    if (target.starts_with('@')) {
        std::string_view rest = target.substr(1);
        const size_t dot = rest.find('.');
        // Without a dot, substr takes the whole rest. "@Slider.target" splits into type "Slider"
        // and field "target".
        const std::string_view type = rest.substr(0, dot);
        Component* c = FindComponentOfType(engine, type);
        if (!c) {
            error = "no active component of type '" + std::string(type) + "'";
            return nullptr;
        }
        if (dot == std::string_view::npos)
            return &c->gameObject();
        const std::string_view fieldName = rest.substr(dot + 1);
        const FieldInfo* f = c->type()->FindField(fieldName);
        if (!f || f->kind != FieldKind::Ref) {
            error = std::string(type) + " has no reference field '" + std::string(fieldName) + "'";
            return nullptr;
        }
        // The reference is followed through its text form: the field is written as a path, which
        // is then looked up, and "null" stands for an empty reference.
        const std::string path = f->toString(*c);
        if (path == "null") {
            error = std::string(target) + " is empty";
            return nullptr;
        }
        GameObject* go = engine.FindByPath(path, true);
        if (!go)
            error = std::string(target) + " points at '" + path + "', which is not found";
        return go;
    }
    GameObject* go = engine.FindByPath(target, true);
    if (!go)
        error = "no object at '" + std::string(target) + "'";
    return go;
}

FieldTarget ResolveField(Engine& engine, std::string_view quoted, std::string_view field,
                         std::string& error) {
    const std::string unquoted = Unquote(quoted);
    const std::string_view target = unquoted;
    FieldTarget out;
    // A plain "@Type" looks only at the component found. "@Type.field" goes on to the object the
    // reference points at, and the wanted field is searched there.
    if (target.starts_with('@') && target.find('.') == std::string_view::npos) {
        Component* c = FindComponentOfType(engine, target.substr(1));
        if (!c) {
            error = "no active component of type '" + std::string(target.substr(1)) + "'";
            return out;
        }
        out.component = c;
        out.field = c->type()->FindField(field);
        if (!out.field)
            error = std::string(target.substr(1)) + " has no field '" + std::string(field) + "'";
        return out;
    }
    GameObject* go = ResolveObject(engine, target, error);
    if (!go)
        return out;
    // The first component that has the field wins, in the object's component order.
    for (auto& c : go->components())
        if (c->type())
            if (const FieldInfo* f = c->type()->FindField(field)) {
                out.component = c.get();
                out.field = f;
                return out;
            }
    error =
        "no component of '" + std::string(target) + "' has a field '" + std::string(field) + "'";
    return out;
}

Component* ResolveComponent(Engine& engine, std::string_view quoted, std::string_view typeName,
                            std::string& error) {
    const std::string target = Unquote(quoted);
    // If a type name is given as well, "@Type" only locates the object, and the named type is then
    // searched on it.
    if (typeName.empty() && target.starts_with('@') && target.find('.') == std::string::npos) {
        Component* c = FindComponentOfType(engine, std::string_view(target).substr(1));
        if (!c)
            error = "no active component of type '" + target.substr(1) + "'";
        return c;
    }
    GameObject* go = ResolveObject(engine, target, error);
    if (!go)
        return nullptr;
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        error = "no component type '" + std::string(typeName) + "'";
        return nullptr;
    }
    for (auto& c : go->components())
        if (!c->IsDestroyed() && c->type() && c->type()->IsA(type))
            return c.get();
    error = "'" + target + "' has no " + std::string(typeName);
    return nullptr;
}

} // namespace qb
