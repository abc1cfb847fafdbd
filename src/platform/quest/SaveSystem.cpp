/*
 * Saveables enter and leave a list of plain pointers as they are enabled and disabled, and
 * RecordAll and ApplyAll walk that list, matching components to their text by Key().
 */
#include "platform/quest/SaveSystem.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace qb {

QB_ENGINE_SYSTEM(SaveSystem, 61);
QB_REFLECT(Saveable, qb::Component, QB_FIELD(saveKey));

void Saveable::OnEnable() {
    SaveSystem::Of(gameObject().engine()).Register(*this);
}

void Saveable::OnDisable() {
    SaveSystem::Of(gameObject().engine()).Unregister(*this);
}

std::string Saveable::Key() const {
    return saveKey.empty() ? PathOf(&gameObject()) : saveKey;
}

SaveSystem& SaveSystem::Of(Engine& engine) {
    return *engine.GetSystem<SaveSystem>();
}

void SaveSystem::Register(Saveable& s) {
    if (!IsRegistered(s))
        saveables_.push_back(&s);
}

void SaveSystem::Unregister(Saveable& s) {
    std::erase(saveables_, &s);
}

bool SaveSystem::IsRegistered(const Saveable& s) const {
    return std::find(saveables_.begin(), saveables_.end(), &s) != saveables_.end();
}

std::map<std::string, std::string> SaveSystem::RecordAll() {
    std::map<std::string, std::string> out;
    // Keys should be unique: when two components share one, the later registered overwrites the
    // other's text.
    for (Saveable* s : saveables_)
        out[s->Key()] = s->RecordData();
    return out;
}

void SaveSystem::ApplyAll(const std::map<std::string, std::string>& data) {
    // Works on a copy, because ApplyData may enable or disable components and so change
    // `saveables_` during the loop.
    const auto list = saveables_;
    for (Saveable* s : list)
        if (auto it = data.find(s->Key()); it != data.end())
            s->ApplyData(it->second);
}

} // namespace qb
