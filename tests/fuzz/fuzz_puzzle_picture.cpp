// Fuzzes the puzzle picture check: the input's first line is the picture name (as stored
// in the settings), the rest the PNG file under PuzzleTexture/.
#include "FuzzSupport.h"
#include "platform/dragpuzzle/PuzzlePicture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = [] {
        char tmpl[] = "/tmp/qb-fuzz-picture-XXXXXX";
        std::string r = mkdtemp(tmpl);
        std::filesystem::create_directories(r + "/resources/PuzzleTexture");
        std::filesystem::create_directories(r + "/scenes");
        return r;
    }();
    const std::string text = qb::fuzz::Text(data, size);
    const size_t nl = text.find('\n');
    const std::string name = text.substr(0, std::min(nl, size_t(64)));
    std::ofstream(root + "/resources/PuzzleTexture/7.png", std::ios::binary)
        << (nl == std::string::npos ? std::string() : text.substr(nl + 1));
    auto engine = qb::fuzz::QuietEngine(root);
    std::string error;
    qb::ResolvePuzzlePicture("PuzzleTexture/", name, error);
    qb::ResolvePuzzlePicture("PuzzleTexture/", "7", error);
    return 0;
}
