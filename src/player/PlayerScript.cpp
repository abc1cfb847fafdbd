// Scenario expectations on the player's dog (the object of Player::Instance):
//   expect dog x|y|z|yaw|pitch|speed OP NUMBER   position (m), heading and nose-up pitch
//                                                (degrees), horizontal speed (m/s)
//   expect dog body|skin OP "NAME"                the showing body mesh's object name, and
//                                                the resource path of its material
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Renderer.h"
#include "player/ChangeMaterials.h"
#include "player/Player.h"

#include <algorithm>
#include <cmath>

namespace {

// Each branch turns one property into text in `seen`, and the closing Check compares it with the
// script's operator and value. Whatever can't be read ends early through Fail with a message.
bool DogExpect(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 3)
        return ctx.Fail("usage: expect dog x|y|z|yaw|pitch|speed|body|skin OP VALUE");
    Player* player = Player::Instance.Get();
    if (!player)
        return ctx.Fail("no player dog in the scene");
    qb::GameObject& dog = player->gameObject();
    const qb::Transform& t = dog.transform();
    std::string seen;
    const std::string& what = a[0];
    if (what == "x" || what == "y" || what == "z") {
        // Picks the vector component: "x" gives 0, "y" gives 1, and "z", the only name left in
        // this branch, gives 2.
        seen = qb::FormatFloat(t.position()[what == "x" ? 0 : what == "y" ? 1 : 2]);
    } else if (what == "yaw") {
        seen = qb::FormatFloat(t.eulerAngles().y);
    } else if (what == "pitch") {
        // Rounding can leave a unit vector's y slightly beyond 1, where asin returns NaN. A y of
        // 0.5 reads as 30 degrees.
        const float fy = std::clamp(t.forward().y, -1.0f, 1.0f);
        seen = qb::FormatFloat(glm::degrees(std::asin(fy)));
    } else if (what == "speed") {
        const auto* body = dog.GetComponent<qb::Rigidbody>();
        // A dog without a Rigidbody reads as speed 0 instead of failing the expectation.
        const qb::Vec3 v = body ? body->velocity() : qb::Vec3(0);
        // Vertical motion is left out, so a velocity of (3, 5, 4) gives 5 and a fall straight down
        // gives 0.
        seen = qb::FormatFloat(std::sqrt(v.x * v.x + v.z * v.z));
    } else if (what == "body" || what == "skin") {
        const auto* skins = dog.GetComponent<ChangeMaterials>();
        const qb::SkinnedMeshRenderer* showing = nullptr;
        // Empty references and inactive meshes are passed over; if both meshes are active,
        // playerSkin1 wins because it comes last.
        if (skins)
            for (auto* r : {skins->playerSkin.Get(), skins->playerSkin1.Get()})
                if (r && r->gameObject().activeInHierarchy())
                    showing = r;
        if (!showing)
            return ctx.Fail("the dog shows no body mesh");
        // The quotes are part of the compared text, matching the quoted NAME in the script. A mesh
        // without a material reads as a pair of quotes with nothing between.
        seen = "\"" +
               (what == "body" ? showing->gameObject().name()
                               : (showing->material ? showing->material->path : std::string())) +
               "\"";
    } else {
        return ctx.Fail("unknown dog property '" + what + "'");
    }
    return ctx.Check("dog " + what, seen, a[1], a[2]);
}

} // namespace

QB_SCRIPT_EXPECT(dog, DogExpect);
