#pragma once
// Shared set-up of the fuzz targets: a quiet headless engine over the game's content, a
// fresh one per input so no input sees another's state.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qb::fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// A headless engine with the in-memory store, over `contentRoot` ("" = the game's content).
inline std::unique_ptr<Engine> QuietEngine(const std::string& contentRoot = QB_FUZZ_CONTENT) {
    EngineDef def;
    def.contentRoot = contentRoot;
    def.settingsPath = "memory";
    auto engine = std::make_unique<Engine>(def);
    engine->log().SetEcho(false);
    return engine;
}

} // namespace qb::fuzz
