#pragma once
// Reads a configuration file of the content tree ("config/ads" → <content>/config/ads.json).
// The path passes the resources' path guard first, so a path from scene data or stored
// settings can never leave the content folder.
#include "engine/core/FieldTraits.h"

#include <string_view>

namespace qb {
class Engine;
}

namespace qb::ads {

/// Parses the file into `out`; false (with one error in the log) if the path is unsafe or
/// the file is missing or malformed.
bool ReadConfigFile(Engine& engine, std::string_view path, Json& out);

} // namespace qb::ads
