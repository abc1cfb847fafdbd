#pragma once
// UIPosition: pins one UI container to an edge of the screen when its scene starts, out of
// the unsafe margins of screens with cut-outs (PlayerPrefsKey::SafeArea) and, in portrait,
// clear of a banner `bannerHight` units high.
//
// Works in a reference canvas whose short side is UIWidth units (UIWidth / the player's
// interface size, once the canvas applies one): in landscape UIWidth high
// and UIWidth × w / h wide, in portrait UIWidth wide. Positions are the container's local
// position relative to its parent's centre, so the container's canvas must have that short
// side (a screen-space canvas matching height in landscape, width in portrait). A square
// screen counts as portrait. Anchor values are compared exactly (0, 0.5, 1).
//
// Two kinds of container: a plain one placed by its local position only (ContainerPlain),
// and an anchored one placed by its anchors (ContainerAnchored). When the window is resized
// on the desktop the container is placed again with the new size.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace qb {
class GameObject;
class RectTransform;
} // namespace qb

enum class UIType : int32_t { PlainContainer = 0, AnchoredContainer = 1 };

class UIPosition : public qb::Component {
public:
    UIType CurrentUIType = UIType::PlainContainer;
    float UIWidth = 480;                          ///< short side of the reference canvas, UI units
    qb::Vec3 Offset{0};                           ///< added offset (x, y) and the z position
    qb::Ref<qb::GameObject> ContainerPlain;       ///< may be missing
    qb::Ref<qb::RectTransform> ContainerAnchored; ///< may be missing
    qb::Vec3 SetVec{0};    ///< last position computed for the anchored container
    float bannerHight = 0; ///< banner height kept clear in portrait; 0 = no banner

    void SetPlainContainer();
    void SetAnchoredContainer();
    /// Places the container of CurrentUIType.
    void Place();
    /// The banner appeared: logs "-------OnBannerShow-----" and places the container again.
    void OnBannerShow();
    /// The banner went: bannerHight 0, logs "-------OnBannerHide-----", places again.
    void OnBannerHide();

    /// The local position for a plain container on a w × h screen with safe area `safe`.
    static qb::Vec3 PlainPosition(float w, float h, const qb::Rect& safe, float uiWidth,
                                  qb::Vec3 offset, float banner);
    /// The local position for an anchored container.
    static qb::Vec3 AnchoredPosition(float w, float h, const qb::Rect& safe, float uiWidth,
                                     qb::Vec3 offset, float banner, qb::Vec2 anchorMin,
                                     qb::Vec2 anchorMax);

    void Start() override;
    void Update() override;

private:
    /// The player's interface size as this container's canvas applies it.
    float UserScale() const;
    /// UIWidth as it is at the player's interface size.
    float ShortSide() const;
    int placedW_ = 0, placedH_ = 0;
    float placedScale_ = 1;
};
