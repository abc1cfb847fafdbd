/*
 * Turns write notices from the settings store into a tick that shows briefly. Watch registers
 * OnWrite with the current store, OnWrite shows or hides the tick and sets hideAt_, and Update
 * hides it once that time has come. Update also compares the settings generation, so that a
 * replaced store gets a watcher of its own.
 */
#include "screens/restore/SavedTick.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"

QB_REFLECT(SavedTick, qb::Component,
           QB_FIELD(tick) QB_FIELD(keys) QB_FIELD(keyParts) QB_FIELD(seconds));

void SavedTick::Watch() {
    qb::Engine& engine = gameObject().engine();
    // Recorded before the early return below; otherwise Update would call Watch again on every
    // frame after the values were replaced in the same store.
    generation_ = engine.settingsGeneration();
    // Once per store: the same store (its values replaced all at once) is still watched.
    if (watch_ && watched_ == &engine.settings())
        return;
    watched_ = &engine.settings();
    watch_ = engine.settings().WatchWrites(
        [this](const std::string& key, bool saved) { OnWrite(key, saved); });
}

void SavedTick::OnEnable() {
    Watch();
}

void SavedTick::OnDisable() {
    // A store replaced since (and gone) holds no watcher of ours any more.
    if (watch_ && watched_ == &gameObject().engine().settings())
        gameObject().engine().settings().UnwatchWrites(watch_);
    watch_ = 0;
    watched_ = nullptr;
    if (qb::GameObject* t = tick.Get())
        t->SetActive(false);
}

void SavedTick::Update() {
    qb::Engine& engine = gameObject().engine();
    // A replaced store (a script's prefs-file) is watched afresh.
    if (engine.settingsGeneration() != generation_)
        Watch();
    qb::GameObject* t = tick.Get();
    if (t && t->activeSelf() && engine.time().unscaledTime >= hideAt_)
        t->SetActive(false);
}

bool SavedTick::Watched(const std::string& key) const {
    for (const std::string& k : keys)
        if (key == k)
            return true;
    // An empty part is skipped because find would match it in every key. The part "index_" matches
    // "index_3", for example.
    for (const std::string& part : keyParts)
        if (!part.empty() && key.find(part) != std::string::npos)
            return true;
    return false;
}

void SavedTick::OnWrite(const std::string& key, bool saved) {
    if (!Watched(key))
        return;
    qb::GameObject* t = tick.Get();
    if (!t)
        return;
    if (!saved) {
        t->SetActive(false);
        hideAt_ = 0;
        return;
    }
    t->SetActive(true);
    // Unscaled time keeps the tick's length the same when game time is slowed or paused. With 1.5
    // seconds, a write at 10.0 hides at 11.5, and another at 11.0 moves that to 12.5.
    hideAt_ = gameObject().engine().time().unscaledTime + double(seconds);
}
