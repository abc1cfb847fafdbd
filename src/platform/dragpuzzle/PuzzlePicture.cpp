/*
 * Turns a folder and a stored name into a resource path once the name check, the file lookup and a
 * trial decode have passed, in that order; the caller gets the path back, never the pixels.
 */
#include "platform/dragpuzzle/PuzzlePicture.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

#include <stb_image.h>

namespace qb {

std::string ResolvePuzzlePicture(const std::string& folder, const std::string& name,
                                 std::string& error) {
    // The name comes from the stored settings: it may only pick a file inside the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        !Resources::IsSafePath(folder + name)) {
        error = "'" + name + "' is not a picture name (one plain file name is expected)";
        return "";
    }
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no engine is running";
        return "";
    }
    const std::string path = folder + name;
    // The extension is given apart from the path, so the stored name and the returned path both go
    // without it.
    const auto file = engine->resources().FilePath(path, ".png");
    if (!file) {
        error = "no picture at resource path '" + path + "'";
        return "";
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file->c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = "the picture file '" + *file + "' cannot be read (" +
                std::string(why ? why : "unknown format") + ")";
        return "";
    }
    // The decode only proves that the file is readable and yields its size. Freeing the pixels
    // before the size check means the early return below cannot leak them.
    stbi_image_free(pixels);
    if (w < 8 || h < 8) {
        error = "the picture '" + path + "' is too small to cut (" + std::to_string(w) + " x " +
                std::to_string(h) + " pixels)";
        return "";
    }
    return path;
}

} // namespace qb
