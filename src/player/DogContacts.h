#pragma once
// What the dog's controller and bite need from the world objects they touch.
//
// The world's components implement these next to their own base classes, so the dog does
// not depend on how each of them is built:
//   BiteTarget   a wild animal (SceneWildAnimalAction) that the bite volume hurts
//   RamTarget    a breakable car (CarBreakable) that the running dog damages on first contact
//   SledHitch    a sled (SledControl) that the dog can be harnessed to
//   TouchTarget  an item (SceneItemAction) that the dog's touch opens or that it can board
// They are plain interfaces, not components: a world class may derive from any component
// base and add one of them. The dog finds them with GetComponent<Interface>().
#include "player/DamageValues.h"

namespace qb {
struct Collision;
}

class BiteTarget {
public:
    virtual ~BiteTarget() = default;
    /// One bite hit. Called on every physics step of overlap during an attack state; the
    /// animal's own damage window decides which hits count.
    virtual void getDamaged(DamageValues& DV) = 0;
};

class RamTarget {
public:
    virtual ~RamTarget() = default;
    /// The moving dog ran into this object (first contact only). Valid during the call.
    virtual void Damage(const qb::Collision& collision) = 0;
};

class SledHitch {
public:
    virtual ~SledHitch() = default;
    /// Attaches the sled to the dog, or detaches it when attached.
    virtual void SetMount() = 0;
    /// The sled is attached (the sled's `isEquip`).
    virtual bool IsEquipped() const = 0;
};

class TouchTarget {
public:
    virtual ~TouchTarget() = default;
    /// What the dog's touch does; also called when the dog boards a drivable item.
    virtual void OpenBox() = 0;
    /// The drive button boards this item (a vehicle's boarding point).
    virtual bool IsDrivable() const = 0;
};
