#pragma once
// SavedTick: the HUD's small "Saved" tick. It shows for a moment each time the profile's
// file has taken a change of a watched key (coins, level, quest states), and never for a
// change that could not be written: a failed write hides it at once. The in-memory store of
// a test run saves nothing, so it never shows there.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb {
class SettingsStore;
}

class SavedTick : public qb::Component {
public:
    qb::Ref<qb::GameObject> tick;      ///< what shows (off until a save)
    std::vector<std::string> keys;     ///< stored keys watched, whole
    std::vector<std::string> keyParts; ///< and keys containing one of these ("index_")
    float seconds = 1.5f;              ///< how long it shows, in real time

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// A stored change was written (`saved`) or could not be.
    void OnWrite(const std::string& key, bool saved);

private:
    bool Watched(const std::string& key) const;
    void Watch();
    int watch_ = 0;
    const qb::SettingsStore* watched_ = nullptr;
    uint64_t generation_ = 0;
    double hideAt_ = 0;
};
