#pragma once
// RestoreProfilePanel: "Restore a previous profile" (opened from the settings screen). It
// lists the profiles kept beside the player's one — set aside at a start that found the file
// damaged, or replaced by an earlier restore — newest first, each with its date, its coins
// and level, and a Restore button. Restoring keeps the current profile aside first (so it is
// listed next time: nothing is ever lost), writes the chosen one's rows as the profile, and
// loads the scene again so the game shows the restored coins, level and quests.
//
// The panel's rows are fixed slots of its template ("Rows/Row0" …, each with "Date",
// "Detail" and "RestoreButton"); the newest files fill them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace qb {
class Text;
}

class RestoreProfilePanel : public qb::Component {
public:
    std::vector<qb::Ref<qb::GameObject>> rows;
    qb::Ref<qb::Text> status;      ///< what the last restore did, or why there is nothing
    qb::Ref<qb::GameObject> empty; ///< shown when nothing is kept aside

    void OnEnable() override;
    /// Lists the kept-aside profiles again.
    void Refresh();
    /// Restores the file shown in row `row` (0 = the newest).
    void Restore(int row);
    void Close();
    /// Opens the panel over the running scene (the settings screen does this; also for
    /// scripts and the developer overlay).
    static void Open();

    /// "Thu 24 Dec 2026, 18:30" for a kept-aside file's date.
    static std::string FormatDate(int year, int month, int day, int hour, int minute);

private:
    std::vector<std::string> shown_; ///< file names in row order
};
