#pragma once
// How scenario scripts name things (shared by the driver and the modules' commands): "@Type",
// "@Type.field", "Class::member", object paths.
#include "engine/core/Reflection.h"

#include <string>
#include <string_view>

namespace qb {

class Engine;

struct FieldTarget {
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
};

/// First active component of the registered type `typeName` in the loaded scenes.
Component* FindComponentOfType(Engine& engine, std::string_view typeName,
                               bool includeInactive = false);
// Targets may be written in quotes (paths with blanks: "Wolf Den"); the quotes are removed.

/// An object named by path, "@Type" (its object) or "@Type.field" (what the field points at).
GameObject* ResolveObject(Engine& engine, std::string_view target, std::string& error);
/// The component of a target that has field `field` ("@Type" or an object path).
FieldTarget ResolveField(Engine& engine, std::string_view target, std::string_view field,
                         std::string& error);
/// A component: "@Type" alone, or the first component of registered type `typeName` on the
/// object a target names.
Component* ResolveComponent(Engine& engine, std::string_view target, std::string_view typeName,
                            std::string& error);
/// Path resolver for reference values in scripts (loaded scenes, inactive objects included).
PathResolver ScriptResolver(Engine& engine);

} // namespace qb
