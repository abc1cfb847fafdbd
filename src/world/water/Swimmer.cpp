#include "world/water/Swimmer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/view/Renderer.h"
#include "player/PlayerMoveController.h"
#include "world/art/DogModel.h"
#include "world/water/WaterBody.h"

#include <algorithm>

QB_REFLECT(Swimmer, qb::Component,
           QB_FIELD(backAboveWater) QB_FIELD(maxSink) QB_FIELD(sinkSpeed) QB_FIELD(inWater)
               QB_FIELD(sink) QB_FIELD(backToSurface) QB_FIELD(surfaceHeight));

void Swimmer::Start() {
    move_ = GetComponent<PlayerMoveController>();
    for (qb::DogModel* m : gameObject().GetComponentsInChildren<qb::DogModel>(true))
        looks_.emplace_back(m);
}

void Swimmer::EnterWater(WaterBody& water) {
    if (std::find(waters_.begin(), waters_.end(), &water) == waters_.end())
        waters_.emplace_back(&water);
}

void Swimmer::ExitWater(WaterBody& water) {
    std::erase_if(waters_, [&water](const qb::Ref<WaterBody>& w) { return !w || w == &water; });
}

bool Swimmer::Swimming() const {
    // Riding a boat over the lake is not swimming; the controller's flag says when the dog
    // is in the water (set and cleared by the same volumes).
    if (const PlayerMoveController* m = move_.Get())
        return m->isSwim && !m->IsDriving;
    return true;
}

bool Swimmer::TorsoTop(float& top) const {
    for (const auto& look : looks_) {
        const qb::DogModel* m = look.Get();
        if (!m || !m->gameObject().activeInHierarchy())
            continue;
        if (const auto* torso = m->gameObject().GetComponent<qb::SkinnedMeshRenderer>();
            torso && torso->enabled() && torso->mesh()) {
            top = torso->bounds().max().y;
            return true;
        }
    }
    return false;
}

void Swimmer::LateUpdate() {
    std::erase_if(waters_, [](const qb::Ref<WaterBody>& w) { return !w; });
    const qb::Vec3 p = transform().position();
    // The deepest of the waters the dog is in (two volumes may overlap at a jetty).
    const WaterBody* water = nullptr;
    float depth = 0;
    for (const auto& w : waters_)
        if (const float f = w->DepthFactor(p); !water || f > depth)
            water = w.Get(), depth = f;
    inWater = water && Swimming();
    float target = 0;
    float top = 0;
    const bool drawn = TorsoTop(top);
    if (inWater && drawn) {
        surfaceHeight = water->surfaceHeight;
        // The torso as it would stand unsunk, against the line it should float at.
        const float standing = top + sink;
        target = std::clamp(standing - (surfaceHeight + backAboveWater), 0.0f, maxSink) * depth;
    }
    const float stepSize = sinkSpeed * qb::Time::deltaTime();
    const float before = sink;
    sink += std::clamp(target - sink, -stepSize, stepSize);
    // What the dog shows this frame: its last drawn top moved by this frame's change.
    backToSurface = inWater && drawn ? top - (sink - before) - surfaceHeight : 0;
    if (!inWater)
        surfaceHeight = 0;
    ApplySink();
}

void Swimmer::ApplySink() {
    for (const auto& look : looks_)
        if (qb::DogModel* m = look.Get())
            m->sink = sink;
}
