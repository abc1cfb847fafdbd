/*
 * Works out where a container belongs from the screen size, the safe area, the short side in UI
 * units and the banner height, then writes it as a local position. Start, Update and the banner
 * callbacks all go through Place, which fills in a missing safe area, remembers the size and scale
 * it placed for, and picks the plain or the anchored setter. The arithmetic sits in two static
 * functions that touch no state and share Measure.
 */
#include "screens/layout/UIPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "profile/PlayerPrefsKey.h"

QB_REFLECT(UIPosition, qb::Component,
           QB_FIELD(CurrentUIType) QB_FIELD(UIWidth) QB_FIELD(Offset) QB_FIELD(ContainerPlain)
               QB_FIELD(ContainerAnchored) QB_FIELD(SetVec) QB_FIELD(bannerHight)
                   QB_OP(SetPlainContainer) QB_OP(SetAnchoredContainer) QB_OP(OnBannerShow)
                       QB_OP(OnBannerHide));

namespace {

struct Canvas {
    bool landscape;
    float C; ///< the long side, UI units
    float u; ///< unsafe fraction of the long side
};

// Scales the long side by the factor that makes the short side uiWidth; both screen sides must be
// above zero. A 960 × 480 screen with uiWidth 480 and a safe width of 912 gives C = 960 and u = 48
// / 960 = 0.05. Cut-outs along the short side are not counted.
Canvas Measure(float w, float h, const qb::Rect& safe, float uiWidth) {
    Canvas c;
    c.landscape = w > h;
    if (c.landscape) {
        c.C = w / (h / uiWidth);
        c.u = (w - safe.width) / w;
    } else {
        c.C = h / (w / uiWidth);
        c.u = (h - safe.height) / h;
    }
    return c;
}

} // namespace

qb::Vec3 UIPosition::PlainPosition(float w, float h, const qb::Rect& safe, float uiWidth,
                                   qb::Vec3 offset, float banner) {
    const Canvas c = Measure(w, h, safe, uiWidth);
    // Landscape pins to the left edge, moved in by the unsafe part: C = 960, u = 0.05 and no
    // offset give x = 48 - 480 = -432. The banner plays no part.
    if (c.landscape)
        return {offset.x + c.C * c.u - 0.5f * c.C, offset.y, offset.z};
    // Portrait pins to the top edge. Halving 2 * C * u takes the unsafe part off once: C = 960, u
    // = 0.05 and a banner of 50 give 480 - 48 - 50 = 382.
    return {offset.x, offset.y + 0.5f * (c.C - 2 * c.C * c.u) - banner, offset.z};
}

qb::Vec3 UIPosition::AnchoredPosition(float w, float h, const qb::Rect& safe, float uiWidth,
                                      qb::Vec3 offset, float banner, qb::Vec2 anchorMin,
                                      qb::Vec2 anchorMax) {
    const Canvas c = Measure(w, h, safe, uiWidth);
    float x = 0, y = 0;
    if (c.landscape) {
        // The unsafe part moves left and centre anchors to the right, and right anchors to the
        // left. Any other anchor value leaves x at 0, without the offset.
        if (anchorMin.x == 0)
            x = c.C * c.u + offset.x - 0.5f * c.C;
        else if (anchorMin.x == 0.5f)
            x = c.C * c.u + offset.x;
        else if (anchorMin.x == 1)
            x = 0.5f * c.C + offset.x - c.C * c.u;
        // Height in landscape ignores both safe area and banner. A full vertical stretch (0 to 1)
        // is placed like a centred anchor.
        if (anchorMin.y == 0 && anchorMax.y == 0)
            y = offset.y - 0.5f * uiWidth;
        else if ((anchorMin.y == 0 && anchorMax.y == 1) || anchorMin.y == 0.5f)
            y = offset.y;
        else if (anchorMin.y == 1)
            y = 0.5f * uiWidth + offset.y;
    } else {
        if (anchorMin.x == 0)
            x = offset.x - 0.5f * uiWidth;
        else if (anchorMin.x == 0.5f)
            x = offset.x;
        else if (anchorMin.x == 1)
            x = 0.5f * uiWidth + offset.x;
        // In portrait the vertical anchors are not consulted: the container goes to the top.
        y = 0.5f * (c.C - 2 * c.C * c.u) + offset.y - banner;
    }
    return {x, y, offset.z};
}

float UIPosition::UserScale() const {
    const auto* canvas = GetComponentInParent<qb::Canvas>();
    return canvas ? canvas->userScale() : 1.0f;
}

// With UIWidth 480 and a scale of 1.25 the short side is 384 units.
float UIPosition::ShortSide() const {
    // The player's interface size makes the canvas's short side shorter (or longer).
    return UIWidth / UserScale();
}

void UIPosition::SetPlainContainer() {
    qb::GameObject* go = ContainerPlain.Get();
    if (!go)
        return;
    const qb::Vec3 p = PlainPosition(float(qb::Screen::width()), float(qb::Screen::height()),
                                     PlayerPrefsKey::SafeArea, ShortSide(), Offset, bannerHight);
    go->transform().SetLocalPosition(p);
    if (auto* r = go->GetComponent<qb::RectTransform>())
        r->Apply();
}

void UIPosition::SetAnchoredContainer() {
    qb::RectTransform* r = ContainerAnchored.Get();
    if (!r)
        return;
    SetVec = AnchoredPosition(float(qb::Screen::width()), float(qb::Screen::height()),
                              PlayerPrefsKey::SafeArea, ShortSide(), Offset, bannerHight,
                              r->anchorMin, r->anchorMax);
    r->transform().SetLocalPosition(SetVec);
    r->Apply();
}

void UIPosition::Place() {
    // Started past the start-up screen (a developer start in a given scene): the safe area
    // was never recorded, and a zero safe area would push every container off the screen.
    const qb::Rect& safe = PlayerPrefsKey::SafeArea;
    if (safe.width <= 0 || safe.height <= 0)
        PlayerPrefsKey::SafeArea = qb::Screen::safeArea();
    // Remembered on every placing, so that Update finds a match next frame and leaves the
    // container alone.
    placedW_ = qb::Screen::width();
    placedH_ = qb::Screen::height();
    placedScale_ = UserScale();
    if (CurrentUIType == UIType::AnchoredContainer)
        SetAnchoredContainer();
    else
        SetPlainContainer();
}

void UIPosition::Start() {
    Place();
}

void UIPosition::Update() {
    // While the size is unchanged the recorded safe area stays in use, and only a new interface
    // scale calls for placing again.
    if (qb::Screen::width() == placedW_ && qb::Screen::height() == placedH_) {
        if (UserScale() != placedScale_) // the player's interface size changed
            Place();
        return;
    }
    // A resized desktop window is a new screen: its safe area is the device's again.
    PlayerPrefsKey::SafeArea = qb::Screen::safeArea();
    Place();
}

void UIPosition::OnBannerShow() {
    qb::Log::Info("-------OnBannerShow-----");
    // Uses bannerHight as it stands, so the height has to be set before this call.
    Place();
}

void UIPosition::OnBannerHide() {
    // Cleared before Place, so that a portrait container moves back into the banner's room.
    bannerHight = 0;
    qb::Log::Info("-------OnBannerHide-----");
    Place();
}
