#pragma once
// MailboxLook: the mailbox's moving parts, posed from its animator. While the animator is in
// the state "Open" the lid swings up and the flag rises; otherwise both ease back down.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MailboxLook : public qb::Component {
public:
    qb::Ref<qb::GameObject> lid;
    qb::Ref<qb::GameObject> flag;
    float lidOpenAngle = 100; ///< degrees about the lid's x axis (the front flap swings down)
    float flagUpAngle = 90;   ///< degrees about the flag's x axis (from lying back to upright)
    float ease = 8;           ///< per second

    void LateUpdate() override;
    /// 0 closed .. 1 open, as shown now.
    float openness = 0;
};
