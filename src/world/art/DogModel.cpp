/*
 * Builds a dog from simple shapes and animates it in code. Awake creates the parts once and
 * records each joint's rest position and rotation. LateUpdate then passes on skin changes, turns
 * the animator's state into a pose, asks Compute for that pose's joint targets and eases the
 * joints towards them. Targets are offsets from the rest pose, so the joints must be recorded
 * before the first update. The skin renderer supplies both the fur material and the visibility of
 * the fur and muzzle parts.
 */
#include "world/art/DogModel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/view/Renderer.h"
#include "player/DogAnimatorNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace qb {

QB_REFLECT(DogModel, qb::Component,
           QB_FIELD(pointyEars) QB_FIELD(tailLength) QB_FIELD(legLength) QB_FIELD(collarColor)
               QB_FIELD(previewPose) QB_FIELD(sink));

namespace {

// One full turn in radians, so that the waves in Compute can be given in cycles per second.
constexpr float kTau = 2 * std::numbers::pi_v<float>;

template <size_t N> bool AnyName(const AnimatorStateInfo& s, const std::array<NameId, N>& names) {
    return std::any_of(names.begin(), names.end(), [&](NameId n) { return s.IsName(n); });
}

// Tests for the parameter first, because controllers differ in what they define; a missing one
// counts as false.
bool Param(const Animator& a, NameId name) {
    return a.HasParameter(name) && a.GetBool(name);
}

// State names each pose answers to (controllers name their states differently), hashed by
// the compiler: the pose is chosen every frame.
template <class... S> constexpr std::array<NameId, sizeof...(S)> Names(S... names) {
    return {NameId(names)...};
}
constexpr auto kDeadStates = Names("Death", "Dead", "Die");
constexpr auto kBiteStates = Names("Attack", "Bite");
constexpr auto kSleepStates =
    Names("Sleep", "Sleeping", "SleepLoop", "Sleep Loop", "LieDown", "Lie Down", "Lie");
constexpr auto kEatStates = Names("Eat", "Eating", "Drink");
constexpr auto kWagStates = Names("Happy", "Wag", "Bark", "Horn");
constexpr auto kJumpStates =
    Names("Jump", "Spring", "JumpUp", "Jump Up", "Fall", "Falling", "JumpLoop", "Jump Loop");
constexpr auto kSwimStates = Names("Swim", "Swimming");
constexpr auto kRunStates = Names("Run", "Running", "Gallop");
constexpr auto kWalkStates = Names("Walk", "Walking", "Trot");

// Blends linearly from a (t = 0) to b (t = 1) without clamping t; the result is always opaque.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

} // namespace

const char* DogModel::PoseName(Pose p) {
    switch (p) {
    case Pose::Idle:
        return "idle";
    case Pose::Walk:
        return "walk";
    case Pose::Run:
        return "run";
    case Pose::Jump:
        return "jump";
    case Pose::Swim:
        return "swim";
    case Pose::Bite:
        return "bite";
    case Pose::Sleep:
        return "sleep";
    case Pose::Eat:
        return "eat";
    case Pose::Wag:
        return "wag";
    case Pose::Dead:
        return "dead";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "idle";
}

// The order of the tests is the priority: death beats a bite, and a jump state beats the Swim
// parameter. Names and tags come from the current state of layer 0 only, so during a blend the old
// state still decides.
DogModel::Pose DogModel::ChoosePose(const Animator& a) {
    const AnimatorStateInfo s = a.GetCurrentAnimatorStateInfo(0);
    if (Param(a, DogAnimator::Death) || AnyName(s, kDeadStates))
        return Pose::Dead;
    if (s.IsTag(DogAnimator::AttackTag) || s.IsTag(DogAnimator::AttackMeleeTag) ||
        AnyName(s, kBiteStates))
        return Pose::Bite;
    if (AnyName(s, kSleepStates))
        return Pose::Sleep;
    if (AnyName(s, kEatStates))
        return Pose::Eat;
    if (AnyName(s, kWagStates))
        return Pose::Wag;
    if (AnyName(s, kJumpStates))
        return Pose::Jump;
    if (Param(a, DogAnimator::Swim) || AnyName(s, kSwimStates))
        return Pose::Swim;
    if (AnyName(s, kRunStates))
        return Pose::Run;
    if (AnyName(s, kWalkStates))
        return Pose::Walk;
    // Fallback for controllers whose state names match none of the lists. A MoveSpeed of -0.8
    // counts as 0.8 and gives Run, exactly 0.6 gives Walk, and without the parameter the assumed
    // 1.0 gives Run.
    if (Param(a, DogAnimator::Move)) {
        const float speed = a.HasParameter(DogAnimator::MoveSpeed)
                                ? std::abs(a.GetFloat(DogAnimator::MoveSpeed))
                                : 1.0f;
        return speed > 0.6f ? Pose::Run : Pose::Walk;
    }
    return Pose::Idle;
}

// Makes an empty, unscaled node to turn parts around. It takes the dog's scene and layer, and its
// position and angles are relative to the parent.
GameObject* DogModel::Pivot(const char* name, GameObject* parent, Vec3 pos, Vec3 euler) {
    GameObject* go = gameObject().engine().CreateObject(name, gameObject().scene());
    go->SetLayer(gameObject().layer());
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles(euler);
    return go;
}

// Adds a visible shape on a node of its own. The scale sits on that node, so parts hung on the
// same pivot are not stretched by it. Fur and muzzle parts are listed for SyncMaterials, which
// gives them their material; mat matters for the other parts.
GameObject* DogModel::Part(const char* name, GameObject* parent, Vec3 pos, Vec3 euler, int kind,
                           Vec3 size, Role role, const MaterialRef& mat) {
    GameObject* go = Pivot(name, parent, pos, euler);
    // Unit shapes scaled per part: every dog shares a handful of meshes, so the renderer
    // draws all the legs (or ears, or eyes) of a skin in one batch.
    go->transform().SetLocalScale(size);
    go->AddComponent<MeshFilter>()->kind = MeshKind(kind);
    auto* r = go->AddComponent<MeshRenderer>();
    r->material = mat;
    if (role == Role::Fur)
        furParts_.emplace_back(r);
    else if (role == Role::Muzzle)
        muzzleParts_.emplace_back(r);
    return go;
}

void DogModel::Awake() {
    // A second call would add a second set of parts to the same body.
    if (built_)
        return;
    built_ = true;
    skin_ = GetComponent<SkinnedMeshRenderer>();
    animator_ = GetComponentInParent<Animator>();
    SkinnedMeshRenderer* skin = skin_.Get();
    if (!skin)
        skin = gameObject().AddComponent<SkinnedMeshRenderer>(), skin_ = skin;
    // The torso: a capsule lying along the dog's length.
    const Mesh capsule = MakeMesh(MeshKind::Capsule, {0.34f, 0.80f, 0}, 20);
    // The quarter turn about x lays the capsule's long y axis along z.
    skin->SetMesh(std::make_shared<const Mesh>(MergeMeshes(
        {{&capsule, glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)), {}}}, "dog torso")));
    // Applies only to a model left at its parent's origin. The leg length cancels out: paw centres
    // end at legLength + 0.1 - 0.05 - legLength + 0.04 = 0.09 above the parent. It has to come
    // before the rest positions are recorded below.
    if (transform().localPosition() == Vec3(0))
        transform().SetLocalPosition({0, legLength + 0.1f, 0});

    dark_ = MakeMaterial({0.10f, 0.08f, 0.08f, 1}, true, "Dog nose");
    dark_->glossiness = 0.7f;
    collar_ = MakeMaterial(collarColor, true, "Dog collar");
    collar_->glossiness = 0.3f;
    tongueMat_ = MakeMaterial({0.92f, 0.45f, 0.52f, 1}, true, "Dog tongue");
    // Serves as the template that SyncMaterials copies; its colour is replaced there, its other
    // settings carry over.
    muzzle_ = MakeMaterial({0.95f, 0.88f, 0.76f, 1}, true, "Dog muzzle");

    GameObject& body = gameObject();
    // Short integer names for the shapes, since Part takes its kind as an int.
    enum {
        Box = int(MeshKind::Box),
        Sphere = int(MeshKind::Sphere),
        Capsule = int(MeshKind::Capsule),
        Cylinder = int(MeshKind::Cylinder),
        Cone = int(MeshKind::Cone)
    };
    Part("Belly", &body, {0, -0.05f, 0.02f}, {}, Sphere, {0.27f, 0.22f, 0.62f}, Role::Muzzle);

    GameObject* neck = Pivot("Neck", &body, {0, 0.07f, 0.30f});
    Part("NeckFur", neck, {0, 0.09f, 0.04f}, {-35, 0, 0}, Capsule, {0.17f, 0.30f, 0.17f},
         Role::Fur);
    Part("Collar", neck, {0, 0.06f, 0.02f}, {-35, 0, 0}, Cylinder, {0.20f, 0.045f, 0.20f},
         Role::Other, collar_);
    Part("Head", neck, {0, 0.24f, 0.11f}, {}, Sphere, {0.27f, 0.25f, 0.28f}, Role::Fur);
    Part("Muzzle", neck, {0, 0.205f, 0.25f}, {8, 0, 0}, Sphere, {0.15f, 0.12f, 0.22f},
         Role::Muzzle);
    Part("Nose", neck, {0, 0.235f, 0.355f}, {}, Sphere, {0.065f, 0.05f, 0.05f}, Role::Other, dark_);
    GameObject* jaw = Pivot("Jaw", neck, {0, 0.165f, 0.20f});
    Part("JawFur", jaw, {0, 0, 0.06f}, {}, Sphere, {0.11f, 0.05f, 0.16f}, Role::Muzzle);
    GameObject* tongue = Part("Tongue", jaw, {0, 0.0f, 0.13f}, {25, 0, 0}, Sphere,
                              {0.06f, 0.02f, 0.11f}, Role::Other, tongueMat_);
    tongueNode_ = tongue;
    // The eyes have their own pivot so that Compute can close them by flattening its height.
    GameObject* eyes = Pivot("Eyes", neck, {0, 0.29f, 0.215f});
    for (float side : {-1.0f, 1.0f})
        Part(side < 0 ? "EyeL" : "EyeR", eyes, {side * 0.068f, 0, 0}, {}, Sphere,
             {0.045f, 0.05f, 0.04f}, Role::Other, dark_);
    GameObject* ears[2];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        // The pivot sits at the base of the ear and leans outwards or inwards by side; pointed
        // ears rise from it, floppy ones hang below.
        ears[i] = Pivot(i == 0 ? "EarL" : "EarR", neck, {side * 0.10f, 0.33f, 0.07f},
                        {0, 0, side * 25.0f});
        if (pointyEars)
            Part("Ear", ears[i], {0, 0.06f, 0}, {}, Cone, {0.10f, 0.15f, 0.06f}, Role::Fur);
        else
            Part("Ear", ears[i], {side * 0.02f, -0.07f, 0}, {}, Sphere, {0.05f, 0.17f, 0.11f},
                 Role::Fur);
    }
    GameObject* legs[4];
    const Vec3 hips[4] = {{-0.095f, -0.05f, 0.25f},
                          {0.095f, -0.05f, 0.25f},
                          {-0.095f, -0.05f, -0.25f},
                          {0.095f, -0.05f, -0.25f}};
    const char* legNames[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    for (int i = 0; i < 4; ++i) {
        // Pivots at the hip let a leg and its paw swing together. With legLength 0.4 the leg's
        // centre lies 0.18 below the hip and the paw's 0.36.
        legs[i] = Pivot(legNames[i], &body, hips[i]);
        Part("Leg", legs[i], {0, -legLength * 0.5f + 0.02f, 0}, {}, Capsule,
             {0.10f, legLength, 0.10f}, Role::Fur);
        Part("Paw", legs[i], {0, -legLength + 0.04f, 0.025f}, {}, Sphere, {0.11f, 0.065f, 0.14f},
             Role::Muzzle);
    }
    GameObject* tail = Pivot("Tail", &body, {0, 0.07f, -0.37f}, {-50, 0, 0});
    // Centred half its length from the pivot, so the tail swings from its root instead of its
    // middle.
    Part("TailFur", tail, {0, tailLength * 0.5f, 0}, {}, Capsule, {0.065f, tailLength, 0.065f},
         Role::Fur);
    Part("TailTip", tail, {0, tailLength, 0}, {}, Sphere, {0.06f, 0.07f, 0.06f}, Role::Muzzle);

    // The order must match the joint indices used in Compute; swapping two entries would send one
    // joint's motion to the other.
    GameObject* nodes[kJointCount] = {&body,   neck,    jaw,     tail,    ears[0], ears[1],
                                      legs[0], legs[1], legs[2], legs[3], eyes};
    for (int j = 0; j < kJointCount; ++j) {
        joints_[size_t(j)].node = nodes[j];
        joints_[size_t(j)].restPos = nodes[j]->transform().localPosition();
        joints_[size_t(j)].restRot = nodes[j]->transform().localRotation();
    }
    // Fur and muzzle parts were created without a material, so they get one before the first
    // update.
    SyncMaterials();
}

void DogModel::SyncMaterials() {
    SkinnedMeshRenderer* skin = skin_.Get();
    if (!skin)
        return;
    if (!skin->material)
        skin->material = MakeMaterial({0.72f, 0.50f, 0.30f, 1}, true, "Dog fur");
    // Compares pointers, so the parts follow when the skin gets another material, and an unchanged
    // one costs nothing. Recolouring the same material in place does not refresh the muzzle
    // colour.
    if (skin->material != furSource_) {
        furSource_ = skin->material;
        // Muzzle, belly and paws: the fur lightened towards cream, so every skin keeps a
        // friendly face.
        auto m = std::make_shared<Material>(*muzzle_);
        // Goes 55 % of the way to cream: the default fur's red of 0.72 becomes 0.72 + 0.25 * 0.55
        // = 0.86.
        m->color = Mix(furSource_->color, {0.97f, 0.92f, 0.82f, 1}, 0.55f);
        m->name = furSource_->name + " muzzle";
        m->path.clear();
        muzzle_ = m;
        for (auto& r : furParts_)
            if (r)
                r->material = furSource_;
        for (auto& r : muzzleParts_)
            if (r)
                r->material = muzzle_;
    }
    // Hiding the skin (the skin switcher's other body, a ride) hides the whole model.
    const bool show = skin->enabled();
    for (auto* list : {&furParts_, &muzzleParts_})
        for (auto& r : *list)
            if (r && r->enabled() != show)
                r->SetEnabled(show);
}

// Returns angles in degrees and offsets relative to the rest pose, without touching any node. The
// waves run on the time passed in, not on time since the pose began, so they keep their rhythm
// across pose changes.
DogModel::Target DogModel::Compute(float t) const {
    Target g;
    auto wave = [t](float hz, float phase = 0) { return std::sin(kTau * hz * t + phase); };
    const float breathe = wave(0.45f);
    // Breathing, a slow tail wag and a slight nod form the base. A pose replaces only the values
    // it assigns, so Jump, for example, keeps the breathing.
    g.offset[kBody].y = 0.006f * breathe;
    g.euler[kTail].y = 14 * wave(0.8f);
    g.euler[kNeck].x = -2 + 2 * wave(0.3f);
    switch (pose_) {
    case Pose::Idle:
        break;
    case Pose::Walk: {
        const float s = wave(1.9f);
        // Diagonal legs swing together and the two pairs oppose each other.
        g.euler[kLegFL].x = g.euler[kLegBR].x = 26 * s;
        g.euler[kLegFR].x = g.euler[kLegBL].x = -26 * s;
        // The phase of 1.57 is a quarter turn, so the body is highest as the legs pass their rest
        // angle. The absolute value gives two rises per stride, matching the nod at 3.8, twice
        // 1.9.
        g.offset[kBody].y = 0.018f * std::abs(wave(1.9f, 1.57f));
        g.euler[kNeck].x = 3 * wave(3.8f);
        g.euler[kTail].y = 22 * wave(1.9f);
        break;
    }
    case Pose::Run: {
        const float s = wave(2.8f);
        g.euler[kLegFL].x = 48 * s;
        // Half a radian at 2.8 cycles per second is about 0.03 s, so the front legs swing one just
        // after the other; the hind pair has the same gap.
        g.euler[kLegFR].x = 48 * wave(2.8f, 0.5f);
        g.euler[kLegBL].x = -44 * wave(2.8f, 2.6f);
        g.euler[kLegBR].x = -44 * wave(2.8f, 3.1f);
        g.euler[kBody].x = 6 * wave(2.8f, 1.2f);
        // Cutting off the negative half gives a hop followed by a stretch at rest height.
        g.offset[kBody].y = 0.05f * std::max(0.0f, wave(2.8f, 0.3f));
        g.euler[kEarL].x = g.euler[kEarR].x = -35;
        g.euler[kTail].x = 25;
        g.euler[kJaw].x = 12;
        break;
    }
    case Pose::Jump:
        g.euler[kLegFL].x = g.euler[kLegFR].x = -55;
        g.euler[kLegBL].x = g.euler[kLegBR].x = 50;
        g.euler[kBody].x = -14;
        g.euler[kEarL].x = g.euler[kEarR].x = -30;
        g.euler[kTail].x = -15;
        break;
    case Pose::Swim: {
        const float s = wave(3.2f);
        g.offset[kBody].y = -0.24f;
        g.euler[kBody].x = -8;
        // Legs paddle around -30 degrees, between -62 and 2.
        g.euler[kLegFL].x = g.euler[kLegBR].x = -30 + 32 * s;
        g.euler[kLegFR].x = g.euler[kLegBL].x = -30 - 32 * s;
        g.euler[kNeck].x = -22;
        g.euler[kTail].x = 35;
        g.euler[kTail].y = 10 * wave(1.6f);
        break;
    }
    case Pose::Bite: {
        // Rises from 0 to 1 and back every 0.45 s. Head and body lunge as k grows while the jaw
        // closes from 38 degrees at k = 0 to 8 at k = 1.
        const float k = std::sin(std::numbers::pi_v<float> * std::fmod(t / 0.45f, 1.0f));
        g.offset[kNeck].z = 0.09f * k;
        g.euler[kNeck].x = 14 * k;
        g.euler[kJaw].x = 8 + 30 * (1 - k);
        g.offset[kBody].z = 0.05f * k;
        g.euler[kLegBL].x = g.euler[kLegBR].x = 12;
        g.euler[kLegFL].x = g.euler[kLegFR].x = -12;
        g.euler[kEarL].x = g.euler[kEarR].x = -25;
        break;
    }
    case Pose::Sleep:
        // Lowers the body by almost a leg length, 0.34 for legLength 0.4, while the legs fold away
        // below. Breathing goes on, slower than in the base.
        g.offset[kBody].y = -(legLength - 0.06f) + 0.004f * wave(0.25f);
        g.euler[kLegFL].x = g.euler[kLegFR].x = -82;
        g.euler[kLegBL].x = g.euler[kLegBR].x = -78;
        g.offset[kLegBL].x = -0.05f;
        g.offset[kLegBR].x = 0.05f;
        g.euler[kNeck].x = 38;
        g.offset[kNeck].y = -0.06f;
        g.scale[kEyes] = {1, 0.15f, 1};
        g.euler[kTail] = {55, 35, 0};
        break;
    case Pose::Eat:
        g.euler[kNeck].x = 52 + 6 * wave(2);
        g.euler[kJaw].x = 8 + 8 * (0.5f + 0.5f * wave(4));
        g.euler[kTail].y = 18 * wave(1.5f);
        break;
    case Pose::Wag:
        g.euler[kTail] = {-15, 42 * wave(5), 0};
        g.euler[kBody].y = 5 * wave(2.5f);
        g.offset[kBody].y = 0.03f * std::abs(wave(1.3f));
        g.euler[kNeck].x = -12;
        g.euler[kJaw].x = 18;
        g.euler[kEarL].z = -10 * wave(2.5f);
        g.euler[kEarR].z = 10 * wave(2.5f);
        break;
    case Pose::Dead:
        g.euler[kBody] = {0, 0, 90};
        // Takes back the height Awake gives by default and leaves the body's centre 0.17 above the
        // parent's origin, lying on its side. With the neck and tail values below, this replaces
        // all the base motions, so the dog lies still.
        g.offset[kBody].y = -(legLength + 0.1f - 0.17f);
        g.euler[kLegFL].x = -15;
        g.euler[kLegBL].x = 15;
        g.scale[kEyes] = {1, 0.12f, 1};
        g.euler[kNeck].x = 10;
        g.euler[kTail] = {60, 0, 0};
        g.euler[kJaw].x = 10;
        break;
    }
    // Added on top of the pose, so it must follow the switch: a walking dog's tail goes from 0 to
    // -18 about x. The lying poses keep their own neck and tail.
    if (carrying_ && pose_ != Pose::Dead && pose_ != Pose::Sleep) {
        g.euler[kTail].x -= 18;
        g.euler[kNeck].x -= 8;
    }
    return g;
}

void DogModel::LateUpdate() {
    SyncMaterials();
    const Animator* a = animator_.Get();
    Pose next = a ? ChoosePose(*a) : Pose::Idle;
    // A value in range overrides the animator; others, such as a negative one, leave the choice to
    // it.
    if (previewPose >= 0 && previewPose <= int(Pose::Dead))
        next = Pose(previewPose);
    carrying_ = a && Param(*a, DogAnimator::Pick);
    if (next != pose_) {
        pose_ = next;
        poseTime_ = 0;
    }
    const float dt = Time::deltaTime();
    poseTime_ += dt;
    const Target target = Compute(float(Time::time()));
    // Ease towards the pose: quick enough for a bite, soft enough to hide pose switches.
    const float k = 1 - std::exp(-dt * (pose_ == Pose::Bite ? 18.0f : 9.0f));
    for (int j = 0; j < kJointCount; ++j) {
        JointState& s = joints_[size_t(j)];
        GameObject* node = s.node.Get();
        if (!node)
            continue;
        // Easing works on the stored pose values, not on the node, so rest values never mix into
        // them.
        s.euler += (target.euler[size_t(j)] - s.euler) * k;
        s.offset += (target.offset[size_t(j)] - s.offset) * k;
        s.scale += (target.scale[size_t(j)] - s.scale) * k;
        // Lowers the body only, since the other joints hang below it; it is not eased and shows at
        // once.
        const Vec3 sunk = j == kBody ? Vec3(0, sink, 0) : Vec3(0);
        // Written anew each frame from the rest position, so a local position set on the model
        // from outside after Awake does not last.
        node->transform().SetLocalPosition(s.restPos + s.offset - sunk);
        // Rest rotation comes first, so pose angles turn about the joint's own rested axes; the
        // tail keeps its -50 degree tilt underneath.
        node->transform().SetLocalRotation(s.restRot * EulerDegrees(s.euler));
        // The body's scale is left alone, so a size set on the dog itself is kept.
        if (j != kBody)
            node->transform().SetLocalScale(s.scale);
    }
    // The tongue is not eased: it appears or vanishes in the frame the pose changes.
    if (GameObject* t = tongueNode_.Get())
        t->SetActive(pose_ == Pose::Run || pose_ == Pose::Wag || pose_ == Pose::Eat);
}

} // namespace qb
