#pragma once
// NavCache: baked navigation meshes kept in files, so that a scene whose static geometry
// has not changed loads its mesh (a few milliseconds) instead of baking it again.
//
// A file holds one bake: the magic "QBNAVMSH", a format number, the fingerprint of what was
// baked (NavWorld::Fingerprint: geometry and settings), the payload's length and checksum,
// then the payload (NavWorld::SaveBaked), run-length packed. A file is used only when its
// fingerprint matches the scene as it is now and its checksum holds; anything else is
// reported and ignored, never trusted.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb::nav {

enum class CacheRead {
    Hit,     ///< `payload` holds the bake
    Missing, ///< no file
    Stale,   ///< a well-formed file of other geometry or settings
    Damaged, ///< not a cache file, truncated, or its checksum fails
};

/// Reads the bake for `fingerprint` from `path`; `why` says what was wrong when not a Hit.
CacheRead ReadCacheFile(const std::string& path, uint64_t fingerprint,
                        std::vector<uint8_t>& payload, std::string& why);
/// Writes `payload` atomically (a temporary file renamed over `path`), making the folder.
bool WriteCacheFile(const std::string& path, uint64_t fingerprint,
                    const std::vector<uint8_t>& payload, std::string& error);
/// The file name for a cache key (a scene name): letters, digits, '-' and '_' kept, any
/// other character '_', so no key can name a path outside the cache folder.
std::string CacheFileName(std::string_view key);

/// Run-length packing of bytes (flat ground gives long runs); exposed for tests.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& in);
/// Unpacks `in`; false when it is malformed or would exceed `maxSize` bytes.
bool Unpack(const std::vector<uint8_t>& in, size_t maxSize, std::vector<uint8_t>& out);

} // namespace qb::nav
