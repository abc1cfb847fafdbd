#include "engine/ui/Graphic.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace qb {

QB_REFLECT(Graphic, qb::Component, QB_FIELD(color) QB_FIELD(raycastTarget));
QB_REFLECT(Image, qb::Graphic,
           QB_FIELD(sprite) QB_FIELD(type) QB_FIELD(fillMethod) QB_FIELD(fillOrigin)
               QB_FIELD(fillAmount) QB_FIELD(border) QB_FIELD(fillClockwise));
QB_REFLECT(Text, qb::Graphic,
           QB_FIELD(text) QB_FIELD(fontSize) QB_FIELD(alignment) QB_FIELD(lineSpacing));

void Graphic::Awake() {
    EnsureRect(*this);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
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
    longest = std::max(longest, run);
    const float fs = float(fontSize);
    return {0.55f * fs * float(longest), 1.2f * fs * lineSpacing * float(lines)};
}

} // namespace qb
