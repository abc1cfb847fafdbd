/*
 * Loads the promoted games from content, picks which ones fill the strip, and opens the store for
 * a tapped slot. FromJson reads one game's record, Awake and Start prune currentApp against
 * applist, and Start then appends its random picks and fills the icons and titles. A slot number
 * goes through currentApp to reach a game, so ClickMoreApp needs both lists to agree.
 */
#include "screens/more/MoreGame.h"

#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "platform/url/UrlOpener.h"

void qb::FieldTraits<AppInfo>::FromJson(AppInfo& v, const Json& j, LoadContext& c) {
    if (!j.is_object())
        c.Fail("expected an object with app_name, app_icon and app_identi");
    const std::string base = c.where;
    // Extends c.where with the key while a field is read, so a failure names its place: base "a"
    // becomes "a/app_icon". Fail is relied on not to return, since the iterator is dereferenced
    // right after.
    auto field = [&](const char* key, auto& into) {
        c.where = base + "/" + key;
        auto it = j.find(key);
        if (it == j.end())
            c.Fail(std::string("expected \"") + key + "\"");
        FieldTraits<std::remove_reference_t<decltype(into)>>::FromJson(into, *it, c);
    };
    field("app_name", v.app_name);
    field("app_icon", v.app_icon);
    field("app_identi", v.app_identi);
    c.where = base;
}

void MoreGame::DropBadIndices() {
    std::vector<int> kept;
    // Order and duplicates are kept: with 4 games, {1, 7, 1} becomes {1, 1}.
    for (size_t i = 0; i < currentApp.size(); ++i) {
        const int index = currentApp[i];
        if (index >= 0 && size_t(index) < applist.size())
            kept.push_back(index);
        else
            qb::Log::Error("MoreGame: currentApp[" + std::to_string(i) +
                           "] = " + std::to_string(index) + " is outside applist (" +
                           std::to_string(applist.size()) + " games); dropped");
    }
    currentApp = std::move(kept);
}

// Indices that content gives are checked as the scene loads, before anything reads them.
void MoreGame::Awake() {
    DropBadIndices();
}

void MoreGame::Start() {
    DropBadIndices(); // content may have changed the lists since Awake
    const int n = int(applist.size());
    if (n == 0) {
        qb::Log::Error("MoreGame: applist is empty; the strip shows nothing");
        return;
    }
    // With n = 8, t is 2 and the picks come from 0 to 1, 2 to 3 and 4 to 7, the last range taking
    // the remainder. They are appended, so valid indices that content gave keep the first slots.
    const int t = n / 3;
    // One game from each third; a list shorter than three draws index 0 for the empty ranges.
    currentApp.push_back(qb::Random::Range(0, t));
    currentApp.push_back(qb::Random::Range(t, 2 * t));
    currentApp.push_back(qb::Random::Range(2 * t, n));
    for (size_t i = 0; i < iconImage.size() && i < currentApp.size(); ++i) {
        const AppInfo& app = applist[size_t(currentApp[i])];
        if (qb::Image* img = iconImage[i].Get())
            img->sprite = app.app_icon;
        if (i < iconTitle.size())
            if (qb::Text* title = iconTitle[i].Get())
                title->text = app.app_name;
    }
}

void MoreGame::ClickMoreApp(int _index) {
    if (_index < 0 || size_t(_index) >= currentApp.size()) {
        qb::Log::Error("MoreGame: no game in slot " + std::to_string(_index));
        return;
    }
    const int game = currentApp[size_t(_index)];
    // Both lists are public fields that can change after Start, so the stored index is checked
    // again at each tap.
    if (game < 0 || size_t(game) >= applist.size()) {
        qb::Log::Error("MoreGame: slot " + std::to_string(_index) + " names no game");
        return;
    }
    qb::UrlOpener::OpenStorePage(applist[size_t(game)].app_identi);
}

QB_REFLECT(MoreGame, qb::Component,
           QB_FIELD(applist) QB_FIELD(currentApp) QB_FIELD(iconImage) QB_FIELD(iconTitle)
               QB_OP(ClickMoreApp));
