#pragma once
// OutdoorPages: builds a screen's scene pages from the outdoor list (OutdoorScenes) when the
// screen is created, so the menu strip and the selection gallery always offer exactly the
// scenes listed in content/config/outdoor.json.
//
// For every listed scene it instantiates `pageTemplate` under `pageParent` and fills the
// template's children by name: "Title" (text: the title), "Picture" (image: the picture,
// hidden when there is none), the root Image (the card colour), a SceneLockMark (the scene
// index) and a GalleryItemView (the title as levelName). With `markerTemplate` it adds one
// page marker per scene under `markerParent`; the marker's child "On" is the menu's
// pageSelectObj entry. The screen it serves (`menu` or `select`) gets the prices and scene
// names, and the main menu its page count. A bad list is logged as one error naming the file
// and the field, and shown in `errorText`; the screen then offers no page.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace qb {
class GameObject;
class Text;
} // namespace qb

class GameSceneUI;
class SelectSceneUI;

class OutdoorPages : public qb::Component {
public:
    std::string pageTemplate; ///< resource path of one page (e.g. "Menu/ScenePage")
    qb::Ref<qb::GameObject> pageParent;
    std::string markerTemplate; ///< resource path of one page marker; may be empty
    qb::Ref<qb::GameObject> markerParent;
    qb::Ref<GameSceneUI> menu;
    qb::Ref<SelectSceneUI> select;
    qb::Ref<qb::Text> errorText; ///< shows a bad list's error; may be missing
    /// The list's error ("" when it loaded).
    std::string error;

    void Awake() override;
};
