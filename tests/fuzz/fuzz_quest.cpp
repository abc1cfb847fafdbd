// Fuzzes the quest asset loader: the input is one quest asset.
#include "FuzzSupport.h"
#include "engine/core/FieldTraits.h"
#include "platform/quest/Quest.h"

#include <nlohmann/json.hpp>

// Turns arbitrary JSON into a quest, then exercises its text, progress and offer checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto engine = qb::fuzz::QuietEngine();
    const qb::Json j = qb::Json::parse(qb::fuzz::Text(data, size), nullptr, false, true);
    if (j.is_discarded())
        return 0;
    // Only ContentError counts as an ordinary rejection; another exception type escapes and ends
    // the run as a finding.
    try {
        auto quest = qb::Quest::FromJson(j, "Quests/Fuzz");
        quest->Text();
        quest->Progress();
        quest->CanOffer();
    } catch (const qb::ContentError&) {
    }
    return 0;
}
