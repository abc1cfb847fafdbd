#pragma once
// UiRenderer: draws Dear ImGui draw data (the game's UI and the developer overlay) with
// our own small GL ES 3 pipeline, so no desktop-GL loader is involved.
//
// Lifetime: Init with a current GL ES 3 context; destroy while it is still current.
// Textures it hands out (fonts, UI pictures) are ImTextureIDs holding a GL texture name.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct ImDrawData;
struct ImFontAtlas;

namespace qb::render {

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);
    /// Builds the atlas (if needed), uploads it and stores its texture in the atlas.
    void UploadFontAtlas(ImFontAtlas& atlas);
    /// Draws the data into the current framebuffer of fbWidth by fbHeight pixels; the
    /// draw data's coordinates are scaled by its FramebufferScale.
    void Render(const ImDrawData& data, int fbWidth, int fbHeight);
    int drawCalls() const { return drawCalls_; }

    /// Texture of a PNG file (cached by path); 0 if it cannot be read. `size` gets w, h.
    void* LoadTexture(const std::string& file, int* width = nullptr, int* height = nullptr);

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fontTex_ = 0;
    int projLoc_ = -1, texLoc_ = -1;
    int drawCalls_ = 0;
    struct Tex {
        unsigned id;
        int w, h;
    };
    std::unordered_map<std::string, Tex> textures_;
};

} // namespace qb::render
