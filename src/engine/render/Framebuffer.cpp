/*
 * Reads the current framebuffer back into memory, either to save it as an opaque PNG or to measure
 * how much of it differs from its commonest colour. Both public functions turn away an empty size
 * first, then get bottom-up RGBA rows from ReadPixels, which returns only once the GPU has
 * finished drawing them.
 */
#include "engine/render/GlUtil.h"
#include "engine/render/SceneRenderer.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <stb_image_write.h>
#include <vector>

namespace qb::render {

namespace {
std::vector<uint8_t> ReadPixels(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}
} // namespace

bool WriteFramebufferPng(const std::string& path, int w, int h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "nothing to capture (the window has no size)";
        return false;
    }
    std::vector<uint8_t> px = ReadPixels(w, h);
    // GL's rows run bottom-up; PNG's top-down. Alpha is forced opaque for viewers.
    std::vector<uint8_t> flipped(px.size());
    const size_t row = size_t(w) * 4;
    // Output row 0 takes the last source row: with h = 3, rows 0, 1, 2 come from 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[size_t(y) * row], &px[size_t(h - 1 - y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), int(row))) {
        error = "cannot write the picture '" + path + "'";
        return false;
    }
    return true;
}

float FramebufferDetail(int w, int h) {
    if (w <= 0 || h <= 0)
        return 0;
    const std::vector<uint8_t> px = ReadPixels(w, h);
    std::map<uint32_t, int> counts;
    std::vector<uint32_t> samples;
    // Steps of at least one pixel read small images whole and large ones sparsely: 1280 by 720
    // gives steps of 20 and 11, so 64 by 66 samples.
    for (int y = 0; y < h; y += std::max(1, h / 64))
        for (int x = 0; x < w; x += std::max(1, w / 64)) {
            const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Quantised so gentle gradients count as one colour.
            const uint32_t key =
                uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4);
            counts[key]++;
            samples.push_back(key);
        }
    int most = 0;
    for (auto& [k, n] : counts)
        most = std::max(most, n);
    // If 90 of 100 samples share a key the result is 0.1.
    return samples.empty() ? 0 : 1.0f - float(most) / float(samples.size());
}

} // namespace qb::render
