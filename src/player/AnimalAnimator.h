#pragma once
// AnimalAnimator: the one door through which game code drives the dog's animator (named
// parameters, the current state's tag) and the counters its state behaviours share.
//
// The dog's animator controller must offer the parameters "Move", "Stand", "MoveSpeed",
// "Horizontal", "Vertical", "IDInt", "Jump", "Spring", "Attack", "Horn", "Pick", "Eat",
// "Sleep", "Happy", "Swim", "Drive" and "Death", and tag its states "Idle", "Attack" and
// "Attack Melee" where the sleep logic and the bite look for them.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class AnimalAnimator : public qb::Component {
public:
    /// Idle loops before the dog lies down to sleep; 0 switches the sleep logic off.
    int GotoSleep = 0;
    /// A jump state is playing (set by JumpAnimBehavior).
    bool jump = false;
    /// Last value given to the animator parameter "IDInt".
    int idInt = 0;
    /// Idle loops counted so far.
    int tired = 0;
    /// The dog pulls a sled: no sleeping while set.
    bool isMount = false;

    void Awake() override;

    // --- Parameters -------------------------------------------------------------------------
    void SetBool(const std::string& _hash, bool value);
    void SetFloat(const std::string& _hash, float value);
    void SetTrigger(const std::string& _hash);
    /// idInt = value, then the animator int "IDInt" = value.
    void SetIntID(int value);
    /// SetIntID(0); "Stand" = false; trigger "Jump".
    void SetJump();
    /// SetIntID(0); "Stand" = false; trigger "Spring".
    void SetSpring();

    // --- Queries ----------------------------------------------------------------------------
    /// Tag hash of the current state on layer 0 (0 without an animator or a state). Compare
    /// with qb::Animator::StringToHash("Attack") and the like.
    int AnimTag() const;

    // --- Properties (writing IDInt does not touch the animator) ----------------------------
    bool Jump() const { return jump; }
    void Jump(bool v) { jump = v; }
    int Tired() const { return tired; }
    void Tired(int v) { tired = v; }
    int IDInt() const { return idInt; }
    void IDInt(int v) { idInt = v; }

    /// The animator on this object (looked up again when it was missing).
    qb::Animator* animator() const;

private:
    mutable qb::Ref<qb::Animator> animator_;
};
