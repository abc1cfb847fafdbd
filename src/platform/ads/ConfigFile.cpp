/*
 * Turns a path inside the content folder into a JSON object by guarding the path, parsing the file
 * and checking the root's type, with an error logged at whichever step fails.
 */
#include "platform/ads/ConfigFile.h"

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

namespace qb::ads {

bool ReadConfigFile(Engine& engine, std::string_view path, Json& out) {
    if (!Resources::IsSafePath(path)) {
        Log::Error("Config: refused the path '" + std::string(path) +
                   "' (it must stay inside the content folder)");
        return false;
    }
    const std::string file = engine.resources().contentRoot() + "/" + std::string(path) + ".json";
    auto parsed = ParseContentFile(file);
    if (!parsed->error.empty()) {
        Log::Error(parsed->error);
        return false;
    }
    if (!parsed->json.is_object()) {
        Log::Error(file + ": expected an object");
        return false;
    }
    // Reached only after the checks above, so `out` keeps its old value on failure.
    out = std::move(parsed->json);
    return true;
}

} // namespace qb::ads
