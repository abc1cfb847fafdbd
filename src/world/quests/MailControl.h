#pragma once
// MailControl: a mailbox. The dog comes to it: the box opens ("Open" on its animator), a
// letter shows, and 2 s later a panel with a random hint comes up; the panel's close
// button (HideMail) closes it and sends the quest message. Coming back while it is open
// does nothing; once closed it can be opened again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace qb {
class Animator;
class Text;
} // namespace qb

class MailControl : public qb::Component {
public:
    bool IsPlay = false;
    qb::Ref<qb::Animator> MailBoxAni;
    qb::Ref<qb::GameObject> Mail;
    qb::Ref<qb::GameObject> MailPanel;
    qb::Ref<qb::Text> TipsText;
    std::vector<std::string> Tips = {"Walking freely in the town",
                                     "Complete the quest to get coins",
                                     "Find something interesting"};

    void OnTriggerEnter(qb::Collider& other) override;
    void DelayShowMail();
    void HideMail();
};
