// Paints the picture puzzle's art into content/resources:
//   PuzzleTexture/1.png … 30.png and Panda.png   the puzzle pictures, 360 × 360
//   PuzzleGame/Icon0.png … Icon19.png             promotion icons of our other games, 96 × 96
//   PuzzleMenu/MusicOn, MusicOff, SoundOn, SoundOff.png   the menu's volume buttons, 64 × 64
//   PuzzleGame/Spark.png                          a firework spark
// Every picture is a small scene of flat shapes (dogs, the town, the seaside, the sky at
// different hours) with its own colours and layout, so each reads at a glance and a
// puzzle can be solved by looking. Deterministic: running it again gives the same files.
//
//   g++ -std=c++20 -O2 tools/make_puzzle_pictures.cpp $(pkg-config --cflags --libs stb)
//       -o /tmp/puzzle_pictures
//   /tmp/puzzle_pictures content [SHEET.png]   (SHEET: every picture small on one page, to look at)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A colour with channels nominally in 0..1. Nothing clamps them while painting; `Canvas::Save`
// does so on output.
struct Rgb {
    float r, g, b;
};

// Unpacks 0xRRGGBB. For example 0xffd23f gives r = 255/255 = 1, g = 210/255 ≈ 0.82 and b = 63/255
// ≈ 0.25. Bits above the low 24 are ignored.
Rgb Hex(uint32_t v) {
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f,
            float(v & 255) / 255.0f};
}
// Linear blend: t = 0 gives `a`, t = 1 gives `b`. `t` isn't clamped, so a value outside 0..1 would
// overshoot both colours.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// A small deterministic generator (the pictures must not change between runs).
struct Lcg {
    // The whole state, and also the seed. Each draw advances it, so adding or removing a draw
    // changes the values that follow from the same seed.
    uint32_t s;
    float Next() {
        // Relies on unsigned arithmetic wrapping modulo 2^32, which the language defines; a signed
        // type wouldn't do here.
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits, the weakest ones in this kind of generator. The 24 left fit a
        // float exactly, and dividing by 2^24 gives a value from 0 up to but not including 1.
        return float(s >> 8) / float(1 << 24);
    }
    // Maps one draw onto the span from `a` to `b`, so a call costs exactly one step of the
    // generator.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

constexpr float kPi = 3.14159265f;

/// A canvas in unit coordinates: (0, 0) top left, (1, 1) bottom right. Shapes are drawn
/// with 4 × 4 supersampling for smooth edges.
class Canvas {
public:
    /// Starts fully transparent; Sky paints it opaque.
    explicit Canvas(int size)
        : n_(size), px_(size_t(size) * size, Rgb{1, 1, 1}), alpha_(size_t(size) * size, 0.0f) {}

    using Inside = std::function<bool(float x, float y)>;

    /// Fills where `inside` holds, within the box [x0, x1] × [y0, y1], with alpha `a`.
    void Fill(float x0, float y0, float x1, float y1, Rgb c, const Inside& inside, float a = 1) {
        // Turns the box into a range of pixels clamped to the canvas, so shapes may run past the
        // edge. On a 360-pixel canvas x0 = -0.1 and x1 = 0.25 give columns 0 to 90. Because the
        // box is widened to whole pixels, `inside` must itself reject points beyond the shape.
        const int ix0 = std::max(0, int(std::floor(x0 * n_))),
                  ix1 = std::min(n_ - 1, int(std::ceil(x1 * n_)));
        const int iy0 = std::max(0, int(std::floor(y0 * n_))),
                  iy1 = std::min(n_ - 1, int(std::ceil(y1 * n_)));
        // Samples lie at 1/8, 3/8, 5/8 and 7/8 of a pixel on both axes, so `inside` runs 16 times
        // for a pixel. Large boxes are therefore what costs time here.
        constexpr int kSub = 4;
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx)
                        hits += inside((float(x) + (float(sx) + 0.5f) / kSub) / float(n_),
                                       (float(y) + (float(sy) + 0.5f) / kSub) / float(n_));
                // A pixel no sample hit is left untouched, so its alpha stays 0 and a later shape
                // can still take it over whole.
                if (hits) {
                    const size_t i = size_t(y) * n_ + x;
                    // Opacity times the covered share: a = 0.5 with 8 of 16 samples hit gives k =
                    // 0.25.
                    const float k = a * float(hits) / (kSub * kSub);
                    // Over a transparent pixel the colour is taken whole (no white fringe).
                    px_[i] = alpha_[i] > 0 ? Mix(px_[i], c, k) : c;
                    // Coverage builds up without passing 1: alpha 0.5 painted with k = 0.5 becomes
                    // 0.75. This must follow the colour line, which tests the old alpha; the other
                    // way round, the first paint on a transparent pixel would mix with the
                    // canvas's initial white.
                    alpha_[i] = alpha_[i] + (1 - alpha_[i]) * k;
                }
            }
    }
    /// Vertical gradient over the whole canvas from `top` to `bottom`.
    void Sky(Rgb top, Rgb bottom) {
        // Overwrites colour and alpha of the whole canvas, so it has to come before any shape.
        // Afterwards alpha stays 1 whatever is painted on top.
        for (int y = 0; y < n_; ++y)
            for (int x = 0; x < n_; ++x) {
                // Dividing by n_ - 1 makes the last row exactly `bottom`; the canvas must be at
                // least two pixels high for this.
                px_[size_t(y) * n_ + x] = Mix(top, bottom, float(y) / float(n_ - 1));
                alpha_[size_t(y) * n_ + x] = 1;
            }
    }
    // The test is half open, so a sample on the shared edge of two touching rectangles belongs to
    // one of them. With x0 >= x1 or y0 >= y1 no sample passes and nothing is drawn, so the corners
    // must be given in order.
    void Rect(float x0, float y0, float x1, float y1, Rgb c, float a = 1) {
        Fill(
            x0, y0, x1, y1, c,
            [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, a);
    }
    // `rx` and `ry` are divisors and must not be zero. A positive angle turns the shape clockwise
    // on screen, because y points down.
    void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1, float angle = 0) {
        // The larger radius is used for the box on both axes, so the ellipse fits inside it at any
        // angle.
        const float ca = std::cos(angle), sa = std::sin(angle), r = std::max(rx, ry);
        Fill(
            cx - r, cy - r, cx + r, cy + r, c,
            [&](float x, float y) {
                const float dx = x - cx, dy = y - cy;
                // Turns the offset back into the ellipse's own axes and scales it by the radii,
                // which reduces the test to that of a unit circle.
                const float u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
                return u * u + v * v <= 1;
            },
            a);
    }
    void Circle(float cx, float cy, float r, Rgb c, float a = 1) { Ellipse(cx, cy, r, r, c, a); }
    /// A polygon (even-odd rule), points in order.
    void Poly(std::vector<std::pair<float, float>> pts, Rgb c, float a = 1) {
        // Starts the bounds inside out so that the first point sets all four of them.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [x, y] : pts)
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        Fill(
            x0, y0, x1, y1, c,
            [&](float x, float y) {
                bool in = false;
                // `j` trails `i` and starts at the last point, so the closing edge from last to
                // first is tested too and callers needn't repeat the first point.
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const auto [xi, yi] = pts[i];
                    const auto [xj, yj] = pts[j];
                    // Counts edges crossed by a ray going right from the sample. The first half is
                    // true only when the edge's ends lie on different sides of y, which counts a
                    // shared corner once and skips horizontal edges, so the division can't be by
                    // zero.
                    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                        in = !in;
                }
                return in;
            },
            a);
    }
    /// A thick line with round ends.
    void Line(float ax, float ay, float bx, float by, float w, Rgb c, float a = 1) {
        // `w` is the full width. The shape reaches w / 2 from the segment, so widening the box by
        // `w` leaves room to spare.
        Fill(
            std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w,
            c,
            [&](float x, float y) {
                const float vx = bx - ax, vy = by - ay;
                // Position of the nearest point along the segment. The clamp to 0..1 measures
                // samples beyond an end from that end, which makes the round caps. The 1e-9 keeps
                // a segment of zero length from dividing by zero; it comes out as a dot.
                const float t =
                    std::clamp(((x - ax) * vx + (y - ay) * vy) / std::max(1e-9f, vx * vx + vy * vy),
                               0.0f, 1.0f);
                const float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
                // Compares squares to avoid a root: w * w * 0.25 is (w / 2) squared.
                return dx * dx + dy * dy <= w * w * 0.25f;
            },
            a);
    }
    /// A ring between radii r0 and r1, from angle a0 to a1 (radians, 0 = right, y down).
    void Arc(float cx, float cy, float r0, float r1, float a0, float a1, Rgb c, float a = 1) {
        // With r0 = 0 the ring closes into a pie slice, which several pictures use for half discs.
        Fill(
            cx - r1, cy - r1, cx + r1, cy + r1, c,
            [&](float x, float y) {
                const float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
                float ang = std::atan2(dy, dx);
                // atan2 answers in -π..π, while many callers pass π to 2π for the upper half.
                // Straight up is -π/2, below a0 = π, so it becomes 3π/2 and falls in range. One
                // turn is added at most, and a range such as -0.3π to 0.3π works without it in its
                // whole span.
                if (ang < a0)
                    ang += 2 * kPi;
                return d >= r0 && d <= r1 && ang >= a0 && ang <= a1;
            },
            a);
    }
    void RoundRect(float x0, float y0, float x1, float y1, float r, Rgb c, float a = 1) {
        Fill(
            x0, y0, x1, y1, c,
            [&](float x, float y) {
                // How far the sample reaches into the corner zone on each axis, 0 along the
                // straight parts. With r = 0.2 the very corner gives 0.2 and 0.2, and 0.04 + 0.04
                // exceeds 0.04, so it is cut off. `r` should be at most half the shorter side.
                const float qx = std::max({x0 + r - x, x - (x1 - r), 0.0f});
                const float qy = std::max({y0 + r - y, y - (y1 - r), 0.0f});
                return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
            },
            a);
    }
    void Star(float cx, float cy, float r, Rgb c, int points = 5, float inner = 0.45f) {
        std::vector<std::pair<float, float>> p;
        // Outer and inner corners alternate, beginning with an outer one straight up at -π/2. Five
        // points make ten corners, 36 degrees apart.
        for (int i = 0; i < points * 2; ++i) {
            const float ang = -kPi / 2 + float(i) * kPi / float(points);
            const float rr = i % 2 ? r * inner : r;
            p.push_back({cx + std::cos(ang) * rr, cy + std::sin(ang) * rr});
        }
        Poly(p, c);
    }

    /// Copies this canvas into `dst` with its top-left corner at pixel (x, y).
    void BlitInto(Canvas& dst, int x, int y) const {
        // Pixels are replaced, not blended. The clipping covers the right and bottom edges of
        // `dst`, so `x` and `y` must not be negative.
        for (int j = 0; j < n_; ++j)
            for (int i = 0; i < n_; ++i)
                if (x + i < dst.n_ && y + j < dst.n_)
                    dst.px_[size_t(y + j) * dst.n_ + x + i] = px_[size_t(j) * n_ + i];
        // (the sheet is for looking: alpha is dropped)
    }

    bool Save(const std::string& file) const {
        // A canvas without transparency is written as RGB, the rest as RGBA. The small tolerance
        // keeps rounding in the alpha sums from forcing a fourth channel.
        bool opaque = true;
        for (float a : alpha_)
            opaque = opaque && a >= 0.999f;
        const int channels = opaque ? 3 : 4;
        std::vector<unsigned char> out(size_t(n_) * n_ * channels);
        for (size_t i = 0; i < px_.size(); ++i) {
            // Quantised to 7 bits a channel: gradients stay smooth, the PNG stays small.
            const float ch[3] = {px_[i].r, px_[i].g, px_[i].b};
            // Steps of 1/127 are spread back over 0..255 by integer division: 0.5 becomes 64, then
            // 64 * 255 / 127 = 128, and 1.0 becomes 127 and then 255.
            for (int k = 0; k < 3; ++k)
                out[i * channels + k] =
                    (unsigned char)(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 127.0f) * 255 /
                                    127);
            // Alpha keeps its full 8 bits, unlike the colours. It isn't clamped, which holds as
            // long as `Fill` is given an opacity between 0 and 1.
            if (!opaque)
                out[i * channels + 3] = (unsigned char)std::lround(alpha_[i] * 255.0f);
        }
        // Rows are packed without padding, hence the stride of n_ * channels. The library returns
        // 0 on failure, which becomes false.
        return stbi_write_png(file.c_str(), n_, n_, channels, out.data(), n_ * channels) != 0;
    }

private:
    // Side length in pixels; the canvas is square. Both vectors hold n_ * n_ entries.
    int n_;
    // Row by row from the top: pixel (x, y) is at y * n_ + x. Colours aren't multiplied by alpha.
    std::vector<Rgb> px_;
    // Opacity of the pixel at the same index in `px_`. `Fill` and `Sky` must keep the two in step.
    std::vector<float> alpha_;
};

// ---- Building blocks ----------------------------------------------------------------------

void Sun(Canvas& c, float x, float y, float r, Rgb col = Hex(0xffd23f)) {
    // Twelve rays, 30 degrees apart, from 1.3 r to 1.7 r. With their round ends they reach about
    // 1.81 r, so r = 0.08 needs some 0.145 of free space around the centre.
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * kPi / 6;
        c.Line(x + std::cos(a) * r * 1.3f, y + std::sin(a) * r * 1.3f, x + std::cos(a) * r * 1.7f,
               y + std::sin(a) * r * 1.7f, r * 0.22f, col);
    }
    c.Circle(x, y, r, col);
}

// `s` sets the scale: the flat base is 1.8 s wide, so s = 0.1 spans 0.18. The puffs overlap the
// base, and with an opacity below 1 the overlaps come out a little denser.
void Cloud(Canvas& c, float x, float y, float s, Rgb col = Hex(0xffffff), float a = 0.95f) {
    c.Ellipse(x, y, s * 0.9f, s * 0.38f, col, a);
    c.Circle(x - s * 0.35f, y - s * 0.2f, s * 0.35f, col, a);
    c.Circle(x + s * 0.2f, y - s * 0.3f, s * 0.42f, col, a);
}

// The centre is put one vertical radius below `top`, so the crest touches `top` exactly. With top
// = 0.55 and rx = 0.5 the centre is at 1.0 and the lower half falls off the canvas.
void Hill(Canvas& c, float cx, float top, float rx, Rgb col) {
    c.Ellipse(cx, top + rx * 0.9f, rx, rx * 0.9f, col);
}

// `ground` is the foot of the trunk and `s` the scale; the crown ends 0.9 s above the ground. The
// trunk comes first so that the leaves cover its upper end.
void Tree(Canvas& c, float x, float ground, float s, Rgb leaves = Hex(0x3f9b4a),
          Rgb trunk = Hex(0x7a4f2c)) {
    c.Rect(x - s * 0.06f, ground - s * 0.5f, x + s * 0.06f, ground, trunk);
    c.Circle(x, ground - s * 0.62f, s * 0.28f, leaves);
    c.Circle(x - s * 0.2f, ground - s * 0.48f, s * 0.2f, leaves);
    c.Circle(x + s * 0.2f, ground - s * 0.5f, s * 0.21f, leaves);
}

void Pine(Canvas& c, float x, float ground, float s, Rgb col = Hex(0x2e6b3f)) {
    c.Rect(x - s * 0.04f, ground - s * 0.15f, x + s * 0.04f, ground, Hex(0x5a3b22));
    // Tiers go from the bottom up, each 0.22 s higher and 0.07 s narrower. A tier is 0.38 s tall,
    // so it overlaps the next and leaves no gap. The tip is at 0.12 + 0.44 + 0.38 = 0.94 s above
    // the ground.
    for (int i = 0; i < 3; ++i) {
        const float base = ground - s * 0.12f - float(i) * s * 0.22f;
        const float w = s * (0.3f - float(i) * 0.07f);
        c.Poly({{x - w, base}, {x + w, base}, {x, base - s * 0.38f}}, col);
    }
}

// `x` is the middle of the front and `h` the height of the wall alone. The roof adds 0.45 w on top
// and overhangs by 0.1 w on both sides.
void House(Canvas& c, float x, float ground, float w, float h, Rgb wall, Rgb roof,
           Rgb door = Hex(0x6b3e26)) {
    c.Rect(x - w / 2, ground - h, x + w / 2, ground, wall);
    c.Poly({{x - w * 0.6f, ground - h}, {x + w * 0.6f, ground - h}, {x, ground - h - w * 0.45f}},
           roof);
    c.Rect(x - w * 0.12f, ground - h * 0.45f, x + w * 0.12f, ground, door);
    const Rgb glass = Hex(0xcfe9ff);
    c.Rect(x - w * 0.38f, ground - h * 0.8f, x - w * 0.18f, ground - h * 0.55f, glass);
    c.Rect(x + w * 0.18f, ground - h * 0.8f, x + w * 0.38f, ground - h * 0.55f, glass);
}

/// A sitting dog seen from the side, facing right (dir 1) or left (-1); s = its height.
void Dog(Canvas& c, float x, float ground, float s, Rgb fur, Rgb ear, int dir = 1,
         bool spots = false, Rgb collar = Hex(0xe8534a)) {
    // Maps an offset in dog heights to the canvas and mirrors it when `dir` is -1. The ellipse
    // angles below are multiplied by `dir` for the same reason; a part placed without both would
    // face the wrong way.
    auto X = [&](float dx) { return x + dx * s * float(dir); };
    const float Y = ground;
    c.Ellipse(X(-0.28f), Y - s * 0.08f, s * 0.2f, s * 0.09f, fur);             // tail side paw
    c.Line(X(-0.42f), Y - s * 0.3f, X(-0.58f), Y - s * 0.55f, s * 0.09f, fur); // tail
    c.Ellipse(X(-0.12f), Y - s * 0.28f, s * 0.32f, s * 0.27f, fur);            // body
    c.Ellipse(X(0.1f), Y - s * 0.45f, s * 0.17f, s * 0.3f, fur, 1, -0.35f * float(dir)); // chest
    // The half width is added outside `X` on purpose: inside it, dir = -1 would swap left and
    // right, and `Rect` draws nothing when x0 is greater than x1.
    c.Rect(X(0.04f) - s * 0.05f, Y - s * 0.3f, X(0.04f) + s * 0.05f, Y, fur); // front leg
    c.Rect(X(0.2f) - s * 0.05f, Y - s * 0.3f, X(0.2f) + s * 0.05f, Y, fur);   // front leg
    c.Ellipse(X(0.07f), Y - s * 0.02f, s * 0.08f, s * 0.04f, Mix(fur, Hex(0xffffff), 0.3f));
    c.Ellipse(X(0.23f), Y - s * 0.02f, s * 0.08f, s * 0.04f, Mix(fur, Hex(0xffffff), 0.3f));
    // The head goes over the chest, and the muzzle, nose, eye and ear over the head. Later shapes
    // hide earlier ones, so this order matters.
    c.Circle(X(0.2f), Y - s * 0.78f, s * 0.2f, fur);               // head
    c.Ellipse(X(0.38f), Y - s * 0.72f, s * 0.15f, s * 0.09f, fur); // muzzle
    c.Circle(X(0.51f), Y - s * 0.75f, s * 0.045f, Hex(0x2b2220));  // nose
    c.Circle(X(0.27f), Y - s * 0.83f, s * 0.032f, Hex(0x2b2220));  // eye
    c.Circle(X(0.28f), Y - s * 0.84f, s * 0.011f, Hex(0xffffff));
    c.Ellipse(X(0.06f), Y - s * 0.78f, s * 0.08f, s * 0.17f, ear, 1, 0.3f * float(dir)); // ear
    c.Line(X(0.02f), Y - s * 0.6f, X(0.3f), Y - s * 0.6f, s * 0.06f, collar);
    c.Circle(X(0.2f), Y - s * 0.55f, s * 0.03f, Hex(0xffd23f));
    c.Ellipse(X(0.4f), Y - s * 0.64f, s * 0.05f, s * 0.03f, Hex(0xe86a7a)); // tongue
    // Spots come last so that body, chest and head can't cover them.
    if (spots) {
        const Rgb d = Hex(0x222222);
        c.Circle(X(-0.2f), Y - s * 0.35f, s * 0.05f, d);
        c.Circle(X(-0.02f), Y - s * 0.2f, s * 0.04f, d);
        c.Circle(X(-0.3f), Y - s * 0.18f, s * 0.035f, d);
        c.Circle(X(0.14f), Y - s * 0.9f, s * 0.03f, d);
        c.Circle(X(0.1f), Y - s * 0.42f, s * 0.03f, d);
    }
}

/// A dog running or leaping, seen from the side, facing right.
void RunningDog(Canvas& c, float x, float y, float s, Rgb fur, Rgb ear) {
    // Here (x, y) is the middle of the body, not a point on the ground as in `Dog`. The figure
    // reaches from about x - 0.67 s at the hind paws to x + 0.73 s at the nose.
    c.Line(x - s * 0.3f, y + s * 0.05f, x - s * 0.62f, y + s * 0.25f, s * 0.09f, fur); // hind legs
    c.Line(x - s * 0.25f, y + s * 0.05f, x - s * 0.5f, y + s * 0.32f, s * 0.09f, fur);
    c.Line(x + s * 0.25f, y + s * 0.02f, x + s * 0.55f, y + s * 0.2f, s * 0.09f, fur); // front legs
    c.Line(x + s * 0.2f, y + s * 0.05f, x + s * 0.48f, y + s * 0.3f, s * 0.09f, fur);
    c.Line(x - s * 0.38f, y - s * 0.05f, x - s * 0.6f, y - s * 0.25f, s * 0.08f, fur); // tail
    c.Ellipse(x, y, s * 0.42f, s * 0.16f, fur);
    c.Circle(x + s * 0.42f, y - s * 0.2f, s * 0.16f, fur);
    c.Ellipse(x + s * 0.58f, y - s * 0.16f, s * 0.12f, s * 0.07f, fur);
    c.Circle(x + s * 0.69f, y - s * 0.18f, s * 0.035f, Hex(0x2b2220));
    c.Circle(x + s * 0.47f, y - s * 0.26f, s * 0.025f, Hex(0x2b2220));
    c.Ellipse(x + s * 0.32f, y - s * 0.26f, s * 0.06f, s * 0.13f, ear, 1, 0.9f);
}

void Grass(Canvas& c, float top, Rgb a, Rgb b) {
    c.Rect(0, top, 1, 1, a);
    // The seed is fixed, so the blades have the same x pattern in each scene, and their heights
    // are scaled to the space below `top`.
    Lcg r{7};
    for (int i = 0; i < 70; ++i) {
        // The sum can reach 1.02, slightly below the canvas; `Fill` clips what falls outside.
        const float x = r.Next(), y = top + 0.02f + r.Next() * (1 - top);
        c.Line(x, y, x + r.Range(-0.01f, 0.01f), y - 0.025f, 0.006f, b);
    }
}

// `colours` must not be empty, because its size is the divisor of the modulo below. Call it after
// `Grass`, whose flat band would cover the flowers.
void Flowers(Canvas& c, float top, uint32_t seed, std::vector<uint32_t> colours) {
    Lcg r{seed};
    for (int i = 0; i < 26; ++i) {
        // Keeps the centres between top + 0.03 and the lower edge: the 0.97 - top in the product
        // leaves room for the 0.03 added.
        const float x = r.Next(), y = top + 0.03f + r.Next() * (0.97f - top);
        const Rgb col = Hex(colours[size_t(i) % colours.size()]);
        // Five petals, 72 degrees apart; the yellow centre follows them so that it lies on top.
        for (int k = 0; k < 5; ++k) {
            const float a = float(k) * 2 * kPi / 5;
            c.Circle(x + std::cos(a) * 0.012f, y + std::sin(a) * 0.012f, 0.009f, col);
        }
        c.Circle(x, y, 0.007f, Hex(0xffe066));
    }
}

// Draws `n` four-pointed stars whose centres stay above `bottom`. The low inner ratio makes the
// points thin.
void Stars(Canvas& c, uint32_t seed, int n, float bottom) {
    Lcg r{seed};
    for (int i = 0; i < n; ++i)
        c.Star(r.Next(), r.Next() * bottom, r.Range(0.006f, 0.014f), Hex(0xfff6c8), 4, 0.35f);
}

void Waves(Canvas& c, float top, Rgb sea, Rgb crest) {
    c.Rect(0, top, 1, 1, sea);
    // Five rows share the height below `top`: with top = 0.68 they are 0.064 apart. Odd rows are
    // shifted by 0.07 so the crests don't line up. The range π to 2π is the upper half of a ring,
    // because y points down.
    for (int row = 0; row < 5; ++row) {
        const float y = top + 0.04f + float(row) * (1 - top) / 5;
        for (int i = 0; i < 7; ++i)
            c.Arc(float(i) / 6 + (row % 2) * 0.07f, y, 0.025f, 0.033f, kPi, 2 * kPi, crest, 0.8f);
    }
}

void Balloon(Canvas& c, float x, float y, float r, Rgb a, Rgb b) {
    // The ropes come first, so the envelope hides their upper ends.
    c.Line(x - r * 0.5f, y + r * 0.8f, x - r * 0.25f, y + r * 1.5f, r * 0.06f, Hex(0x5a4632));
    c.Line(x + r * 0.5f, y + r * 0.8f, x + r * 0.25f, y + r * 1.5f, r * 0.06f, Hex(0x5a4632));
    // Three ellipses of equal height and shrinking width leave the stripes a, b, a, b, a. The
    // whole balloon reaches from 1.1 r above (x, y) to 1.85 r below it.
    c.Ellipse(x, y, r, r * 1.1f, a);
    c.Ellipse(x, y, r * 0.45f, r * 1.1f, b);
    c.Ellipse(x, y, r * 0.12f, r * 1.1f, a);
    c.Rect(x - r * 0.3f, y + r * 1.5f, x + r * 0.3f, y + r * 1.85f, Hex(0x9a6a3a));
}

// ---- The pictures --------------------------------------------------------------------------

using Painter = std::function<void(Canvas&)>;

// Returns the painters in file order: `main` saves entry i as i + 1, so inserting one in the
// middle renames those after it. Each painter starts with `Sky`, which makes the picture opaque,
// and works in unit coordinates, so the same painter serves the full size and the small sheet.
std::vector<Painter> Pictures() {
    std::vector<Painter> p;
    // 1: a golden dog on a spring meadow under the sun.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x7cc8f7), Hex(0xd8f1ff));
        Sun(c, 0.8f, 0.17f, 0.08f);
        Cloud(c, 0.25f, 0.2f, 0.12f);
        // The hills are painted before the grass, whose flat band hides everything of them below
        // 0.72.
        Hill(c, 0.2f, 0.55f, 0.5f, Hex(0x8fd16a));
        Hill(c, 0.85f, 0.6f, 0.45f, Hex(0x76bf55));
        Grass(c, 0.72f, Hex(0x5fae45), Hex(0x4a9535));
        Flowers(c, 0.74f, 3, {0xffffff, 0xff6f91, 0xffd23f});
        Dog(c, 0.45f, 0.9f, 0.42f, Hex(0xd9a441), Hex(0x9a6a2a));
    });
    // 2: a red and white lighthouse on a cliff over the sea.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x3f7fc2), Hex(0xa8d8f0));
        Cloud(c, 0.7f, 0.2f, 0.1f);
        Waves(c, 0.68f, Hex(0x1f5f99), Hex(0xbfe6ff));
        c.Poly({{0, 0.62f}, {0.52f, 0.6f}, {0.62f, 1}, {0, 1}}, Hex(0x8a7a62));
        c.Poly({{0, 0.6f}, {0.5f, 0.58f}, {0.53f, 0.64f}, {0, 0.66f}}, Hex(0x6fae4a));
        // Five tapering bands, 0.08 high, stacked upwards from 0.58, with red at both ends. The
        // last one ends at 0.5 - 4 * 0.08 = 0.18, where the lantern room begins.
        for (int i = 0; i < 5; ++i)
            c.Poly({{0.2f + i * 0.004f, 0.58f - i * 0.08f},
                    {0.36f - i * 0.004f, 0.58f - i * 0.08f},
                    {0.355f - i * 0.004f, 0.5f - i * 0.08f},
                    {0.205f + i * 0.004f, 0.5f - i * 0.08f}},
                   i % 2 ? Hex(0xffffff) : Hex(0xd7263d));
        c.Rect(0.215f, 0.1f, 0.345f, 0.18f, Hex(0xfff3a8));
        c.Poly({{0.19f, 0.1f}, {0.37f, 0.1f}, {0.28f, 0.03f}}, Hex(0x333333));
        // The light beam is see-through, so the sky and the cloud still show behind it.
        c.Poly({{0.345f, 0.12f}, {0.9f, 0.02f}, {0.9f, 0.26f}}, Hex(0xfff6c0), 0.45f);
    });
    // 3: hot-air balloons over green fields.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x9fd3ff), Hex(0xeaf6ff));
        Cloud(c, 0.8f, 0.3f, 0.1f);
        Hill(c, 0.3f, 0.78f, 0.6f, Hex(0x9bd36e));
        Hill(c, 0.9f, 0.82f, 0.45f, Hex(0x7fc05a));
        // Strips are 0.16 wide but 1/6 ≈ 0.167 apart, which leaves a thin line of hill between
        // them.
        for (int i = 0; i < 6; ++i)
            c.Rect(float(i) / 6, 0.9f, float(i) / 6 + 0.16f, 0.93f,
                   i % 2 ? Hex(0xe8c35a) : Hex(0x6aa84f));
        Balloon(c, 0.3f, 0.3f, 0.13f, Hex(0xe8534a), Hex(0xffd23f));
        Balloon(c, 0.68f, 0.42f, 0.09f, Hex(0x4aa3df), Hex(0xffffff));
        Balloon(c, 0.82f, 0.15f, 0.06f, Hex(0x8e5bd9), Hex(0x6ee7b7));
    });
    // 4: a sailboat on the sea at sunset.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xff7b54), Hex(0xffd39a));
        // The sun's centre lies on the horizon at 0.62. The waves are painted next and cover its
        // lower half, so it appears to be setting.
        c.Circle(0.5f, 0.62f, 0.16f, Hex(0xfff0a0));
        Waves(c, 0.62f, Hex(0x35557f), Hex(0xff9f6e));
        c.Poly({{0.28f, 0.72f}, {0.72f, 0.72f}, {0.64f, 0.8f}, {0.34f, 0.8f}}, Hex(0x6b3e26));
        c.Rect(0.495f, 0.3f, 0.51f, 0.72f, Hex(0x4a2e1a));
        c.Poly({{0.515f, 0.32f}, {0.515f, 0.69f}, {0.7f, 0.69f}}, Hex(0xfffaf0));
        c.Poly({{0.49f, 0.36f}, {0.49f, 0.69f}, {0.34f, 0.69f}}, Hex(0xf2e2c4));
        c.Poly({{0.51f, 0.3f}, {0.58f, 0.32f}, {0.51f, 0.34f}}, Hex(0xd7263d));
        for (int i = 0; i < 3; ++i)
            c.Arc(0.2f + i * 0.05f, 0.25f + i * 0.03f, 0.012f, 0.018f, kPi * 1.1f, kPi * 1.9f,
                  Hex(0x4a2e1a));
    });
    // 5: a snowman on a moonlit winter night.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x14213d), Hex(0x3a5a8c));
        Stars(c, 5, 40, 0.6f);
        c.Circle(0.8f, 0.18f, 0.07f, Hex(0xfff6d5));
        // A second disc in the sky's colour bites the crescent out of the first. At y = 0.17 the
        // gradient is about (26, 43, 74), and 0x1a2a4a is (26, 42, 74); if the sky colours change,
        // this one has to follow.
        c.Circle(0.83f, 0.16f, 0.065f, Hex(0x1a2a4a));
        Hill(c, 0.5f, 0.7f, 0.9f, Hex(0xe8f0ff));
        Pine(c, 0.12f, 0.8f, 0.35f, Hex(0x244d3a));
        Pine(c, 0.88f, 0.78f, 0.3f, Hex(0x244d3a));
        // The three balls overlap slightly: the lowest begins at 0.78 - 0.14 = 0.64 and the middle
        // one ends at 0.65.
        c.Circle(0.5f, 0.78f, 0.14f, Hex(0xffffff));
        c.Circle(0.5f, 0.55f, 0.1f, Hex(0xffffff));
        c.Circle(0.5f, 0.38f, 0.075f, Hex(0xffffff));
        c.Rect(0.44f, 0.27f, 0.56f, 0.3f, Hex(0x222222));
        c.Rect(0.46f, 0.18f, 0.54f, 0.28f, Hex(0x222222));
        c.Poly({{0.5f, 0.38f}, {0.5f, 0.4f}, {0.6f, 0.395f}}, Hex(0xff8c1a));
        c.Circle(0.475f, 0.36f, 0.01f, Hex(0x222222));
        c.Circle(0.525f, 0.36f, 0.01f, Hex(0x222222));
        c.Line(0.43f, 0.45f, 0.57f, 0.45f, 0.03f, Hex(0xd7263d));
        c.Line(0.41f, 0.53f, 0.28f, 0.45f, 0.012f, Hex(0x6b4a2e));
        c.Line(0.59f, 0.53f, 0.72f, 0.44f, 0.012f, Hex(0x6b4a2e));
        for (int i = 0; i < 3; ++i)
            c.Circle(0.5f, 0.5f + i * 0.04f, 0.01f, Hex(0x222222));
    });
    // 6: a street of colourful town houses.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x8ecdf5), Hex(0xe2f4ff));
        Cloud(c, 0.7f, 0.15f, 0.09f);
        // `walls` and `roofs` are read with the same index, so both need as many entries as the
        // loop has houses.
        const uint32_t walls[] = {0xf4a340, 0x5cb85c, 0xe85a9b, 0x4aa3df, 0xffcc33};
        const uint32_t roofs[] = {0x9b3d2a, 0x7a3b2a, 0x5a3a6a, 0x3b4a6b, 0xa0522d};
        // Heights repeat in threes: 0.24, 0.29, 0.34, 0.24, 0.29. The walls leave gaps of 0.02,
        // while the wider roofs overlap a little, the house on the right being in front.
        for (int i = 0; i < 5; ++i)
            House(c, 0.1f + i * 0.2f, 0.75f, 0.18f, 0.24f + 0.05f * (i % 3), Hex(walls[i]),
                  Hex(roofs[i]));
        c.Rect(0, 0.75f, 1, 0.82f, Hex(0xbdb6a8));
        c.Rect(0, 0.82f, 1, 1, Hex(0x5b5b66));
        for (int i = 0; i < 6; ++i)
            c.Rect(0.03f + i * 0.17f, 0.9f, 0.12f + i * 0.17f, 0.915f, Hex(0xffffff));
        Tree(c, 0.98f, 0.78f, 0.2f);
    });
    // 7: a spotted dog with a red ball in the park.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xa5dcff), Hex(0xf0fbff));
        Cloud(c, 0.2f, 0.15f, 0.1f);
        Cloud(c, 0.75f, 0.25f, 0.08f);
        Tree(c, 0.15f, 0.68f, 0.5f, Hex(0x4c9f50));
        Tree(c, 0.88f, 0.66f, 0.42f, Hex(0x5bb35f));
        Grass(c, 0.65f, Hex(0x79c257), Hex(0x5ea644));
        // The path widens from 0.15 at the edge of the meadow to 0.4 at the bottom, which gives
        // the scene its depth.
        c.Poly({{0.55f, 0.65f}, {0.7f, 0.65f}, {1, 1}, {0.6f, 1}}, Hex(0xe5d3a8));
        Dog(c, 0.4f, 0.92f, 0.44f, Hex(0xf7f4ef), Hex(0x2a2a2a), 1, true, Hex(0x3b7dd8));
        c.Circle(0.76f, 0.88f, 0.055f, Hex(0xe8342f));
        c.Arc(0.76f, 0.88f, 0.03f, 0.04f, kPi * 1.1f, kPi * 1.5f, Hex(0xff8f8a));
    });
    // 8: a windmill in a tulip field.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x6fb7ff), Hex(0xd9eeff));
        Cloud(c, 0.22f, 0.2f, 0.1f);
        // Rows are 0.065 apart on the left and 0.075 on the right, so the field fans out. A colour
        // strip is followed by a green one that meets the next row: on the left the first green
        // ends at 0.69 and row two starts at 0.685, which hides the seam.
        for (int i = 0; i < 6; ++i) {
            const uint32_t cols[] = {0xe8534a, 0xffd23f, 0xe85a9b, 0xffffff, 0xf4a340, 0xb660e0};
            c.Poly({{0, 0.62f + i * 0.065f},
                    {1, 0.55f + i * 0.075f},
                    {1, 0.6f + i * 0.075f},
                    {0, 0.67f + i * 0.065f}},
                   Hex(cols[i]));
            c.Poly({{0, 0.67f + i * 0.065f},
                    {1, 0.6f + i * 0.075f},
                    {1, 0.625f + i * 0.075f},
                    {0, 0.69f + i * 0.065f}},
                   Hex(0x4f9d3a));
        }
        c.Poly({{0.6f, 0.6f}, {0.78f, 0.6f}, {0.74f, 0.28f}, {0.64f, 0.28f}}, Hex(0xc9a27a));
        c.Poly({{0.62f, 0.29f}, {0.76f, 0.29f}, {0.69f, 0.19f}}, Hex(0x7a4a2c));
        c.Rect(0.665f, 0.48f, 0.715f, 0.6f, Hex(0x5a3820));
        // Four arms at right angles, turned by 0.5 radians so that they don't stand as an upright
        // cross.
        for (int i = 0; i < 4; ++i) {
            const float a = 0.5f + float(i) * kPi / 2;
            const float ex = 0.69f + std::cos(a) * 0.22f, ey = 0.26f + std::sin(a) * 0.22f;
            c.Line(0.69f, 0.26f, ex, ey, 0.012f, Hex(0x5a3820));
            // A step of 0.04 at right angles to the arm. Adding it to two points on the arm gives
            // the other long side of the sail, so the cloth lies on one side of the arm, as all
            // four turn the same way.
            const float px = -std::sin(a) * 0.04f, py = std::cos(a) * 0.04f;
            c.Poly({{0.69f + std::cos(a) * 0.06f, 0.26f + std::sin(a) * 0.06f},
                    {ex, ey},
                    {ex + px, ey + py},
                    {0.69f + std::cos(a) * 0.06f + px, 0.26f + std::sin(a) * 0.06f + py}},
                   Hex(0xf5ecd7));
        }
        // The hub comes after the arms to cover the place where they meet.
        c.Circle(0.69f, 0.26f, 0.02f, Hex(0x333333));
    });
    // 9: a rainbow over rolling hills after the rain.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x88b8d8), Hex(0xe4f1f8));
        const uint32_t bands[] = {0xe8534a, 0xf4a340, 0xffd23f, 0x5cb85c, 0x4aa3df, 0x6a5acd};
        // Bands are 0.04 wide and 0.04 apart, so each begins where the one outside it ends: the
        // first spans 0.55 to 0.59, the second 0.51 to 0.55.
        for (int i = 0; i < 6; ++i)
            c.Arc(0.5f, 0.8f, 0.55f - i * 0.04f, 0.59f - i * 0.04f, kPi, 2 * kPi, Hex(bands[i]));
        Cloud(c, 0.12f, 0.72f, 0.14f);
        Cloud(c, 0.88f, 0.72f, 0.14f);
        // The hills follow the rainbow and the clouds, so the bow seems to rise from behind the
        // land.
        Hill(c, 0.25f, 0.75f, 0.5f, Hex(0x6fbf4a));
        Hill(c, 0.8f, 0.8f, 0.45f, Hex(0x5aa83c));
        Tree(c, 0.7f, 0.86f, 0.2f, Hex(0x2f7d32));
    });
    // 10: the town skyline at night with a crescent moon.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x0b1533), Hex(0x3b2b6b));
        Stars(c, 10, 50, 0.55f);
        c.Circle(0.22f, 0.2f, 0.08f, Hex(0xfff0b3));
        c.Circle(0.26f, 0.18f, 0.075f, Hex(0x0f1a3d));
        Lcg r{10};
        for (int i = 0; i < 9; ++i) {
            // Buildings stand on the lower edge and differ in height `h`. They are drawn 0.005
            // wider than their ninth of the canvas, so no sky shows between neighbours.
            const float x0 = float(i) / 9, h = r.Range(0.25f, 0.55f);
            const Rgb wall = Mix(Hex(0x1c2447), Hex(0x2c3566), r.Next());
            c.Rect(x0, 1 - h, x0 + 1.0f / 9 + 0.005f, 1, wall);
            // A grid of 27 possible windows, of which about 55 percent are lit. The draw stands
            // before the height test, so a building uses the same number of draws whatever its
            // height; with the conditions swapped, the later buildings would change.
            for (int wy = 0; wy < 9; ++wy)
                for (int wx = 0; wx < 3; ++wx)
                    if (r.Next() > 0.45f && 1 - h + 0.04f + wy * 0.05f < 0.97f)
                        c.Rect(x0 + 0.015f + wx * 0.032f, 1 - h + 0.04f + wy * 0.05f,
                               x0 + 0.032f + wx * 0.032f, 1 - h + 0.065f + wy * 0.05f,
                               Hex(0xffd86b));
        }
    });
    // 11: a mountain lake among pine trees.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x5ea9e6), Hex(0xcde8fb));
        c.Poly({{0, 0.6f}, {0.3f, 0.2f}, {0.55f, 0.6f}}, Hex(0x7d8a9c));
        c.Poly({{0.3f, 0.6f}, {0.65f, 0.12f}, {1, 0.6f}}, Hex(0x6a788c));
        c.Poly({{0.56f, 0.24f},
                {0.65f, 0.12f},
                {0.74f, 0.24f},
                {0.68f, 0.22f},
                {0.64f, 0.26f},
                {0.6f, 0.22f}},
               Hex(0xffffff));
        c.Poly({{0.23f, 0.3f}, {0.3f, 0.2f}, {0.37f, 0.3f}, {0.32f, 0.28f}, {0.28f, 0.31f}},
               Hex(0xffffff));
        c.Rect(0, 0.6f, 1, 1, Hex(0x3f8fc4));
        // The mountains again, upside down and see-through over the water, as reflections. They
        // share the base line at 0.6 with the real ones.
        c.Poly({{0, 0.6f}, {0.3f, 0.95f}, {0.55f, 0.6f}}, Hex(0x5f8fb4), 0.6f);
        c.Poly({{0.3f, 0.6f}, {0.65f, 1.05f}, {1, 0.6f}}, Hex(0x5a86ab), 0.6f);
        // The bank is painted after both, so it hides the line where mountains and reflections
        // meet.
        c.Rect(0, 0.58f, 1, 0.62f, Hex(0x4f8a3c));
        // Tree sizes repeat as 0.22, 0.28 and 0.34, and the trees stand on the lower edge of the
        // bank.
        for (int i = 0; i < 8; ++i)
            Pine(c, 0.03f + i * 0.135f, 0.62f, 0.22f + 0.06f * (i % 3));
        for (int i = 0; i < 4; ++i)
            c.Line(0.15f + i * 0.2f, 0.75f + i * 0.05f, 0.25f + i * 0.2f, 0.75f + i * 0.05f, 0.006f,
                   Hex(0xd6f0ff));
    });
    // 12: fish and bubbles under the sea.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x2fa8d8), Hex(0x0b4f7a));
        // Shafts of light: at an opacity of 0.15 they merely brighten the water, and whatever is
        // painted later stays in front.
        for (int i = 0; i < 5; ++i)
            c.Poly({{0.1f + i * 0.2f, 0}, {0.18f + i * 0.2f, 0}, {0.05f + i * 0.22f, 0.7f}},
                   Hex(0x9fe3ff), 0.15f);
        c.Ellipse(0.5f, 1.02f, 0.7f, 0.12f, Hex(0xe8d39a));
        for (int i = 0; i < 4; ++i)
            c.Line(0.1f + i * 0.25f, 0.95f, 0.08f + i * 0.25f + 0.03f * (i % 2), 0.7f, 0.025f,
                   Hex(0x3c9a5f));
        // `dir` is 1 for a fish facing right and -1 for left. It moves the tail behind the body
        // and the eye to the front; the body itself is symmetrical.
        auto fish = [&](float x, float y, float s, Rgb a, Rgb b, int dir) {
            c.Poly({{x - dir * s * 0.9f, y},
                    {x - dir * s * 1.4f, y - s * 0.45f},
                    {x - dir * s * 1.4f, y + s * 0.45f}},
                   a);
            c.Ellipse(x, y, s, s * 0.55f, a);
            c.Ellipse(x, y, s * 0.25f, s * 0.5f, b);
            c.Circle(x + dir * s * 0.55f, y - s * 0.12f, s * 0.1f, Hex(0x1a1a1a));
        };
        fish(0.3f, 0.3f, 0.1f, Hex(0xff8c1a), Hex(0xffffff), 1);
        fish(0.7f, 0.5f, 0.12f, Hex(0xffd23f), Hex(0x4aa3df), -1);
        fish(0.35f, 0.68f, 0.07f, Hex(0xe85a9b), Hex(0xffe0ef), 1);
        // Bubbles are thin full rings, 0 to 2π, that weave between three x positions and three
        // sizes as they go down.
        for (int i = 0; i < 9; ++i)
            c.Arc(0.82f - (i % 3) * 0.02f, 0.2f + i * 0.035f, 0.008f + 0.002f * (i % 3),
                  0.013f + 0.002f * (i % 3), 0, 2 * kPi, Hex(0xe0f7ff));
    });
    // 13: a dog asleep in its kennel in the yard.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xffc3a0), Hex(0xffeedd));
        Grass(c, 0.7f, Hex(0x8cc65c), Hex(0x6faa45));
        c.Rect(0.25f, 0.42f, 0.75f, 0.78f, Hex(0xc0392b));
        c.Poly({{0.2f, 0.44f}, {0.8f, 0.44f}, {0.5f, 0.2f}}, Hex(0x7b2a1e));
        // A dark ellipse on top of a dark rectangle makes an arched doorway. The dog is painted
        // after it and so appears to lie inside.
        c.Ellipse(0.5f, 0.66f, 0.13f, 0.14f, Hex(0x3a1e14));
        c.Rect(0.37f, 0.66f, 0.63f, 0.78f, Hex(0x3a1e14));
        c.Ellipse(0.5f, 0.74f, 0.12f, 0.05f, Hex(0xb07a4a));
        c.Circle(0.58f, 0.72f, 0.05f, Hex(0xb07a4a));
        c.Ellipse(0.55f, 0.71f, 0.03f, 0.045f, Hex(0x7a4f2c), 1, 0.6f);
        c.Line(0.6f, 0.72f, 0.62f, 0.72f, 0.006f, Hex(0x2b2220));
        c.Ellipse(0.82f, 0.84f, 0.06f, 0.025f, Hex(0x4aa3df));
        c.Line(0.12f, 0.86f, 0.22f, 0.83f, 0.02f, Hex(0xf7f1e3));
        c.Circle(0.12f, 0.85f, 0.015f, Hex(0xf7f1e3));
        c.Circle(0.22f, 0.84f, 0.015f, Hex(0xf7f1e3));
        // Three sparkles that climb to the right and grow from 0.02 to 0.032.
        for (int i = 0; i < 3; ++i)
            c.Star(0.68f + i * 0.06f, 0.5f - i * 0.06f, 0.02f + i * 0.006f, Hex(0x5a4a8a), 4, 0.2f);
        c.Rect(0.44f, 0.28f, 0.56f, 0.34f, Hex(0xf2d29b));
    });
    // 14: an autumn tree dropping its leaves.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xf6d7a7), Hex(0xfdf1dc));
        Grass(c, 0.8f, Hex(0xb5a04a), Hex(0x9a863a));
        c.Poly({{0.46f, 0.82f}, {0.54f, 0.82f}, {0.52f, 0.45f}, {0.48f, 0.45f}}, Hex(0x6b3e26));
        c.Line(0.5f, 0.55f, 0.36f, 0.4f, 0.03f, Hex(0x6b3e26));
        c.Line(0.5f, 0.5f, 0.66f, 0.38f, 0.03f, Hex(0x6b3e26));
        const uint32_t cols[] = {0xd9481c, 0xf28c28, 0xf2c230, 0xb5301b};
        Lcg r{14};
        // Sixteen overlapping discs form the crown. Their colours go round in turn, so the four
        // shades stay evenly mixed whatever the positions.
        for (int i = 0; i < 16; ++i)
            c.Circle(0.5f + r.Range(-0.28f, 0.28f), 0.33f + r.Range(-0.17f, 0.12f),
                     r.Range(0.07f, 0.12f), Hex(cols[i % 4]));
        // Leaves are spread over the lower half, from 0.5 to 0.98. Turning them by up to 3 radians
        // covers nearly every direction, since an ellipse looks the same after half a turn.
        for (int i = 0; i < 22; ++i)
            c.Ellipse(r.Next(), 0.5f + r.Next() * 0.48f, 0.018f, 0.009f, Hex(cols[i % 4]), 1,
                      r.Range(0, 3));
    });
    // 15: the beach with a striped umbrella.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x40b4f0), Hex(0xbfe9ff));
        Sun(c, 0.18f, 0.16f, 0.07f);
        c.Rect(0, 0.5f, 1, 0.68f, Hex(0x1d8fd1));
        c.Line(0, 0.68f, 1, 0.68f, 0.02f, Hex(0xffffff));
        c.Rect(0, 0.68f, 1, 1, Hex(0xf2d594));
        c.Line(0.6f, 0.45f, 0.63f, 0.92f, 0.018f, Hex(0x8a6a4a));
        // Six panels share the tip at (0.6, 0.32). The conditions lift the outer rim points to
        // 0.47 while the inner ones hang at 0.485, and they make neighbours agree: panel 4's right
        // end and panel 5's left end are both (0.76, 0.47).
        for (int i = 0; i < 6; ++i)
            c.Poly({{0.6f, 0.32f},
                    {0.36f + i * 0.08f, 0.47f + (i == 0 || i == 5 ? 0.0f : 0.015f)},
                    {0.44f + i * 0.08f, 0.47f + (i == 5 || i == 4 ? 0.0f : 0.015f)}},
                   i % 2 ? Hex(0xffffff) : Hex(0xe8342f));
        c.RoundRect(0.12f, 0.82f, 0.42f, 0.87f, 0.02f, Hex(0x3b7dd8));
        c.Circle(0.8f, 0.85f, 0.05f, Hex(0xffffff));
        // Two pie slices on the white ball, 0 to 0.66π and 1.33π to 2π. The third between them is
        // left white.
        c.Arc(0.8f, 0.85f, 0.0f, 0.05f, kPi * 0.0f, kPi * 0.66f, Hex(0xe8342f));
        c.Arc(0.8f, 0.85f, 0.0f, 0.05f, kPi * 1.33f, kPi * 2.0f, Hex(0x3b7dd8));
        c.Poly({{0.2f, 0.93f}, {0.26f, 0.9f}, {0.3f, 0.95f}}, Hex(0xff8c6a));
    });
    // 16: a steam train crossing a bridge.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xbfe3ff), Hex(0xf2faff));
        Hill(c, 0.2f, 0.45f, 0.5f, Hex(0x9bcf7a));
        Hill(c, 0.85f, 0.5f, 0.45f, Hex(0x86c266));
        c.Rect(0, 0.78f, 1, 1, Hex(0x4f9fd8));
        c.Rect(0, 0.62f, 1, 0.66f, Hex(0x8a5a3a));
        for (int i = 0; i < 4; ++i) {
            // A pier, 0.07 wide, from the lower edge of the deck at 0.66 down to the bottom of the
            // picture, in front of the water.
            c.Rect(0.05f + i * 0.26f, 0.66f, 0.12f + i * 0.26f, 1, Hex(0xa56b45));
            c.Arc(0.215f + i * 0.26f, 0.78f, 0.0f, 0.0f, 0, 0, Hex(0)); // keeps the spacing clear
        }
        c.Rect(0.5f, 0.45f, 0.78f, 0.6f, Hex(0xd7263d));
        c.Rect(0.66f, 0.36f, 0.78f, 0.45f, Hex(0xd7263d));
        c.Rect(0.53f, 0.37f, 0.57f, 0.45f, Hex(0x333333));
        c.Rect(0.68f, 0.38f, 0.76f, 0.43f, Hex(0xcfe9ff));
        c.Rect(0.16f, 0.47f, 0.46f, 0.6f, Hex(0x2e7d32));
        c.Rect(0.2f, 0.49f, 0.28f, 0.54f, Hex(0xffe9a8));
        c.Rect(0.33f, 0.49f, 0.41f, 0.54f, Hex(0xffe9a8));
        // The wheels are painted after carriage and engine. They end at 0.64, inside the deck that
        // spans 0.62 to 0.66, so the train stands on the bridge.
        for (float x : {0.21f, 0.41f, 0.56f, 0.65f, 0.74f})
            c.Circle(x, 0.61f, 0.03f, Hex(0x222222));
        // Smoke puffs rise to the left, behind an engine that heads right, and grow from a radius
        // of 0.04 to 0.076.
        for (int i = 0; i < 4; ++i)
            c.Circle(0.52f - i * 0.07f, 0.3f - i * 0.05f, 0.04f + i * 0.012f, Hex(0xffffff), 0.85f);
    });
    // 17: the yellow town bus at its stop.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x9ed8ff), Hex(0xe8f7ff));
        House(c, 0.18f, 0.62f, 0.26f, 0.3f, Hex(0xe9d6b8), Hex(0x9b3d2a));
        House(c, 0.8f, 0.62f, 0.28f, 0.26f, Hex(0xb8d6e9), Hex(0x3b4a6b));
        c.Rect(0, 0.62f, 1, 0.68f, Hex(0xc9c2b2));
        c.Rect(0, 0.68f, 1, 1, Hex(0x55555f));
        c.RoundRect(0.12f, 0.44f, 0.86f, 0.78f, 0.04f, Hex(0xffc62e));
        // The last window ends at 0.16 + 4 * 0.125 + 0.1 = 0.76, just short of the door at 0.78.
        for (int i = 0; i < 5; ++i)
            c.RoundRect(0.16f + i * 0.125f, 0.48f, 0.26f + i * 0.125f, 0.6f, 0.01f, Hex(0xbfe6ff));
        c.Rect(0.12f, 0.66f, 0.86f, 0.69f, Hex(0x333333));
        c.Rect(0.78f, 0.62f, 0.84f, 0.76f, Hex(0x8a8a8a));
        c.Circle(0.28f, 0.8f, 0.06f, Hex(0x222222));
        c.Circle(0.7f, 0.8f, 0.06f, Hex(0x222222));
        c.Circle(0.28f, 0.8f, 0.025f, Hex(0xbbbbbb));
        c.Circle(0.7f, 0.8f, 0.025f, Hex(0xbbbbbb));
        c.Circle(0.85f, 0.72f, 0.015f, Hex(0xfff3a8));
        for (int i = 0; i < 6; ++i)
            c.Rect(0.02f + i * 0.17f, 0.92f, 0.1f + i * 0.17f, 0.935f, Hex(0xffffff));
    });
    // 18: a castle with flags on a hill.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x7fb2ff), Hex(0xe6efff));
        Cloud(c, 0.15f, 0.15f, 0.09f);
        Hill(c, 0.5f, 0.62f, 0.8f, Hex(0x6db14f));
        c.Rect(0.28f, 0.38f, 0.72f, 0.66f, Hex(0xb9b2a6));
        // Battlements 0.04 wide with gaps of 0.04. The sixth ends at 0.72, flush with the right
        // edge of the wall.
        for (int i = 0; i < 6; ++i)
            c.Rect(0.28f + i * 0.08f, 0.34f, 0.32f + i * 0.08f, 0.38f, Hex(0xb9b2a6));
        // Both towers are drawn after the wall and cover its ends. Everything is placed relative
        // to `x`, so a further tower needs just one more number in the list.
        for (float x : {0.24f, 0.76f}) {
            c.Rect(x - 0.07f, 0.26f, x + 0.07f, 0.66f, Hex(0xa39c90));
            c.Poly({{x - 0.09f, 0.26f}, {x + 0.09f, 0.26f}, {x, 0.12f}}, Hex(0x3b5bdb));
            c.Line(x, 0.12f, x, 0.05f, 0.008f, Hex(0x444444));
            c.Poly({{x, 0.05f}, {x + 0.07f, 0.07f}, {x, 0.09f}}, Hex(0xe8342f));
            // The corner radius equals half the window's width, which rounds its ends into half
            // circles; the gate below works the same way.
            c.RoundRect(x - 0.02f, 0.34f, x + 0.02f, 0.42f, 0.02f, Hex(0x3a3a4a));
        }
        c.RoundRect(0.44f, 0.5f, 0.56f, 0.66f, 0.06f, Hex(0x5a3820));
        c.Rect(0.44f, 0.66f, 0.56f, 0.72f, Hex(0x8a6a4a));
    });
    // 19: a cactus in the desert under a hot sun.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xffb347), Hex(0xffe8b0));
        Sun(c, 0.78f, 0.2f, 0.09f, Hex(0xfff1a8));
        c.Poly({{0, 0.7f}, {0.2f, 0.55f}, {0.4f, 0.7f}}, Hex(0xc96f3b));
        c.Poly({{0.55f, 0.72f}, {0.8f, 0.5f}, {1, 0.72f}}, Hex(0xb8602f));
        c.Rect(0, 0.7f, 1, 1, Hex(0xf0c27b));
        const Rgb g = Hex(0x3f9b4a);
        // Trunk and arms share one opaque green. The horizontal pieces run into the trunk and the
        // upright arms, so the joints don't show.
        c.RoundRect(0.42f, 0.3f, 0.54f, 0.92f, 0.06f, g);
        c.RoundRect(0.28f, 0.45f, 0.36f, 0.66f, 0.04f, g);
        c.Rect(0.3f, 0.6f, 0.45f, 0.66f, g);
        c.RoundRect(0.6f, 0.38f, 0.68f, 0.6f, 0.04f, g);
        c.Rect(0.52f, 0.54f, 0.66f, 0.6f, g);
        c.Circle(0.48f, 0.3f, 0.03f, Hex(0xff5c8a));
        for (int i = 0; i < 8; ++i)
            c.Line(0.45f, 0.38f + i * 0.065f, 0.435f, 0.37f + i * 0.065f, 0.004f, Hex(0xe8f5d0));
        c.Ellipse(0.2f, 0.88f, 0.06f, 0.02f, Hex(0xc9a060));
    });
    // 20: penguins on the ice.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xb3e5ff), Hex(0xf0faff));
        c.Poly({{0, 0.55f}, {0.25f, 0.35f}, {0.45f, 0.55f}}, Hex(0xe2f3ff));
        c.Poly({{0.5f, 0.55f}, {0.8f, 0.3f}, {1, 0.55f}}, Hex(0xd2ecfb));
        c.Rect(0, 0.55f, 1, 0.7f, Hex(0x3a8cc7));
        c.Rect(0, 0.7f, 1, 1, Hex(0xf4fbff));
        // `g` is the ground under the feet. The head's top is at 0.9 s + 0.2 s = 1.1 s above it,
        // so s = 0.42 makes a penguin about 0.46 high. The head follows the belly and covers its
        // upper end.
        auto penguin = [&](float x, float g, float s) {
            c.Ellipse(x, g - s * 0.5f, s * 0.28f, s * 0.5f, Hex(0x1f2a36));
            c.Ellipse(x, g - s * 0.45f, s * 0.19f, s * 0.4f, Hex(0xffffff));
            c.Circle(x, g - s * 0.9f, s * 0.2f, Hex(0x1f2a36));
            c.Circle(x - s * 0.07f, g - s * 0.93f, s * 0.04f, Hex(0xffffff));
            c.Circle(x + s * 0.07f, g - s * 0.93f, s * 0.04f, Hex(0xffffff));
            c.Poly({{x - s * 0.06f, g - s * 0.86f},
                    {x + s * 0.06f, g - s * 0.86f},
                    {x, g - s * 0.76f}},
                   Hex(0xff9f1a));
            c.Ellipse(x - s * 0.12f, g, s * 0.1f, s * 0.04f, Hex(0xff9f1a));
            c.Ellipse(x + s * 0.12f, g, s * 0.1f, s * 0.04f, Hex(0xff9f1a));
        };
        penguin(0.28f, 0.92f, 0.42f);
        penguin(0.6f, 0.88f, 0.32f);
        penguin(0.82f, 0.9f, 0.24f);
    });
    // 21: a sunflower in a blue pot.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xfff4d6), Hex(0xffe2a8));
        c.Rect(0, 0.8f, 1, 1, Hex(0xc98b5a));
        c.Line(0.5f, 0.35f, 0.5f, 0.78f, 0.03f, Hex(0x3f8f3a));
        c.Ellipse(0.42f, 0.6f, 0.08f, 0.035f, Hex(0x4fa34a), 1, -0.5f);
        c.Ellipse(0.58f, 0.52f, 0.08f, 0.035f, Hex(0x4fa34a), 1, 0.5f);
        // Sixteen petals, 22.5 degrees apart. Giving the ellipse the same angle `a` turns its long
        // axis outwards. A petal spans 0.055 to 0.205 from the middle, and the brown disc of
        // radius 0.1, painted next, hides the inner ends.
        for (int i = 0; i < 16; ++i) {
            const float a = float(i) * kPi / 8;
            c.Ellipse(0.5f + std::cos(a) * 0.13f, 0.33f + std::sin(a) * 0.13f, 0.075f, 0.035f,
                      Hex(0xffc61a), 1, a);
        }
        c.Circle(0.5f, 0.33f, 0.1f, Hex(0x6b3e1e));
        Lcg r{21};
        // The seeds fall in a square, but even its corners are 0.07 * √2 ≈ 0.099 from the middle,
        // so their centres stay on the disc.
        for (int i = 0; i < 24; ++i)
            c.Circle(0.5f + r.Range(-0.07f, 0.07f), 0.33f + r.Range(-0.07f, 0.07f), 0.008f,
                     Hex(0x3a2010));
        // The stem runs down to 0.78 and the pot starts at 0.72, so painting the pot later hides
        // the stem's end.
        c.Poly({{0.36f, 0.72f}, {0.64f, 0.72f}, {0.6f, 0.95f}, {0.4f, 0.95f}}, Hex(0x3b7dd8));
        c.Rect(0.34f, 0.7f, 0.66f, 0.75f, Hex(0x2f64b0));
    });
    // 22: a kite over a windy meadow.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x5fb8ff), Hex(0xdff1ff));
        Cloud(c, 0.75f, 0.65f, 0.1f);
        Cloud(c, 0.15f, 0.45f, 0.08f);
        Grass(c, 0.8f, Hex(0x7dc65a), Hex(0x5ea644));
        c.Poly({{0.6f, 0.08f}, {0.75f, 0.24f}, {0.6f, 0.46f}, {0.45f, 0.24f}}, Hex(0xe8342f));
        c.Poly({{0.6f, 0.08f}, {0.75f, 0.24f}, {0.6f, 0.24f}}, Hex(0xffd23f));
        c.Poly({{0.45f, 0.24f}, {0.6f, 0.46f}, {0.6f, 0.24f}}, Hex(0xffd23f));
        c.Line(0.6f, 0.46f, 0.25f, 0.9f, 0.005f, Hex(0x555555));
        // The tail zigzags: even pieces run from x = 0.60 to 0.63, odd ones back from 0.63 to
        // 0.60. A piece starts at the point where the last one ended, so the string has no breaks.
        for (int i = 0; i < 4; ++i) {
            const float y = 0.5f + i * 0.07f;
            c.Line(0.6f + (i % 2) * 0.03f, y, 0.63f - (i % 2) * 0.03f, y + 0.07f, 0.006f,
                   Hex(0x555555));
            c.Poly({{0.6f, y + 0.02f}, {0.64f, y + 0.04f}, {0.6f, y + 0.06f}},
                   i % 2 ? Hex(0x4aa3df) : Hex(0x5cb85c));
        }
        Dog(c, 0.28f, 0.95f, 0.26f, Hex(0x8a5a3a), Hex(0x5a3820), 1);
    });
    // 23: a tent and a campfire under the stars.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x101a3a), Hex(0x3a3a6a));
        Stars(c, 23, 45, 0.6f);
        Pine(c, 0.08f, 0.72f, 0.4f, Hex(0x1b3a2c));
        Pine(c, 0.92f, 0.7f, 0.45f, Hex(0x1b3a2c));
        // The ground starts at 0.7, and the left pine stands at 0.72, so painting the ground later
        // hides the foot of its trunk.
        c.Rect(0, 0.7f, 1, 1, Hex(0x2d4a2e));
        c.Poly({{0.18f, 0.8f}, {0.58f, 0.8f}, {0.38f, 0.45f}}, Hex(0xf4a340));
        c.Poly({{0.33f, 0.8f}, {0.43f, 0.8f}, {0.38f, 0.6f}}, Hex(0x5a3820));
        // The glow is a faint disc laid down before logs and flames, so it tints the surroundings
        // but not the fire itself.
        c.Circle(0.74f, 0.78f, 0.09f, Hex(0xff7a1a), 0.25f);
        c.Line(0.66f, 0.84f, 0.82f, 0.8f, 0.025f, Hex(0x6b3e26));
        c.Line(0.66f, 0.8f, 0.82f, 0.84f, 0.025f, Hex(0x5a3820));
        c.Poly({{0.68f, 0.8f}, {0.8f, 0.8f}, {0.74f, 0.62f}}, Hex(0xff7a1a));
        c.Poly({{0.7f, 0.8f}, {0.78f, 0.8f}, {0.74f, 0.68f}}, Hex(0xffd23f));
    });
    // 24: jellyfish drifting in the deep.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x1b3c73), Hex(0x060f26));
        // (x, y) is the middle of the bell's flat lower edge. The tentacles start there and lean
        // to alternate sides; painted before the bell, their upper ends are covered by it.
        auto jelly = [&](float x, float y, float s, Rgb col) {
            for (int i = 0; i < 5; ++i)
                c.Line(x - s * 0.6f + i * s * 0.3f, y,
                       x - s * 0.6f + i * s * 0.3f + s * 0.1f * (i % 2 ? 1 : -1), y + s * 1.6f,
                       s * 0.08f, col, 0.7f);
            c.Arc(x, y, 0, s, kPi, 2 * kPi, col, 0.9f);
            c.Arc(x, y, s * 0.5f, s * 0.75f, kPi * 1.2f, kPi * 1.5f, Hex(0xffffff), 0.5f);
        };
        jelly(0.3f, 0.35f, 0.15f, Hex(0xff7ac6));
        jelly(0.7f, 0.25f, 0.1f, Hex(0x7ad8ff));
        jelly(0.62f, 0.62f, 0.12f, Hex(0xc68bff));
        Lcg r{24};
        for (int i = 0; i < 30; ++i)
            c.Circle(r.Next(), r.Next(), 0.004f, Hex(0xbfe8ff), 0.7f);
    });
    // 25: a grey dog leaping for a frisbee.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x68c3ff), Hex(0xe0f5ff));
        Cloud(c, 0.2f, 0.2f, 0.1f);
        Tree(c, 0.85f, 0.78f, 0.45f, Hex(0x47a04b));
        Grass(c, 0.78f, Hex(0x86cf5e), Hex(0x68b447));
        // The dog's shadow on the grass. It stays well below the body, which is what makes the dog
        // look airborne.
        c.Ellipse(0.45f, 0.86f, 0.2f, 0.03f, Hex(0x5ea644));
        RunningDog(c, 0.42f, 0.52f, 0.42f, Hex(0x8c97a3), Hex(0x5a6470));
        c.Ellipse(0.8f, 0.3f, 0.09f, 0.03f, Hex(0xff4f7a), 1, -0.3f);
        c.Ellipse(0.8f, 0.29f, 0.05f, 0.015f, Hex(0xffa3bc), 1, -0.3f);
        for (int i = 0; i < 3; ++i)
            c.Line(0.9f + i * 0.02f, 0.25f + i * 0.02f, 0.96f + i * 0.02f, 0.23f + i * 0.02f,
                   0.006f, Hex(0xffffff));
    });
    // 26: a cherry tree in blossom.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xc8e6ff), Hex(0xfff0f5));
        Grass(c, 0.82f, Hex(0x9ed37a), Hex(0x86bd62));
        c.Poly({{0.47f, 0.84f}, {0.55f, 0.84f}, {0.53f, 0.5f}, {0.49f, 0.5f}}, Hex(0x4a2e24));
        c.Line(0.51f, 0.6f, 0.3f, 0.42f, 0.03f, Hex(0x4a2e24));
        c.Line(0.51f, 0.55f, 0.72f, 0.4f, 0.03f, Hex(0x4a2e24));
        Lcg r{26};
        // One disc in three takes the deeper pink, which gives 6 of the 18 and keeps the crown
        // from looking flat.
        for (int i = 0; i < 18; ++i)
            c.Circle(0.5f + r.Range(-0.32f, 0.32f), 0.35f + r.Range(-0.18f, 0.12f),
                     r.Range(0.07f, 0.11f), i % 3 ? Hex(0xffb7d0) : Hex(0xff93b8));
        for (int i = 0; i < 25; ++i)
            c.Ellipse(r.Next(), 0.55f + r.Next() * 0.42f, 0.012f, 0.007f, Hex(0xffc7da), 1,
                      r.Range(0, 3));
    });
    // 27: red mushrooms in the forest.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x2f6b3a), Hex(0x9bcf7a));
        for (int i = 0; i < 5; ++i)
            c.Rect(0.05f + i * 0.2f, 0, 0.1f + i * 0.2f, 0.75f, Hex(0x3a2a1e), 0.6f);
        c.Rect(0, 0.75f, 1, 1, Hex(0x5a7a2a));
        // `g` is the ground and `s` the scale. The cap is a half disc whose edge lies 0.45 s above
        // the ground; the stalk reaches 0.5 s, so the two overlap without a gap.
        auto shroom = [&](float x, float g, float s) {
            c.RoundRect(x - s * 0.15f, g - s * 0.5f, x + s * 0.15f, g, s * 0.06f, Hex(0xf7f1e3));
            c.Arc(x, g - s * 0.45f, 0, s * 0.45f, kPi, 2 * kPi, Hex(0xd7263d));
            c.Circle(x - s * 0.2f, g - s * 0.65f, s * 0.06f, Hex(0xffffff));
            c.Circle(x + s * 0.12f, g - s * 0.75f, s * 0.07f, Hex(0xffffff));
            c.Circle(x + s * 0.28f, g - s * 0.55f, s * 0.05f, Hex(0xffffff));
        };
        shroom(0.35f, 0.92f, 0.5f);
        shroom(0.7f, 0.88f, 0.32f);
        shroom(0.86f, 0.93f, 0.2f);
        Flowers(c, 0.8f, 27, {0xffffff, 0xb8a0ff});
    });
    // 28: a rocket among the planets.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0x0a0a2a), Hex(0x2a1050));
        Stars(c, 28, 60, 1.0f);
        c.Circle(0.2f, 0.75f, 0.13f, Hex(0xf4a340));
        // The range ends past 2π. A sample at 0.05π is below the start and is lifted to 2.05π,
        // which lies inside, so the ring dips a little below the horizontal at both ends.
        c.Arc(0.2f, 0.75f, 0.16f, 0.2f, kPi * 0.9f, kPi * 2.1f, Hex(0xffe0a8), 0.8f);
        c.Circle(0.82f, 0.2f, 0.07f, Hex(0x4aa3df));
        c.Circle(0.8f, 0.18f, 0.03f, Hex(0x5cb85c));
        // The ellipse is tall, and turning it by 0.6 radians clockwise leans the nose to the
        // right. The nose, fins and flames are given as fixed points for this angle, so changing
        // it means moving them too.
        c.Ellipse(0.55f, 0.45f, 0.07f, 0.2f, Hex(0xf0f0f0), 1, 0.6f);
        c.Circle(0.575f, 0.42f, 0.03f, Hex(0x4aa3df));
        c.Poly({{0.64f, 0.3f}, {0.7f, 0.26f}, {0.66f, 0.33f}}, Hex(0xe8342f));
        c.Poly({{0.43f, 0.52f}, {0.42f, 0.62f}, {0.5f, 0.58f}}, Hex(0xe8342f));
        c.Poly({{0.5f, 0.6f}, {0.46f, 0.66f}, {0.55f, 0.63f}}, Hex(0xe8342f));
        c.Poly({{0.45f, 0.58f}, {0.35f, 0.76f}, {0.5f, 0.63f}}, Hex(0xffa31a));
        c.Poly({{0.46f, 0.59f}, {0.41f, 0.7f}, {0.49f, 0.62f}}, Hex(0xffe066));
    });
    // 29: an ice-cream cone with three scoops.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xffc8e0), Hex(0xffeef6));
        // Eight dots in two rows of four: i % 4 picks the column, and the integer division i / 4
        // picks the row, at 0.1 or 0.9.
        for (int i = 0; i < 8; ++i)
            c.Circle(0.1f + (i % 4) * 0.27f, 0.1f + (i / 4) * 0.8f, 0.03f, Hex(0xffffff), 0.6f);
        c.Poly({{0.36f, 0.55f}, {0.64f, 0.55f}, {0.5f, 0.95f}}, Hex(0xd9a25a));
        // Two sets of slanted lines, mirrored about x = 0.5, cross to make the waffle pattern.
        for (int i = 0; i < 4; ++i) {
            c.Line(0.38f + i * 0.07f, 0.55f, 0.47f + i * 0.02f, 0.85f, 0.008f, Hex(0xb07a3a));
            c.Line(0.62f - i * 0.07f, 0.55f, 0.53f - i * 0.02f, 0.85f, 0.008f, Hex(0xb07a3a));
        }
        // The lower scoops reach down to 0.6, below the cone's rim at 0.55, so they must follow
        // the cone to look as if they sit in it.
        c.Circle(0.4f, 0.5f, 0.1f, Hex(0xfff3d6));
        c.Circle(0.6f, 0.5f, 0.1f, Hex(0xffa3c4));
        c.Circle(0.5f, 0.35f, 0.11f, Hex(0x7a4a2a));
        c.Circle(0.5f, 0.2f, 0.035f, Hex(0xd7263d));
        c.Line(0.5f, 0.18f, 0.54f, 0.12f, 0.008f, Hex(0x3f8f3a));
        Lcg r{29};
        const uint32_t sprinkles[] = {0x4aa3df, 0xffd23f, 0x5cb85c, 0xffffff};
        for (int i = 0; i < 14; ++i) {
            const float x = 0.5f + r.Range(-0.08f, 0.08f), y = 0.35f + r.Range(-0.07f, 0.07f);
            c.Line(x, y, x + 0.015f, y + 0.008f, 0.008f, Hex(sprinkles[i % 4]));
        }
    });
    // 30: a birthday cake with candles.
    p.push_back([](Canvas& c) {
        c.Sky(Hex(0xd6c8ff), Hex(0xf4efff));
        const uint32_t flags[] = {0xe8534a, 0xffd23f, 0x5cb85c, 0x4aa3df, 0xe85a9b};
        // Nine flags centred from x = 0 to x = 1, so the first and last are cut in half by the
        // edges. Five colours go round by the modulo.
        for (int i = 0; i < 9; ++i)
            c.Poly({{float(i) / 8 - 0.05f, 0.05f + 0.02f * (i % 2)},
                    {float(i) / 8 + 0.05f, 0.05f + 0.02f * (i % 2)},
                    {float(i) / 8, 0.14f}},
                   Hex(flags[i % 5]));
        c.Rect(0, 0.85f, 1, 1, Hex(0xb07a4a));
        c.Ellipse(0.5f, 0.86f, 0.4f, 0.05f, Hex(0xffffff));
        c.Rect(0.18f, 0.58f, 0.82f, 0.84f, Hex(0xff9fc0));
        c.Rect(0.18f, 0.68f, 0.82f, 0.72f, Hex(0xfff3d6));
        c.Rect(0.26f, 0.42f, 0.74f, 0.58f, Hex(0xffd1e0));
        // One loop does both rows of icing: seven dots on the lower tier and, for the first five
        // passes, one on the narrower upper tier.
        for (int i = 0; i < 7; ++i) {
            c.Circle(0.21f + i * 0.097f, 0.59f, 0.03f, Hex(0xffffff));
            if (i < 5)
                c.Circle(0.3f + i * 0.1f, 0.43f, 0.025f, Hex(0xffffff));
        }
        // Takes the first four flag colours without a modulo, so there can't be more candles than
        // entries in `flags`.
        for (int i = 0; i < 4; ++i) {
            const float x = 0.33f + i * 0.113f;
            c.Rect(x - 0.012f, 0.28f, x + 0.012f, 0.42f, Hex(flags[i]));
            c.Ellipse(x, 0.24f, 0.014f, 0.03f, Hex(0xffb31a));
            c.Ellipse(x, 0.25f, 0.007f, 0.015f, Hex(0xfff3a8));
        }
    });
    return p;
}

/// The fallback picture: a panda among bamboo.
void Panda(Canvas& c) {
    c.Sky(Hex(0xc9ecc4), Hex(0xf0fbe8));
    for (int i = 0; i < 4; ++i) {
        const float x = 0.08f + i * 0.28f;
        c.Rect(x - 0.02f, 0, x + 0.02f, 1, Hex(0x6fb64f));
        for (int k = 0; k < 5; ++k)
            c.Rect(x - 0.024f, 0.1f + k * 0.2f, x + 0.024f, 0.115f + k * 0.2f, Hex(0x4f9636));
        c.Ellipse(x + 0.07f, 0.2f + i * 0.1f, 0.07f, 0.02f, Hex(0x5aa83c), 1, -0.4f);
    }
    // Painted from back to front: body, arms, ears, head, eye patches, eyes. The head hides the
    // lower parts of the ears, and the arms lie over the sides of the body.
    c.Ellipse(0.5f, 0.9f, 0.32f, 0.22f, Hex(0xffffff));
    c.Ellipse(0.24f, 0.88f, 0.1f, 0.14f, Hex(0x222222));
    c.Ellipse(0.76f, 0.88f, 0.1f, 0.14f, Hex(0x222222));
    c.Circle(0.3f, 0.28f, 0.1f, Hex(0x222222));
    c.Circle(0.7f, 0.28f, 0.1f, Hex(0x222222));
    c.Ellipse(0.5f, 0.5f, 0.3f, 0.26f, Hex(0xffffff));
    c.Ellipse(0.39f, 0.47f, 0.07f, 0.09f, Hex(0x222222), 1, 0.5f);
    c.Ellipse(0.61f, 0.47f, 0.07f, 0.09f, Hex(0x222222), 1, -0.5f);
    c.Circle(0.4f, 0.46f, 0.025f, Hex(0xffffff));
    c.Circle(0.6f, 0.46f, 0.025f, Hex(0xffffff));
    c.Circle(0.405f, 0.465f, 0.012f, Hex(0x222222));
    c.Circle(0.595f, 0.465f, 0.012f, Hex(0x222222));
    c.Ellipse(0.5f, 0.58f, 0.045f, 0.03f, Hex(0x222222));
    // Two lower half rings side by side, since 0 to π points downwards here; together they form
    // the mouth.
    c.Arc(0.47f, 0.6f, 0.025f, 0.033f, 0, kPi, Hex(0x222222));
    c.Arc(0.53f, 0.6f, 0.025f, 0.033f, 0, kPi, Hex(0x222222));
    c.Circle(0.3f, 0.58f, 0.03f, Hex(0xffb3c1), 0.7f);
    c.Circle(0.7f, 0.58f, 0.03f, Hex(0xffb3c1), 0.7f);
}

/// One promotion icon: a rounded tile with an emblem, all 20 different.
void Icon(Canvas& c, int i) {
    // The ten colours and the ten emblems both go by i % 10. Icons 10 to 19 repeat them on a
    // darker tile and get a yellow dot at the end, so icon 13 has the same emblem as icon 3. `i`
    // must not be negative.
    const uint32_t bg[] = {0xe8534a, 0xf4a340, 0x5cb85c, 0x4aa3df, 0x8e5bd9,
                           0xe85a9b, 0x2ec4b6, 0xffb627, 0x3d5a80, 0x6a994e};
    const Rgb base = Hex(bg[i % 10]);
    c.RoundRect(0.04f, 0.04f, 0.96f, 0.96f, 0.2f, i < 10 ? base : Mix(base, Hex(0x222244), 0.35f));
    // A faint white layer over the upper half gives the tile its shine. The corners outside the
    // rounding stay transparent, so the icon is saved with an alpha channel.
    c.RoundRect(0.04f, 0.04f, 0.96f, 0.5f, 0.2f, Hex(0xffffff), 0.12f);
    const Rgb w = Hex(0xffffff);
    switch (i % 10) {
    case 0:
        c.Star(0.5f, 0.52f, 0.3f, w);
        break;
    case 1:
        c.Circle(0.5f, 0.5f, 0.26f, w);
        c.Circle(0.5f, 0.5f, 0.12f, base);
        break;
    case 2:
        c.Poly({{0.5f, 0.2f}, {0.8f, 0.75f}, {0.2f, 0.75f}}, w);
        break;
    case 3:
        Sun(c, 0.5f, 0.5f, 0.16f, w);
        break;
    case 4:
        c.Circle(0.42f, 0.5f, 0.24f, w);
        c.Circle(0.52f, 0.44f, 0.22f, base);
        break; // moon
    case 5:
        // Two discs and a triangle in the same white merge into a single outline, because opaque
        // shapes of one colour show no seams.
        c.Circle(0.38f, 0.42f, 0.14f, w);
        c.Circle(0.62f, 0.42f, 0.14f, w);
        c.Poly({{0.25f, 0.48f}, {0.75f, 0.48f}, {0.5f, 0.8f}}, w);
        break; // heart
    case 6:
        // Three upper half rings around one centre, 0.06 thick with gaps of 0.06: 0.12 to 0.18,
        // 0.24 to 0.30 and 0.36 to 0.42.
        for (int k = 0; k < 3; ++k)
            c.Arc(0.5f, 0.78f, 0.12f + k * 0.12f, 0.18f + k * 0.12f, kPi, 2 * kPi, w);
        break;
    case 7:
        c.Poly({{0.5f, 0.18f}, {0.8f, 0.5f}, {0.5f, 0.82f}, {0.2f, 0.5f}}, w);
        break;
    case 8:
        Dog(c, 0.45f, 0.85f, 0.6f, w, Mix(base, w, 0.5f), 1, false, Hex(0xffd23f));
        break;
    case 9:
        // Leaves and trunk get the same white, which turns the tree into a plain silhouette.
        Tree(c, 0.5f, 0.85f, 0.75f, w, w);
        break;
    }
    if (i >= 10)
        c.Circle(0.8f, 0.2f, 0.08f, Hex(0xffd23f));
}

/// The menu's volume buttons: a note (music) or a speaker (sound), crossed out when off.
void VolumeIcon(Canvas& c, bool music, bool on) {
    // The disc is the button's shape and leaves the corners transparent. Its colour shows the
    // state as well: green for on, grey for off.
    c.Circle(0.5f, 0.5f, 0.46f, on ? Hex(0x5cb85c) : Hex(0x9a9a9a));
    const Rgb w = Hex(0xffffff);
    if (music) {
        c.Ellipse(0.38f, 0.68f, 0.1f, 0.075f, w, 1, -0.3f);
        c.Ellipse(0.64f, 0.62f, 0.1f, 0.075f, w, 1, -0.3f);
        c.Rect(0.45f, 0.28f, 0.49f, 0.68f, w);
        c.Rect(0.71f, 0.24f, 0.75f, 0.62f, w);
        c.Poly({{0.45f, 0.28f}, {0.75f, 0.22f}, {0.75f, 0.32f}, {0.45f, 0.38f}}, w);
    } else {
        c.Rect(0.24f, 0.4f, 0.38f, 0.6f, w);
        c.Poly({{0.36f, 0.4f}, {0.56f, 0.24f}, {0.56f, 0.76f}, {0.36f, 0.6f}}, w);
        if (on) {
            // The range is centred on 0, to the right of the speaker. Since it starts at a
            // negative angle, `Arc` finds these samples without adding a turn.
            c.Arc(0.56f, 0.5f, 0.1f, 0.14f, -kPi * 0.3f, kPi * 0.3f, w);
            c.Arc(0.56f, 0.5f, 0.2f, 0.24f, -kPi * 0.3f, kPi * 0.3f, w);
        }
    }
    // Painted last so that the red bar crosses the finished symbol, whichever of the two was
    // drawn.
    if (!on)
        c.Line(0.22f, 0.22f, 0.78f, 0.78f, 0.08f, Hex(0xe8534a));
}

// Saves the canvas and creates the folder first if need be. A failed save prints the path and
// returns false, so the caller can go on with the other files.
bool Write(Canvas& c, const std::filesystem::path& file) {
    // Existing folders are no error here. If a folder can't be created, this overload throws
    // instead of leading to the false below.
    std::filesystem::create_directories(file.parent_path());
    if (!c.Save(file.string())) {
        std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root =
        std::filesystem::path(argc > 1 ? argv[1] : "content") / "resources";
    // Collects the results. `&=` evaluates its right side even when `ok` is already false, so one
    // failed file doesn't keep the rest from being written.
    bool ok = true;
    const auto pictures = Pictures();
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Every picture gets a new canvas, so nothing carries over from the one before.
        Canvas c(360);
        pictures[i](c);
        // File names count from 1 while the vector counts from 0: entry 0 becomes 1.png.
        ok &= Write(c, root / "PuzzleTexture" / (std::to_string(i + 1) + ".png"));
    }
    Canvas panda(360);
    Panda(panda);
    ok &= Write(panda, root / "PuzzleTexture" / "Panda.png");
    for (int i = 0; i < 20; ++i) {
        Canvas c(96);
        Icon(c, i);
        ok &= Write(c, root / "PuzzleGame" / ("Icon" + std::to_string(i) + ".png"));
    }
    // The two ints run over 0 and 1 and convert to bool, giving the names SoundOff, SoundOn,
    // MusicOff and MusicOn in that order.
    for (int music = 0; music < 2; ++music)
        for (int on = 0; on < 2; ++on) {
            Canvas c(64);
            VolumeIcon(c, music, on);
            ok &= Write(
                c, root / "PuzzleMenu" /
                       (std::string(music ? "Music" : "Sound") + (on ? "On" : "Off") + ".png"));
        }
    if (argc > 2) {
        // Six columns of 124 pixels, each a 120-pixel picture with a margin of 2 on both sides,
        // make a sheet of 744 by 744.
        Canvas sheet(6 * 124); // the pictures, then the icons in the free cells
        sheet.Sky(Hex(0x333333), Hex(0x333333));
        // Runs one pass more than there are pictures, and the extra one paints the panda. With 30
        // pictures that is i = 30, column 0 of row 5, at pixel (2, 622).
        for (size_t i = 0; i <= pictures.size(); ++i) {
            // Painted again at the smaller size instead of being scaled down, so the edges are as
            // smooth as in the large files.
            Canvas c(120);
            if (i < pictures.size())
                pictures[i](c);
            else
                Panda(c);
            c.BlitInto(sheet, int(i % 6) * 124 + 2, int(i / 6) * 124 + 2);
        }
        // Saved directly, not through `Write`: the folder of the sheet must already exist, and a
        // failure shows in the exit code without a message.
        ok &= sheet.Save(argv[2]);
    }
    // Three discs build a soft edge. Alpha is 0.25 in the outer ring, 0.25 + 0.75 * 0.5 = 0.625 in
    // the middle one, and 1 in the core.
    Canvas spark(32); // one firework spark: a soft white dot, tinted by the effect
    spark.Circle(0.5f, 0.5f, 0.48f, Hex(0xffffff), 0.25f);
    spark.Circle(0.5f, 0.5f, 0.36f, Hex(0xffffff), 0.5f);
    spark.Circle(0.5f, 0.5f, 0.24f, Hex(0xffffff), 1);
    ok &= Write(spark, root / "PuzzleGame" / "Spark.png");
    std::printf("%zu pictures, Panda, 20 icons and 4 buttons written under %s\n", pictures.size(),
                root.string().c_str());
    // A single failed write is enough for exit code 1, so a script should test this and not the
    // line printed above.
    return ok ? 0 : 1;
}
