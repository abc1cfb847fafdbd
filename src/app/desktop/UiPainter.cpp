/*
 * Turns the engine's UI draw commands into Dear ImGui draw-list calls. PaintUi walks the commands
 * in order, narrows the clip where one asks for it, and sends texts to DrawText and everything
 * else to DrawImage, which picks a radial fan, a nine-slice, a flat rect or one textured quad.
 * Commands use a bottom-left origin and ImGui a top-left one, so each path flips its rect through
 * Corners first. Nothing is kept between calls: later commands simply land on top of earlier ones.
 */
#include "app/desktop/UiPainter.h"

#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <imgui.h>
#include <numbers>

namespace qb::desktop {

namespace {

// Clamping comes first because IM_COL32 packs the channels by shifting, and a value over 255 would
// spill into its neighbour. Adding 0.5 rounds to nearest: 0.5 becomes 128.
ImU32 ToU32(const Color& c) {
    auto ch = [](float v) { return ImU32(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

/// Converts a bottom-left rect to ImGui's top-left corners.
void Corners(const Rect& r, float h, ImVec2& a, ImVec2& b) {
    // The rect's top edge is y + height, which turns into the smaller screen y. On a 720 high
    // screen, y 20 and height 100 give 600 to 700.
    a = ImVec2(r.x, h - (r.y + r.height));
    b = ImVec2(r.x + r.width, h - r.y);
}

void NineSlice(ImDrawList& dl, const UiDrawCmd& c, const UiTexture& tex, float h, ImU32 col) {
    ImVec2 a, b;
    Corners(c.rect, h, a, b);
    const float s = c.borderScale;
    // Border in picture pixels (left, bottom, right, top), kept within the rect.
    float l = c.border.x * s, bo = c.border.y * s, r = c.border.z * s, t = c.border.w * s;
    // Borders wider than the rect shrink in proportion until they just meet: 60 + 60 in a width of
    // 90 scales by 0.75 to 45 each, leaving the middle column empty.
    const float kx = (l + r) > c.rect.width && l + r > 0 ? c.rect.width / (l + r) : 1;
    const float ky = (t + bo) > c.rect.height && t + bo > 0 ? c.rect.height / (t + bo) : 1;
    l *= kx, r *= kx, t *= ky, bo *= ky;
    // Columns run left to right and rows top to bottom, so the top border comes first in ys
    // although it is the last component of the border.
    const float xs[4] = {a.x, a.x + l, b.x - r, b.x};
    const float ys[4] = {a.y, a.y + t, b.y - bo, b.y};
    const float tw = float(std::max(1, tex.width)), th = float(std::max(1, tex.height));
    // Texture cuts use the unscaled border, so a corner shows the same part of the picture however
    // much it is scaled or squeezed. A 16 pixel border on a 64 wide picture cuts at 0.25 and 0.75.
    const float us[4] = {0, c.border.x / tw, 1 - c.border.z / tw, 1};
    const float vs[4] = {0, c.border.w / th, 1 - c.border.y / th, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cells without area are skipped, such as the middle ones after the borders were
            // squeezed.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                continue;
            dl.AddImage(tex.id, ImVec2(xs[i], ys[j]), ImVec2(xs[i + 1], ys[j + 1]),
                        ImVec2(us[i], vs[j]), ImVec2(us[i + 1], vs[j + 1]), col);
        }
}

/// A radial fill as a textured fan from the centre, clipped to the rect.
void Radial(ImDrawList& dl, const UiDrawCmd& c, const UiTexture& tex, float h, ImU32 col) {
    constexpr float kPi = std::numbers::pi_v<float>;
    ImVec2 a, b;
    Corners(c.rect, h, a, b);
    const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float hw = (b.x - a.x) * 0.5f, hh = (b.y - a.y) * 0.5f;
    const float range = c.fillMethod == 2 ? kPi * 0.5f : c.fillMethod == 3 ? kPi : 2 * kPi;
    // Origin 0..3: bottom, right, top, left for 360 (screen angles, y down).
    const float start = -kPi * 0.5f + float(c.fillOrigin) * kPi * 0.5f + kPi;
    // With y pointing down, a growing angle turns clockwise on screen.
    const float dir = c.fillClockwise ? 1.0f : -1.0f;
    const float amount = std::clamp(c.fillAmount, 0.0f, 1.0f);
    // A full turn gets 48 triangles and smaller sweeps a proportional share: a quarter of a full
    // turn gets 12. Two is the minimum.
    const int steps = std::max(2, int(48 * amount * range / (2 * kPi)));
    auto edge = [&](float ang) {
        const float dx = std::cos(ang), dy = std::sin(ang);
        // Distance along the ray to the nearest side. With half sizes 50 and 20 at 45 degrees, the
        // horizontal side is hit first, at an offset of (20, 20). The 1e-6 tests avoid dividing by
        // zero on rays parallel to a side.
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : FLT_MAX,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : FLT_MAX);
        return ImVec2(centre.x + dx * t, centre.y + dy * t);
    };
    auto uv = [&](ImVec2 p) {
        return ImVec2((p.x - a.x) / (b.x - a.x), (p.y - a.y) / (b.y - a.y));
    };
    // Without a picture, every vertex samples the font atlas's white pixel, leaving the plain
    // colour. That relies on the atlas being the draw list's current texture.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    if (tex.id)
        dl.PushTextureID(tex.id);
    // Reserved after the texture push, so the indices count towards the draw command that uses it.
    // The loop must write exactly three vertices and three indices a step.
    dl.PrimReserve(steps * 3, steps * 3);
    for (int i = 0; i < steps; ++i) {
        const float a0 = start + dir * range * amount * float(i) / float(steps);
        const float a1 = start + dir * range * amount * float(i + 1) / float(steps);
        const ImVec2 p0 = edge(a0), p1 = edge(a1);
        // Read before the vertex writes, since each PrimWriteVtx advances this counter.
        const ImDrawIdx base = ImDrawIdx(dl._VtxCurrentIdx);
        dl.PrimWriteVtx(centre, tex.id ? uv(centre) : white, col);
        dl.PrimWriteVtx(p0, tex.id ? uv(p0) : white, col);
        dl.PrimWriteVtx(p1, tex.id ? uv(p1) : white, col);
        dl.PrimWriteIdx(base);
        dl.PrimWriteIdx(ImDrawIdx(base + 1));
        dl.PrimWriteIdx(ImDrawIdx(base + 2));
    }
    if (tex.id)
        dl.PopTextureID();
}

void DrawImage(ImDrawList& dl, const UiDrawCmd& c, float h,
               const std::function<UiTexture(const std::string&)>& get) {
    const ImU32 col = ToU32(c.color);
    const UiTexture tex = c.sprite.empty() ? UiTexture{} : get(c.sprite);
    // Only fill methods from 2 up are radial; other fills fall through to the quad below, shaped
    // by visibleRect and the uv range.
    if (c.imageType == 3 && c.fillMethod >= 2) {
        Radial(dl, c, tex, h, col);
        return;
    }
    if (c.imageType == 1 && tex.id && c.border != Vec4(0)) {
        NineSlice(dl, c, tex, h, col);
        return;
    }
    ImVec2 a, b;
    // A visibleRect without width means the whole rect is drawn.
    Corners(c.visibleRect.width > 0 ? c.visibleRect : c.rect, h, a, b);
    if (!tex.id) {
        dl.AddRectFilled(a, b, col);
        return;
    }
    // Picture coordinates are v-up; the texture's first row is the picture's top.
    dl.AddImage(tex.id, a, b, ImVec2(c.uvMin.x, 1 - c.uvMax.y), ImVec2(c.uvMax.x, 1 - c.uvMin.y),
                col);
}

void DrawText(ImDrawList& dl, ImFont* font, const UiDrawCmd& c, float h) {
    if (c.text.empty() || !font)
        return;
    ImVec2 a, b;
    Corners(c.rect, h, a, b);
    const float size = std::max(1.0f, c.fontSize);
    const float wrap = std::max(1.0f, b.x - a.x);
    const char* begin = c.text.c_str();
    const char* end = begin + c.text.size();
    // The wrapped block is measured as a whole for the vertical placement only; the loop below
    // measures each line again for the horizontal one.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    const float ax = AnchorX(c.alignment), ay = AnchorYFromTop(c.alignment);
    // Each line is aligned on its own, as a UI label does.
    float y = a.y + (b.y - a.y - extent.y) * ay;
    const char* line = begin;
    while (line < end) {
        // The wrap search takes a scale relative to the font's own size, not a pixel size.
        const char* stop = font->CalcWordWrapPositionA(size / font->FontSize, line, end, wrap);
        const char* nl = static_cast<const char*>(memchr(line, '\n', size_t(end - line)));
        // The wrap search runs on past newlines, so an earlier one has to end the line here.
        if (nl && nl < stop)
            stop = nl;
        // Takes at least one byte, as when the text starts with a newline; otherwise the loop
        // would never advance.
        if (stop == line)
            stop = line + 1;
        const ImVec2 ls = font->CalcTextSizeA(size, FLT_MAX, 0, line, stop);
        const float x = a.x + (b.x - a.x - ls.x) * ax;
        // A soft shadow keeps light text readable on bright scenes.
        if (c.color.r + c.color.g + c.color.b > 2.0f)
            dl.AddText(font, size, ImVec2(x + 1, y + 1.5f), IM_COL32(0, 0, 0, int(90 * c.color.a)),
                       line, stop);
        dl.AddText(font, size, ImVec2(x, y), ToU32(c.color), line, stop);
        y += size * 1.15f;
        line = stop;
        // The break's own spaces and newlines are dropped so they don't shift the next line's
        // alignment. Several newlines in a row make one break.
        while (line < end && (*line == ' ' || *line == '\n'))
            ++line;
    }
}

} // namespace

void PaintUi(ImDrawList& dl, ImFont* font, const std::vector<UiDrawCmd>& cmds, float screenHeight,
             const std::function<UiTexture(const std::string&)>& texture) {
    for (const UiDrawCmd& c : cmds) {
        // The clip is intersected with the one already in force, so it can only narrow it. The
        // matching pop keeps it from leaking into the next command.
        if (c.clipped) {
            ImVec2 a, b;
            Corners(c.clip, screenHeight, a, b);
            dl.PushClipRect(a, b, true);
        }
        if (c.kind == UiDrawCmd::Kind::Text)
            DrawText(dl, font, c, screenHeight);
        else
            DrawImage(dl, c, screenHeight, texture);
        if (c.clipped)
            dl.PopClipRect();
    }
}

} // namespace qb::desktop
