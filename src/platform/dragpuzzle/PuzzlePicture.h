#pragma once
// Finding and checking a puzzle picture before it is cut into pieces.
#include <string>

namespace qb {

/// The resource path `folder` + `name` ("PuzzleTexture/" + "7") when that picture can be
/// shown: the name is one plain file name (no separators, nothing that leaves the folder),
/// the PNG exists and decodes. Otherwise "" with `error` saying which of these failed.
std::string ResolvePuzzlePicture(const std::string& folder, const std::string& name,
                                 std::string& error);

} // namespace qb
