#pragma once
// Graphics: the UI elements that draw (and take pointer hits). Each needs a RectTransform
// on its object (added in Awake when missing).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

#include <string>

namespace qb {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Takes pointer hits (and so blocks what lies below it).
    bool raycastTarget = true;

    void Awake() override;
    RectTransform* rectTransform() const;
};

/// A picture or a plain coloured rectangle.
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the start edge.
    int fillOrigin = 0;
    /// 0..1, the visible part of a Filled image (clamped when read).
    float fillAmount = 1;
    /// Nine-slice border of a Sliced image, in picture pixels: (left, bottom, right, top).
    Vec4 border{0};
    bool fillClockwise = true;
    /// The part of the picture shown, in picture coordinates 0..1 with v up:
    /// (x, y, width, height). The whole picture by default; cut-outs and atlases use less.
    /// Clamped to the picture when drawn, so an element never samples outside it.
    Vec4 uvRect{0, 0, 1, 1};

    /// uvRect kept inside the picture (non-finite parts fall back to the whole picture).
    Vec4 ClampedUvRect() const;
};

/// A plain text label.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14; ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;

    Text() { color = {0.2f, 0.2f, 0.2f, 1}; }
    /// Estimated size of the text at its font size (for size fitters), in canvas units:
    /// 0.55 × fontSize per character, 1.2 × fontSize per line.
    Vec2 PreferredSize() const;
};

} // namespace qb
