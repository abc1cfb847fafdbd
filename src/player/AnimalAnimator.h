#pragma once
// AnimalAnimator: the one door through which game code drives the dog's animator (named
// parameters, the current state's tag) and the counters its state behaviours share.
//
// The dog's animator controller must offer the parameters and state tags named in
// player/DogAnimatorNames.h (game code passes those constants, never a string).
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/NameId.h"
#include "engine/core/Ref.h"
#include "player/DogAnimatorNames.h"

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
    void SetBool(qb::NameId parameter, bool value);
    void SetFloat(qb::NameId parameter, float value);
    void SetTrigger(qb::NameId parameter);
    /// The same by name, for scripts (the name is hashed when the call is read).
    void SetBool(const qb::HashedName& parameter, bool value) { SetBool(parameter.id(), value); }
    void SetFloat(const qb::HashedName& parameter, float value) { SetFloat(parameter.id(), value); }
    void SetTrigger(const qb::HashedName& parameter) { SetTrigger(parameter.id()); }
    /// idInt = value, then the animator int "IDInt" = value.
    void SetIntID(int value);
    /// SetIntID(0); "Stand" = false; trigger "Jump".
    void SetJump();
    /// SetIntID(0); "Stand" = false; trigger "Spring".
    void SetSpring();

    // --- Queries ----------------------------------------------------------------------------
    /// Tag hash of the current state on layer 0 (0 without an animator or a state). Compare
    /// with the hash() of a DogAnimator tag constant.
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
