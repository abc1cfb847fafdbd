/*
 * Turns the outdoor scene list into pages, markers and the price and name arrays of a screen, all
 * in Awake. One pass over the list collects the arrays and creates the objects; the menu and the
 * selection screen are filled only after it, so they get complete data. A list that fails to load
 * ends Awake earlier and leaves their fields as they were. A scene's position in the list ties its
 * page name, lock index, price and name together.
 */
#include "screens/common/OutdoorPages.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "platform/gallery/LevelGallery.h"
#include "screens/common/OutdoorScenes.h"
#include "screens/common/SceneLockMark.h"
#include "screens/menu/GameSceneUI.h"
#include "screens/select/SelectSceneUI.h"

QB_REFLECT(OutdoorPages, qb::Component,
           QB_FIELD(pageTemplate) QB_FIELD(pageParent) QB_FIELD(markerTemplate)
               QB_FIELD(markerParent) QB_FIELD(menu) QB_FIELD(select) QB_FIELD(errorText)
                   QB_FIELD(error));

namespace {

/// The first object named `name` below `root`, depth first.
qb::GameObject* ChildNamed(qb::GameObject& root, const char* name) {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child. The root itself is not tested.
    for (qb::Transform* t : root.transform().children()) {
        if (t->gameObject().name() == name)
            return &t->gameObject();
        if (qb::GameObject* deeper = ChildNamed(t->gameObject(), name))
            return deeper;
    }
    return nullptr;
}

} // namespace

void OutdoorPages::Awake() {
    qb::Engine& engine = gameObject().engine();
    std::vector<OutdoorScene> scenes;
    if (!OutdoorScenes::Load(engine.resources().contentRoot(), scenes, error)) {
        qb::Log::Error(error);
        if (qb::Text* t = errorText.Get()) {
            t->text = "The scene list could not be read:\n" + error;
            t->gameObject().SetActive(true);
        }
        return;
    }
    std::vector<int> prices;
    std::vector<std::string> names;
    std::vector<qb::Ref<qb::GameObject>> markers;
    qb::GameObject* parent = pageParent.Get();
    for (size_t i = 0; i < scenes.size(); ++i) {
        const OutdoorScene& s = scenes[i];
        // Pushed before any `continue`, so prices and names hold one entry per scene at the list's
        // index even when its page cannot be made. `markers` can be shorter.
        prices.push_back(s.price);
        names.push_back(s.scene);
        if (!parent)
            continue;
        qb::GameObject* page = engine.resources().Instantiate(pageTemplate, &parent->transform());
        if (!page)
            continue;
        page->SetName("Page" + std::to_string(i));
        if (auto* card = page->GetComponent<qb::Image>())
            card->color = s.color;
        if (qb::GameObject* title = ChildNamed(*page, "Title"))
            if (auto* t = title->GetComponent<qb::Text>())
                t->text = s.title;
        if (qb::GameObject* pic = ChildNamed(*page, "Picture")) {
            auto* img = pic->GetComponent<qb::Image>();
            if (img && !s.picture.empty())
                img->sprite = qb::Sprite::Load(s.picture);
            // Without a picture in the list the template's own sprite stays, so the child is
            // hidden only when that is empty too or there is no Image.
            pic->SetActive(img && !img->sprite.empty());
        }
        if (auto* lock = page->GetComponent<SceneLockMark>()) {
            lock->sceneIndex = int(i);
            lock->Refresh();
        }
        if (auto* view = page->GetComponent<qb::gallery::GalleryItemView>())
            view->levelName = s.title;
        if (qb::GameObject* mp = markerParent.Get(); mp && !markerTemplate.empty())
            if (qb::GameObject* m =
                    engine.resources().Instantiate(markerTemplate, &mp->transform())) {
                m->SetName("Marker" + std::to_string(i));
                qb::GameObject* on = ChildNamed(*m, "On");
                // A marker without an "On" child is itself used as the entry.
                markers.emplace_back(on ? on : m);
            }
    }
    if (GameSceneUI* m = menu.Get()) {
        m->prices = prices;
        m->sceneNames = names;
        m->maxPage = int(scenes.size());
        m->pageSelectObj = markers;
    }
    if (SelectSceneUI* s = select.Get()) {
        s->prices = prices;
        s->sceneNames = names;
        if (qb::gallery::LevelGallery* g = s->selectManager.Get()) {
            // Has to follow the page loop, as the new pages do not exist before it.
            g->RefreshItems();
            g->JumpTo(g->startIndex);
        }
        // The screen's first look is item 0's price and lock (a free scene counts as open).
        s->currentPage = 0;
        // Prices of {0, 500} store OutDoorLock0 as 1, while a first price of 200 leaves the stored
        // lock alone. Written before ShowItem, so the first look can already find it.
        if (!prices.empty() && prices[0] == 0)
            qb::Settings::SetInt("OutDoorLock0", 1);
        s->ShowItem(0);
    }
}
