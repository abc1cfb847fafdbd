#include "platform/loading/LoadingSceneManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

#include <algorithm>

void LoadingSceneManager::Start() {
    if (!autoLoad)
        return;
    barValue = 0;
    barTarget = 0;
    ShowBar();
    if (sceneSource)
        sceneToLoad = sceneSource();
    StartCoroutine(LoadRoutine());
}

qb::Coroutine LoadingSceneManager::LoadRoutine() {
    op_ = gameObject().engine().scenes().LoadSceneAsync(sceneToLoad);
    if (!op_) {
        qb::Log::Error("LoadingSceneManager: cannot load '" + sceneToLoad + "'");
        co_return;
    }
    op_->allowSceneActivation = false;
    while (op_->progress() < 0.9f && !op_->failed()) {
        barTarget = op_->progress();
        co_await qb::NextFrame{};
    }
    if (op_->failed())
        co_return;
    barTarget = 1;
    co_await qb::WaitUntil{[this] { return barValue >= 1.0f; }};
    // Fade out, then let the new scene in.
    const float start = qb::Time::time();
    while (qb::Time::time() - start < exitFadeTime) {
        fadeAlpha =
            exitFadeTime > 0 ? std::min(1.0f, (qb::Time::time() - start) / exitFadeTime) : 1.0f;
        ShowBar();
        co_await qb::NextFrame{};
    }
    fadeAlpha = 1;
    ShowBar();
    op_->allowSceneActivation = true;
}

void LoadingSceneManager::Update() {
    if (!autoLoad)
        return;
    // Towards the target at a bounded speed, never past it.
    const float step = progressBarSpeed * qb::Time::deltaTime();
    barValue = barValue < barTarget ? std::min(barTarget, barValue + step) : barTarget;
    ShowBar();
}

// Writes the bar's and fader's values through reflection, so any slider or image type fits.
static void WriteFloat(qb::GameObject* go, std::initializer_list<const char*> names, float v) {
    if (!go)
        return;
    // Names in order of preference: a slider's value before an image's fill.
    for (const char* n : names)
        for (auto& c : go->components()) {
            if (!c->type())
                continue;
            if (const qb::FieldInfo* f = c->type()->FindField(n)) {
                // A slider redraws through its setter; plain fields are written directly.
                const qb::OpInfo* setter =
                    std::string_view(n) == "value" ? c->type()->FindOp("SetValue") : nullptr;
                std::string err;
                if (!setter || setter->argc != 1 ||
                    !setter->call(c.get(), {qb::FormatFloat(v)}, nullptr, err))
                    f->fromString(*c, qb::FormatFloat(v), nullptr);
                return;
            }
        }
}

void LoadingSceneManager::ShowBar() {
    WriteFloat(progressBar.Get(), {"value", "fillAmount"}, barValue);
    WriteFloat(fader.Get(), {"alpha"}, fadeAlpha);
}

// clang-format off
QB_REFLECT(LoadingSceneManager, qb::Component,
    QB_FIELD(autoLoad) QB_FIELD(progressBarSpeed) QB_FIELD(exitFadeTime) QB_FIELD(progressBar)
    QB_FIELD(fader) QB_FIELD(barValue) QB_FIELD(barTarget) QB_FIELD(fadeAlpha)
    QB_FIELD(sceneToLoad));
// clang-format on
