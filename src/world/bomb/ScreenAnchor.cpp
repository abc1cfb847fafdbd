/*
 * Projects a world point through the main camera each frame and turns the pixel position into
 * canvas units; without a RectTransform, target or camera it leaves everything as it was.
 */
#include "world/bomb/ScreenAnchor.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"

QB_REFLECT(ScreenAnchor, qb::Component, QB_FIELD(target) QB_FIELD(offset) QB_FIELD(maxDistance));

void ScreenAnchor::LateUpdate() {
    auto* rt = GetComponent<qb::RectTransform>();
    qb::GameObject* t = target.Get();
    qb::Camera* cam = qb::Camera::main();
    if (!rt || !t || !cam)
        return;
    const qb::Vec3 world = t->transform().position() + offset;
    const qb::Vec3 screen = cam->WorldToScreenPoint(world);
    const float dist = glm::length(world - cam->transform().position());
    const bool visible = screen.z > 0 && dist <= maxDistance;
    for (auto* g : gameObject().GetComponentsInChildren<qb::Graphic>(true))
        g->SetEnabled(visible);
    qb::Canvas* canvas = GetComponentInParent<qb::Canvas>();
    const float scale = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->scale() : 1.0f;
    rt->anchorMin = rt->anchorMax = {0, 0};
    // Screen pixels are divided by the root canvas scale: x = 800 at scale 2 becomes 400 units
    // from the parent's lower left corner, where both anchors sit.
    rt->anchoredPosition = qb::Vec2(screen.x, screen.y) / (scale > 0 ? scale : 1.0f);
}
