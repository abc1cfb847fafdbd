/*
 * Tilts an animal to match the ground beneath it. Update casts rays down from the hip and chest
 * pivots, works out a surface normal and gathers a partial turn in DeltaRotation; OnAnimatorMove
 * then applies that turn together with the animation's own and clears it. Rays are cast only on
 * some frames, and the stored hits serve the frames between. Start has to find the pivots before
 * the first Update.
 */
#include "player/AnimalRotationToTerrain.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "player/AnimalAnimator.h"
#include "player/Pivots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

float AngleDegrees(qb::Vec3 a, qb::Vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    // A zero vector has no direction, and dividing by its length would give NaN.
    if (la < 1e-6f || lb < 1e-6f)
        return 0;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

// A miss, or a length of zero or less, returns a result with hit unset.
TerrainHit Cast(qb::Vec3 origin, qb::Vec3 direction, float length, uint32_t mask) {
    TerrainHit out;
    qb::RaycastHit hit;
    if (length > 0 && qb::Physics::Raycast(origin, direction, hit, length, mask)) {
        out.hit = true;
        out.point = hit.point;
        out.normal = hit.normal;
    }
    return out;
}

} // namespace

// Shortest turn between two directions, neither of which may be zero. The scalar 1 + d with the
// cross product gives the half-angle once normalised: perpendicular vectors have d = 0, so w
// becomes about 0.707, a turn of 90 degrees.
qb::Quat FromToRotation(qb::Vec3 from, qb::Vec3 to) {
    from = glm::normalize(from);
    to = glm::normalize(to);
    const float d = glm::dot(from, to);
    if (d > 0.999999f)
        return qb::Quat(1, 0, 0, 0);
    // Opposite directions leave both 1 + d and the cross product near zero, so some perpendicular
    // axis is chosen for a half turn. The second choice serves when from lies along kRight.
    if (d < -0.999999f) {
        qb::Vec3 axis = glm::cross(qb::kRight, from);
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(qb::kUp, from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const qb::Vec3 c = glm::cross(from, to);
    return glm::normalize(qb::Quat(1 + d, c.x, c.y, c.z));
}

void AnimalRotationToTerrain::Awake() {
    if (!animalAnim)
        animalAnim = GetComponent<AnimalAnimator>();
}

void AnimalRotationToTerrain::Start() {
    scaleFactor = transform().localScale().y;
    SetPivots();
    // A random start spreads the ray casts of several animals over different frames.
    FrameCounter = qb::Random::Range(0, 10000);
}

// Rebuilds the list and picks the first pivot whose object name contains HIP or CHEST in any
// letter case. Later matches stay only in the list.
void AnimalRotationToTerrain::SetPivots() {
    pivots.clear();
    pivot_Hip.Reset();
    pivot_Chest.Reset();
    for (Pivots* p : gameObject().GetComponentsInChildren<Pivots>(true)) {
        pivots.emplace_back(p);
        const std::string name = Upper(p->gameObject().name());
        if (!pivot_Hip && name.find("HIP") != std::string::npos)
            pivot_Hip = p;
        if (!pivot_Chest && name.find("CHEST") != std::string::npos)
            pivot_Chest = p;
    }
}

void AnimalRotationToTerrain::Update() {
    const float time = qb::Time::deltaTime();
    UpdateSettings();
    CastRays();
    FixRotation(time);
}

void AnimalRotationToTerrain::UpdateSettings() {
    T_Up = transform().up();
    // The wrap at 100 shortens the last gap when the interval does not divide it: an interval of 3
    // casts at 99 and again at 0.
    FrameCounter = (FrameCounter + 1) % 100;
}

void AnimalRotationToTerrain::CastRays() {
    const bool jumping = animalAnim && animalAnim->Jump();
    // At least 1, since the interval is the divisor of the remainder below.
    const int interval = std::max(1, PivotsRayInterval);
    // While jumping, rays are cast every frame because the ground distance changes quickly.
    if (!jumping && FrameCounter % interval != 0)
        return;

    const qb::Vec3 g = qb::Physics::gravity();
    UpVector = glm::length(g) > 1e-6f ? -glm::normalize(g) : qb::kUp;
    scaleFactor = transform().localScale().y;
    // Old results are cleared first, so a ray that misses does not leave the previous ground in
    // place.
    backray = frontray = false;
    hit_Hip = {};
    hit_Chest = {};

    Pivots* hip = pivot_Hip.Get();
    Pivots* chest = pivot_Chest.Get();
    if (hip) {
        hit_Hip = Cast(hip->GetPivot(), -T_Up, scaleFactor * hip->multiplier, GroundLayer);
        backray = hit_Hip.hit;
    }
    hit_Chest = Cast(Main_Pivot_Point(), -T_Up, Pivot_Multiplier(), GroundLayer);
    // Ground at or beyond maxAngleSlope does not count as front contact, though the hit itself is
    // kept for SurfaceNormal.
    if (hit_Chest.hit)
        frontray = AngleDegrees(hit_Chest.normal, qb::kUp) < maxAngleSlope;
    // With one pivot missing, its flag copies the other's, so FixRotation's test for both can
    // still pass.
    if (!hip)
        backray = frontray;
    if (!chest)
        frontray = backray;
}

// Prefers chest, then hip, then a point above the object. Pivot_Multiplier follows the same order,
// so the ray's length belongs to its origin.
qb::Vec3 AnimalRotationToTerrain::Main_Pivot_Point() const {
    if (Pivots* c = pivot_Chest.Get())
        return c->GetPivot();
    if (Pivots* h = pivot_Hip.Get())
        return h->GetPivot();
    return transform().position() + qb::kUp * height;
}

float AnimalRotationToTerrain::Pivot_Multiplier() const {
    float m = 1;
    if (Pivots* c = pivot_Chest.Get())
        m = c->multiplier;
    else if (Pivots* h = pivot_Hip.Get())
        m = h->multiplier;
    return m * scaleFactor;
}

// The normal stands at right angles to the line from hip hit to chest hit. For a rise of 45
// degrees along z, d is (0, 0.707, 0.707), side is (1, 0, 0) and the result (0, 0.707, -0.707).
// Without a chest hit the hip's normal is used, and without a hip hit kUp.
qb::Vec3 AnimalRotationToTerrain::SurfaceNormal() const {
    if (!pivot_Hip || !hit_Hip.hit)
        return qb::kUp;
    if (pivot_Chest && hit_Chest.hit) {
        const qb::Vec3 line = hit_Chest.point - hit_Hip.point;
        if (glm::length(line) < 1e-6f)
            return hit_Hip.normal;
        const qb::Vec3 d = glm::normalize(line);
        const qb::Vec3 side = glm::cross(UpVector, d);
        if (glm::length(side) < 1e-6f) // the two hits lie on one vertical line
            return hit_Hip.normal;
        return glm::normalize(glm::cross(d, glm::normalize(side)));
    }
    return hit_Hip.normal;
}

float AnimalRotationToTerrain::Slope() {
    Pivots* hip = pivot_Hip.Get();
    Pivots* chest = pivot_Chest.Get();
    if (!hip || !chest) {
        slope = 0;
        return slope;
    }
    // Expressed as a share of the limit: 22.5 degrees with a maximum of 45 gives 0.5, or -0.5 when
    // the chest is not above the hip.
    float s = AngleDegrees(SurfaceNormal(), UpVector) / maxAngleSlope;
    if (chest->Y() <= hip->Y())
        s = -s;
    slope = s;
    return slope;
}

// Follows the ground when both contacts hold and the descent is within the limit. Otherwise a
// downward slope eases back to upright, while a level or rising one leaves the rotation alone.
void AnimalRotationToTerrain::FixRotation(float time) {
    const float s = Slope();
    if (s >= -1 && backray && frontray)
        AlignRotation(true, time, AlingToGround);
    else if (s < 0)
        AlignRotation(false, time, AlingToGround);
}

void AnimalRotationToTerrain::AlignRotation(bool align, float time, float smoothness) {
    const qb::Quat current = transform().rotation();
    const qb::Vec3 to = align ? SurfaceNormal() : UpVector;
    const qb::Quat target = FromToRotation(T_Up, to) * current;
    // The change is expressed in the object's own space, because OnAnimatorMove multiplies it on
    // the right of the rotation.
    const qb::Quat change = glm::inverse(current) * target;
    // A frame of 0.02 s with smoothness 10 covers a tenth of the remaining turn; the clamp stops a
    // long frame from overshooting.
    const float t = std::clamp(time * smoothness * 0.5f, 0.0f, 1.0f);
    DeltaRotation = DeltaRotation * glm::slerp(DeltaRotation, DeltaRotation * change, t);
}

void AnimalRotationToTerrain::OnAnimatorMove() {
    // While time is stopped, nothing is applied, so a paused animal keeps its pose.
    if (qb::Time::timeScale() <= std::numeric_limits<float>::denorm_min())
        return;
    qb::Quat animationTurn(1, 0, 0, 0);
    if (auto* a = GetComponent<qb::Animator>())
        animationTurn = a->deltaRotation();
    // Normalising stops rounding errors from building up over many frames of multiplication.
    transform().SetRotation(
        glm::normalize(transform().rotation() * (animationTurn * DeltaRotation)));
    // Back to identity, or the same tilt would be applied again on the next call.
    DeltaRotation = qb::Quat(1, 0, 0, 0);
}

// clang-format off
QB_REFLECT(AnimalRotationToTerrain, qb::Component,
    QB_FIELD(pivots)
    QB_FIELD(pivot_Chest)
    QB_FIELD(pivot_Hip)
    QB_FIELD(scaleFactor)
    QB_FIELD(backray)
    QB_FIELD(frontray)
    QB_FIELD(slope)
    QB_FIELD(UpVector)
    QB_FIELD(T_Up)
    QB_FIELD(DeltaRotation)
    QB_FIELD(FrameCounter)
    QB_FIELD(GroundLayer)
    QB_FIELD(AlingToGround)
    QB_FIELD(maxAngleSlope)
    QB_FIELD(height)
    QB_FIELD(animalAnim)
    QB_FIELD(PivotsRayInterval));
// clang-format on
