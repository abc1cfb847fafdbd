// Draws the dog portraits of the HUD and the store: content/resources/OutDoor/Player<N>.png,
// one per skin, in the fur colour of OutDoor/Skins/Dog<N>.material. Dogs below 4 wear the
// floppy-eared body, the others the prick-eared one, as in the dog's template.
//
//   g++ -std=c++20 -O2 tools/make_portraits.cpp $(pkg-config --cflags --libs stb) -o /tmp/portraits
//   /tmp/portraits content
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr int kSub = 4; // supersamples per axis, for smooth edges
constexpr int kSkin2Id = 4;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

bool ReadSkin(const std::string& file, Rgb& out) {
    std::ifstream in(file);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    std::smatch m;
    const std::string text = s.str();
    if (!std::regex_search(text, m, std::regex("\"color\"\\s*:\\s*\"#([0-9a-fA-F]{6})\"")))
        return false;
    const unsigned v = std::stoul(m[1].str(), nullptr, 16);
    out = {float((v >> 16) & 255) / 255, float((v >> 8) & 255) / 255, float(v & 255) / 255};
    return true;
}

/// Inside an ellipse centred at (cx, cy) with radii rx, ry, turned by `angle` radians.
bool Ellipse(float x, float y, float cx, float cy, float rx, float ry, float angle = 0) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = x - cx, dy = y - cy;
    const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
    return u * u + v * v <= 1;
}

/// Inside the triangle a, b, c.
bool Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [&](float px, float py, float qx, float qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

/// Colour of one sample of dog `id`'s portrait (x, y in 0..1, y down); alpha in `a`.
Rgb Sample(float x, float y, Rgb fur, bool prickEars, float& a) {
    const Rgb cream{0.97f, 0.92f, 0.82f}, dark{0.12f, 0.09f, 0.08f}, collar{0.80f, 0.18f, 0.16f};
    const Rgb blue{0.20f, 0.42f, 0.78f};
    const Rgb shade = Mix(fur, {0, 0, 0}, 0.25f);
    a = 1;
    // Eyes and nose on top of everything.
    for (float side : {-1.0f, 1.0f}) {
        if (Ellipse(x, y, 0.5f + side * 0.12f, 0.47f, 0.035f, 0.045f))
            return Ellipse(x, y, 0.5f + side * 0.12f - 0.01f, 0.46f, 0.012f, 0.014f) ? Rgb{1, 1, 1}
                                                                                     : dark;
    }
    if (Ellipse(x, y, 0.5f, 0.60f, 0.06f, 0.045f))
        return dark;
    if (Ellipse(x, y, 0.5f, 0.67f, 0.03f, 0.015f) && y > 0.665f)
        return {0.92f, 0.45f, 0.52f}; // tongue tip
    if (Ellipse(x, y, 0.5f, 0.63f, 0.15f, 0.11f))
        return cream; // muzzle
    // Ears: floppy ones hang beside the head, prick ears stand above it.
    for (float side : {-1.0f, 1.0f}) {
        if (prickEars) {
            if (Triangle(x, y, 0.5f + side * 0.12f, 0.30f, 0.5f + side * 0.30f, 0.08f,
                         0.5f + side * 0.32f, 0.36f))
                return Triangle(x, y, 0.5f + side * 0.17f, 0.29f, 0.5f + side * 0.285f, 0.14f,
                                0.5f + side * 0.295f, 0.32f)
                           ? Mix(fur, {0.95f, 0.7f, 0.7f}, 0.45f)
                           : fur;
        } else if (Ellipse(x, y, 0.5f + side * 0.27f, 0.45f, 0.09f, 0.20f, side * 0.35f)) {
            return shade;
        }
    }
    if (Ellipse(x, y, 0.5f, 0.48f, 0.24f, 0.23f))
        return fur; // head
    if (y > 0.70f && Ellipse(x, y, 0.5f, 0.80f, 0.24f, 0.06f))
        return prickEars ? blue : collar;
    if (Ellipse(x, y, 0.5f, 0.95f, 0.32f, 0.22f))
        return fur; // chest
    // Background: a soft disc, transparent outside.
    const float d = std::hypot(x - 0.5f, y - 0.5f);
    if (d <= 0.49f)
        return Mix({0.98f, 0.93f, 0.78f}, {0.55f, 0.78f, 0.92f}, std::clamp(d / 0.49f, 0.0f, 1.0f));
    a = 0;
    return {0, 0, 0};
}

} // namespace

int main(int argc, char** argv) {
    const std::string content = argc > 1 ? argv[1] : "content";
    int made = 0;
    for (int id = 0;; ++id) {
        Rgb fur{0, 0, 0};
        const std::string skin =
            content + "/resources/OutDoor/Skins/Dog" + std::to_string(id) + ".material";
        if (!ReadSkin(skin, fur))
            break;
        std::vector<unsigned char> px(size_t(kSize) * kSize * 4);
        for (int py = 0; py < kSize; ++py)
            for (int pxl = 0; pxl < kSize; ++pxl) {
                float r = 0, g = 0, b = 0, al = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        float a;
                        const float x = (pxl + (sx + 0.5f) / kSub) / kSize;
                        const float y = (py + (sy + 0.5f) / kSub) / kSize;
                        const Rgb c = Sample(x, y, fur, id >= kSkin2Id, a);
                        r += c.r * a, g += c.g * a, b += c.b * a, al += a;
                    }
                unsigned char* o = &px[(size_t(py) * kSize + pxl) * 4];
                const float n = float(kSub * kSub);
                o[0] = (unsigned char)std::lround(al > 0 ? r / al * 255 : 0);
                o[1] = (unsigned char)std::lround(al > 0 ? g / al * 255 : 0);
                o[2] = (unsigned char)std::lround(al > 0 ? b / al * 255 : 0);
                o[3] = (unsigned char)std::lround(al / n * 255);
            }
        const std::string out = content + "/resources/OutDoor/Player" + std::to_string(id) + ".png";
        if (!stbi_write_png(out.c_str(), kSize, kSize, 4, px.data(), kSize * 4)) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        ++made;
    }
    std::printf("wrote %d portraits\n", made);
    return made > 0 ? 0 : 1;
}
