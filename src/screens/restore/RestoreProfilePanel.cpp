/*
 * Lists the profiles that the settings store has kept aside and puts a chosen one back. Enabling
 * the panel runs Refresh, which fills the fixed rows and records the listed names in shown_;
 * Restore looks its row up there and hands the name to the store. After a successful restore the
 * engine, the quest system and the scene are made to pick up the new values. Open reuses a panel
 * already in the scene or instantiates the template.
 */
#include "screens/restore/RestoreProfilePanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "platform/quest/QuestSystem.h"

#include <cstdio>

namespace {

constexpr const char* kTemplate = "UI/RestoreProfilePanel";
constexpr const char* kRootName = "RestoreProfilePanel";

// Gives null when the child or its Text is absent, and Refresh then leaves that part of the row
// alone.
qb::Text* TextIn(qb::GameObject& row, std::string_view child) {
    qb::Transform* t = row.transform().Find(child);
    return t ? t->gameObject().GetComponent<qb::Text>() : nullptr;
}

std::string ValueOf(const std::vector<qb::SettingsStore::Entry>& entries, std::string_view key) {
    for (const auto& e : entries)
        if (e.key == key)
            return e.value;
    return "";
}

} // namespace

QB_REFLECT(RestoreProfilePanel, qb::Component,
           QB_FIELD(rows) QB_FIELD(status) QB_FIELD(empty) QB_OP(Refresh) QB_OP(Restore)
               QB_OP(Close));
QB_STATICS(RestoreProfilePanel, QB_SOP(Open));

std::string RestoreProfilePanel::FormatDate(int year, int month, int day, int hour, int minute) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The month indexes two tables here, so a value outside 1 to 12 has to stop before either
    // lookup.
    if (month < 1 || month > 12)
        return "?";
    // Day of the week (Sakamoto's method).
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day shifts only the dates after
    // it. For 24 Dec 2026 the sum is 2026 + 506 - 20 + 5 + 4 + 24 = 2545, and 2545 % 7 = 4, which
    // is Thu.
    const int y = month < 3 ? year - 1 : year;
    const int dow = (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %d %s %d, %02d:%02d", kDays[dow], day, kMonths[month - 1],
                  year, hour, minute);
    return buf;
}

void RestoreProfilePanel::OnEnable() {
    Refresh();
}

void RestoreProfilePanel::Refresh() {
    qb::SettingsStore& store = gameObject().engine().settings();
    const auto kept = store.KeptAsideProfiles();
    shown_.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        qb::GameObject* row = rows[i].Get();
        if (!row)
            continue;
        // Slots beyond the number of kept profiles are hidden; with 2 profiles, rows 2 and up go
        // off.
        if (i >= kept.size()) {
            row->SetActive(false);
            continue;
        }
        const auto& k = kept[i];
        shown_.push_back(k.name);
        row->SetActive(true);
        if (qb::Text* date = TextIn(*row, "Date"))
            date->text = FormatDate(k.year, k.month, k.day, k.hour, k.minute);
        if (qb::Text* detail = TextIn(*row, "Detail")) {
            std::string error;
            const auto entries = store.ReadKeptAside(k.name, error);
            std::string what = k.damaged ? "Damaged at start" : "Replaced by a restore";
            if (!error.empty()) {
                what += "\nnothing readable";
            } else {
                const std::string coins = ValueOf(entries, "GameCoins");
                const std::string level = ValueOf(entries, "PlayerLevel");
                // ValueOf returns "" both for a missing key and for an empty value, and either one
                // is shown as 200 coins or level 1.
                what += "\n" + (coins.empty() ? std::string("200") : coins) + " coins, level " +
                        (level.empty() ? std::string("1") : level);
            }
            detail->text = what;
        }
    }
    if (qb::GameObject* e = empty.Get())
        e->SetActive(kept.empty());
    // Only an empty status line takes this note, so the outcome that Restore writes just before it
    // calls Refresh stays readable. With 8 profiles and 5 rows it says 3.
    if (kept.size() > rows.size() && status.Get() && status->text.empty())
        status->text = std::to_string(kept.size() - rows.size()) + " older ones are not shown";
}

void RestoreProfilePanel::Restore(int row) {
    qb::Engine& engine = gameObject().engine();
    if (row < 0 || row >= int(shown_.size())) {
        qb::Log::Warning("RestoreProfilePanel: no profile in row " + std::to_string(row));
        return;
    }
    std::string error, keptAs;
    // The store is asked first, and a failure returns before the engine, quests or scene are
    // touched, so the running game carries on with its present values.
    if (!engine.settings().RestoreKeptAside(shown_[size_t(row)], error, &keptAs)) {
        qb::Log::Warning("RestoreProfilePanel: " + error);
        if (qb::Text* s = status.Get())
            s->text = "Not restored: " + error;
        Refresh();
        return;
    }
    if (qb::Text* s = status.Get())
        s->text = "Restored. Your previous profile is kept and listed here.";
    // The game shows the restored profile: its settings applied again, quests read again,
    // and the scene loaded again (at the end of this frame).
    engine.NoteSettingsReplaced();
    if (auto* quests = engine.GetSystem<qb::QuestSystem>())
        quests->OnStartOver();
    if (qb::Scene* scene = engine.scenes().activeScene())
        engine.scenes().LoadScene(scene->name());
    // The scene load waits for the end of the frame, so the panel is still there to list what is
    // kept now.
    Refresh();
}

void RestoreProfilePanel::Close() {
    gameObject().SetActive(false);
}

void RestoreProfilePanel::Open() {
    qb::Engine* engine = qb::Engine::Current();
    if (!engine)
        return;
    bool found = false;
    // The walk goes on after a match, so the flag limits activation to the first root object of
    // that name.
    engine->ForEachObject([&](qb::GameObject& go) {
        if (!found && go.name() == kRootName && !go.transform().parent()) {
            go.SetActive(true);
            found = true;
        }
    });
    // Close only deactivates the panel, so the template is needed just when the walk found no
    // panel to turn on again.
    if (!found && !engine->resources().Instantiate(kTemplate))
        qb::Log::Error("RestoreProfilePanel: the template " + std::string(kTemplate) +
                       " is missing");
}
