/*
 * Turns an operation or field name into a call or a text value by looking it up in the component's
 * registered type at run time. FindByTypeName supplies a component by class name, and its null
 * result can go straight into CallOp or ReadField, which log a warning and return false or an
 * empty string instead of using it.
 */
#include "screens/explore/HudByName.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace hud {

bool CallOp(qb::Component* target, std::string_view op, const std::vector<std::string>& args) {
    if (!target) {
        qb::Log::Warning("ExploreUI: nothing to call " + std::string(op) + " on");
        return false;
    }
    const qb::TypeInfo* type = target->type();
    // A component without type information takes the same path as one without the operation.
    const qb::OpInfo* info = type ? type->FindOp(op) : nullptr;
    if (!info) {
        qb::Log::Warning("ExploreUI: " + target->typeName() + " has no operation " +
                         std::string(op));
        return false;
    }
    qb::Engine& engine = target->gameObject().engine();
    // Handed to the call for looking up path text; it holds the engine by reference, so it is
    // meant for this call only.
    const qb::PathResolver resolve = [&engine](std::string_view path) {
        return engine.FindByPath(path, true);
    };
    std::string error;
    if (!info->call(target, args, resolve, error)) {
        qb::Log::Warning("ExploreUI: " + target->typeName() + "." + std::string(op) + ": " + error);
        return false;
    }
    return true;
}

std::string ReadField(const qb::Component* target, std::string_view field) {
    const qb::FieldInfo* info =
        target && target->type() ? target->type()->FindField(field) : nullptr;
    if (!info) {
        qb::Log::Warning("ExploreUI: " + (target ? target->typeName() : std::string("nothing")) +
                         " has no field " + std::string(field));
        return "";
    }
    return info->toString(*target);
}

qb::Component* FindByTypeName(std::string_view typeName) {
    qb::Engine* engine = qb::Engine::Current();
    if (!engine)
        return nullptr;
    qb::Component* found = nullptr;
    // The callback cannot end the walk, so the !found test keeps the first match and passes over
    // later objects.
    engine->ForEachObject([&](qb::GameObject& go) {
        if (!found && !go.IsDestroyed() && go.activeInHierarchy())
            found = go.GetComponentByName(typeName);
    });
    return found;
}

} // namespace hud
