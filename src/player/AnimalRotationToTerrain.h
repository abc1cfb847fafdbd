#pragma once
// AnimalRotationToTerrain: tilts the dog so its body follows the ground, and takes over the
// animation's root motion (the animation may turn the dog, never move it).
//
// Every frame: two short rays go down the dog's up axis from the hip and chest markers
// (Pivots children named "…HIP…" and "…CHEST…"); the line between the two hit points gives
// the surface direction; the dog turns a little toward it (or back toward world up where
// the ground is lost or falls away too steeply). The turn is collected in DeltaRotation and
// applied together with the animation's own rotation in OnAnimatorMove.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

class Pivots;
class AnimalAnimator;

/// Result of one alignment ray; `hit` false means nothing was found.
struct TerrainHit {
    bool hit = false;
    qb::Vec3 point{0};
    qb::Vec3 normal{0, 1, 0};
};

class AnimalRotationToTerrain : public qb::Component {
public:
    TerrainHit hit_Hip;
    TerrainHit hit_Chest;
    std::vector<qb::Ref<Pivots>> pivots;
    qb::Ref<Pivots> pivot_Chest;
    qb::Ref<Pivots> pivot_Hip;
    float scaleFactor = 1;      ///< the dog's local scale on its up axis, refreshed at each cast
    bool backray = false;       ///< the hip ray found ground
    bool frontray = false;      ///< the chest ray found ground no steeper than maxAngleSlope
    float slope = 0;            ///< last computed slope, -1..1 at the maximum angle
    qb::Vec3 UpVector{0, 1, 0}; ///< opposite of gravity, refreshed at each cast
    qb::Vec3 T_Up{0, 1, 0};     ///< the dog's up direction at the start of this frame
    qb::Quat DeltaRotation{1, 0, 0, 0};
    int FrameCounter = 0;
    uint32_t GroundLayer = 1; ///< layer mask of what counts as ground
    float AlingToGround = 30; ///< speed of the tilt
    float maxAngleSlope = 45; ///< degrees: steepest ground the dog aligns to
    float height = 1;         ///< ray origin above the dog's position when it has no markers
    qb::Ref<AnimalAnimator> animalAnim;
    int PivotsRayInterval = 1; ///< cast only every n-th frame while not jumping (>= 1)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAnimatorMove() override;

    // --- Steps, in the order a frame runs them ----------------------------------------------
    virtual void UpdateSettings();
    virtual void SetPivots();
    virtual void FixRotation(float time);
    virtual void AlignRotation(bool align, float time, float smoothness);

    // --- Derived values -------------------------------------------------------------------
    /// Upward direction at right angles to the line between the two hits; world up when
    /// there is no hip hit.
    qb::Vec3 SurfaceNormal() const;
    /// Angle between SurfaceNormal and UpVector over maxAngleSlope, negative when the chest
    /// is not above the hip; 0 without both markers. Stored in `slope`.
    float Slope();
    qb::Vec3 Main_Pivot_Point() const;
    float Pivot_Multiplier() const;
    Pivots* Pivot_Hip() const { return pivot_Hip.Get(); }
    Pivots* Pivot_Chest() const { return pivot_Chest.Get(); }

private:
    void CastRays();
};

/// Shortest rotation turning direction `from` onto direction `to` (both non-zero).
qb::Quat FromToRotation(qb::Vec3 from, qb::Vec3 to);
