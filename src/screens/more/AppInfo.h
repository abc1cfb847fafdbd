#pragma once
// AppInfo: one promoted game of the more-games strip — its title, icon and store id.
// In content: { "app_name": "Kitten Kart", "app_icon": "More/KittenKart", "app_identi":
// "com.example.kart" }.
#include "engine/ui/UiTypes.h"

#include <string>

struct AppInfo {
    std::string app_name;   ///< title shown in a slot
    qb::Sprite app_icon;    ///< icon shown in a slot
    std::string app_identi; ///< the game's store id (package name)
};

template <> struct qb::FieldTraits<AppInfo> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void FromJson(AppInfo& v, const Json& j, LoadContext& c);
    static std::string ToString(const AppInfo& v) { return v.app_name; }
    /// Records are set from content only.
    static bool FromString(AppInfo&, std::string_view, const PathResolver&) { return false; }
};
