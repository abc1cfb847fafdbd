#pragma once
// DogModel: the dog's look, built from primitives, posed from its animator.
//
// Sits on the object of the dog's SkinnedMeshRenderer (the skin: its mesh is the torso and
// its material the fur). On Awake it builds the head, muzzle, ears, eyes, collar, legs and
// tail as child parts; every LateUpdate it picks a pose from the animator above it — dead,
// bite, sleep, eat, happy wag, jump, swim, run, walk or idle breathing, with the tail up
// while carrying — and eases every joint towards it. The fur follows the skin renderer's
// material, so changing that one material (the skin switcher) re-dresses the whole dog.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/view/Material.h"

#include <array>
#include <string>
#include <vector>

namespace qb {

class Animator;
class SkinnedMeshRenderer;
class MeshRenderer;

class DogModel : public Component {
public:
    enum class Pose { Idle, Walk, Run, Jump, Swim, Bite, Sleep, Eat, Wag, Dead };

    // --- Fields (template) ----------------------------------------------------------------
    bool pointyEars = false;  ///< upright ears (shepherd) instead of floppy ones
    float tailLength = 0.32f; ///< metres
    float legLength = 0.36f;  ///< metres, hip to paw
    Color collarColor{0.80f, 0.18f, 0.16f, 1};
    /// Art preview: -1 follows the animator; 0..9 holds that Pose (the poses gallery, the
    /// developer overlay).
    int previewPose = -1;
    /// Metres the whole dog is drawn lower than its body stands (a Swimmer sets it in water).
    float sink = 0;

    Pose pose() const { return pose_; }
    bool carrying() const { return carrying_; }
    static const char* PoseName(Pose p);
    /// The pose the animator's state and parameters ask for (public for tests).
    static Pose ChoosePose(const Animator& a);

    void Awake() override;
    void LateUpdate() override;

private:
    enum Joint {
        kBody,
        kNeck,
        kJaw,
        kTail,
        kEarL,
        kEarR,
        kLegFL,
        kLegFR,
        kLegBL,
        kLegBR,
        kEyes,
        kJointCount
    };
    struct JointState {
        Ref<GameObject> node;
        Vec3 restPos{0};
        Quat restRot{1, 0, 0, 0};
        Vec3 euler{0};  ///< current offset from rest, degrees
        Vec3 offset{0}; ///< current position offset from rest, metres
        Vec3 scale{1};
    };
    struct Target {
        std::array<Vec3, kJointCount> euler{};
        std::array<Vec3, kJointCount> offset{};
        std::array<Vec3, kJointCount> scale;
        Target() { scale.fill(Vec3(1)); }
    };

    enum class Role { Fur, Muzzle, Other };
    /// A pivot (no mesh) or a leaf part: a unit shape scaled to `size`.
    GameObject* Pivot(const char* name, GameObject* parent, Vec3 pos, Vec3 euler = Vec3(0));
    GameObject* Part(const char* name, GameObject* parent, Vec3 pos, Vec3 euler, int kind,
                     Vec3 size, Role role, const MaterialRef& mat = nullptr);
    Target Compute(float t) const;
    void SyncMaterials();

    std::array<JointState, kJointCount> joints_{};
    Ref<SkinnedMeshRenderer> skin_;
    Ref<Animator> animator_;
    MaterialRef furSource_; ///< the skin material the derived ones follow
    MaterialRef muzzle_, dark_, collar_, tongueMat_;
    std::vector<Ref<MeshRenderer>> furParts_, muzzleParts_;
    Ref<GameObject> tongueNode_;
    Pose pose_ = Pose::Idle;
    bool carrying_ = false;
    bool built_ = false;
    float poseTime_ = 0;
};

} // namespace qb
