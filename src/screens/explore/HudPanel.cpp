/*
 * Showing and hiding only switch the object's active state; the enable and disable callbacks stop
 * and restart game time.
 */
#include "screens/explore/HudPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

void HudPanel::Show() {
    gameObject().SetActive(true);
}

void HudPanel::Hide() {
    gameObject().SetActive(false);
}

void HudPanel::OnEnable() {
    if (pausesGame) {
        qb::Time::SetTimeScale(0);
        paused_ = true;
    }
}

void HudPanel::OnDisable() {
    // Tests paused_ rather than pausesGame, so time restarts even if the setting changed while
    // open.
    if (paused_)
        qb::Time::SetTimeScale(1);
    paused_ = false;
}

QB_REFLECT(HudPanel, qb::Component, QB_FIELD(pausesGame) QB_OP(Show) QB_OP(Hide));
