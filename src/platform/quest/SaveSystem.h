#pragma once
// The quest system's save system: components that keep data across runs register here
// while they are enabled, each with a key and its data as text.
//
// A Saveable registers itself in OnEnable and unregisters in OnDisable (derived classes
// that override these must call the base). RecordData() returns the component's data as
// text; ApplyData(text) gives it back. SaveSystem::RecordAll collects every registered
// component's data under its key (the object's path, unless `saveKey` is set), and
// ApplyAll hands each one the text stored under its key. Keeping that text is the caller's
// business (the game stores its quest states itself, see SaveQuest).
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <map>
#include <string>
#include <vector>

namespace qb {

class Saveable : public Component {
public:
    /// Key of this component's data; "" = the object's path.
    std::string saveKey;

    void OnEnable() override;
    void OnDisable() override;

    virtual std::string RecordData() = 0;
    virtual void ApplyData(const std::string& data) = 0;
    std::string Key() const;
};

class SaveSystem : public EngineSystem {
public:
    explicit SaveSystem(Engine&) {}

    static SaveSystem& Of(Engine& engine);
    void Register(Saveable& s);
    void Unregister(Saveable& s);
    bool IsRegistered(const Saveable& s) const;
    size_t count() const { return saveables_.size(); }

    /// Every registered component's data by key.
    std::map<std::string, std::string> RecordAll();
    /// Gives each registered component the data under its key (missing keys are skipped).
    void ApplyAll(const std::map<std::string, std::string>& data);

private:
    std::vector<Saveable*> saveables_; // unregistered before they go (OnDisable)
};

} // namespace qb
