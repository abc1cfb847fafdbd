#pragma once
// UiPainter: draws the engine UI's draw commands (images, nine-slice panels, filled bars,
// texts) into a Dear ImGui draw list, in framebuffer pixels.
#include <functional>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace qb {
struct UiDrawCmd;
}

namespace qb::desktop {

struct UiTexture {
    void* id = nullptr; ///< ImTextureID, nullptr when the picture is missing
    int width = 0, height = 0;
};

/// Draws `cmds` (bottom-left origin, screen of `screenHeight` pixels) in order.
/// `texture` resolves a sprite's resource path.
void PaintUi(ImDrawList& dl, ImFont* font, const std::vector<UiDrawCmd>& cmds, float screenHeight,
             const std::function<UiTexture(const std::string&)>& texture);

} // namespace qb::desktop
