/*
 * Lists the reflected fields of the drawable UI elements, makes sure each has a RectTransform when
 * it wakes, and works out which part of a picture to show and roughly how large a text is.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qb {

QB_REFLECT(Graphic, qb::Component, QB_FIELD(color) QB_FIELD(raycastTarget));
// In content the component's "type" key names its class, so the image type is "imageType".
// clang-format off
QB_REFLECT(Image, qb::Graphic,
    QB_FIELD(sprite) QB_FIELD(type) QB_FIELD(fillMethod) QB_FIELD(fillOrigin) QB_FIELD(fillAmount)
    QB_FIELD(border) QB_FIELD(fillClockwise) QB_FIELD(uvRect) .Field("imageType", &Self::type));
// clang-format on
QB_REFLECT(Text, qb::Graphic,
           QB_FIELD(text) QB_FIELD(fontSize) QB_FIELD(alignment) QB_FIELD(lineSpacing));

void Graphic::Awake() {
    EnsureRect(*this);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Vec4 Image::ClampedUvRect() const {
    const Vec4 whole{0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(uvRect[i]))
            return whole;
    // Each far edge is clamped to lie at or beyond its near edge, so a negative width or height
    // gives an empty rectangle; (0.75, 0, 0.5, 1) becomes (0.75, 0, 0.25, 1).
    const float x0 = std::clamp(uvRect.x, 0.0f, 1.0f), y0 = std::clamp(uvRect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(uvRect.x + uvRect.z, x0, 1.0f);
    const float y1 = std::clamp(uvRect.y + uvRect.w, y0, 1.0f);
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 Text::PreferredSize() const {
    size_t lines = 1, longest = 0, run = 0;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            ++lines;
            longest = std::max(longest, run);
            run = 0;
        } else if ((ch & 0xC0) != 0x80) { // count UTF-8 characters, not bytes
            ++run;
        }
    }
    // The last line has no newline to close it, so it is compared here. Lines of 2 and 3
    // characters at size 10 with lineSpacing 1 give 16.5 by 24.
    longest = std::max(longest, run);
    const float fs = float(fontSize);
    return {0.55f * fs * float(longest), 1.2f * fs * lineSpacing * float(lines)};
}

} // namespace qb
