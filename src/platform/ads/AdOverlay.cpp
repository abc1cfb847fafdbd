/*
 * Builds the ad canvas once in Awake and afterwards only shows, hides, fills and resizes its
 * parts. Each LateUpdate runs Refresh, which reads the presenter, the promotion and the primary
 * network's banners from AdPlatform and copies their state onto the objects. The close buttons act
 * on those services, not on the objects, so the next Refresh is what hides a closed window. Game
 * controls are held off while the card or the promotion window is up, and are given back at the
 * latest in OnDestroy.
 */
#include "platform/ads/AdOverlay.h"

#include "engine/core/Reflection.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "platform/ads/AdPlatform.h"

#include <cmath>

namespace qb::ads {

namespace {
// Adds the RectTransform at once, because the layout helpers below use Rt() without a null check.
GameObject* Child(GameObject& parent, const std::string& name) {
    GameObject* go = parent.engine().CreateObject(name, parent.scene());
    go->transform().SetParent(&parent.transform(), false);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* Rt(GameObject* go) {
    return go->GetComponent<RectTransform>();
}

// With the anchors on opposite corners and no size difference, the rect equals its parent's at
// whatever size that has.
void Stretch(GameObject* go) {
    RectTransform* r = Rt(go);
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    r->anchoredPosition = {0, 0};
}

// Both anchors share one point, so sizeDelta is the real size and pos runs from that point to the
// pivot. The card's Close, with anchor and pivot {1, 1} and pos {-24, -24}, has its top right
// corner 24 units in from the screen's corner.
void Place(GameObject* go, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectTransform* r = Rt(go);
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
}

// The text fills its parent and ignores raycasts, so a tap on a button's caption reaches the
// button itself.
Text* Label(GameObject* parent, const std::string& name, int size, TextAnchor align, Color color) {
    GameObject* go = Child(*parent, name);
    Stretch(go);
    Text* t = go->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}
} // namespace

void AdOverlay::Awake() {
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
    Canvas* canvas = gameObject().AddComponent<Canvas>();
    canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 1; // one unit per pixel: banner sizes come in pixels
    canvas->sortingOrder = kSortingOrder;
    Build();
}

// Creation order is stacking order: strips, then promotion window, then card. Everything starts
// inactive and waits for Refresh to show it.
void AdOverlay::Build() {
    GameObject& root = gameObject();
    // Banner strips first, so the card covers them.
    for (int p = 0; p < 2; ++p) {
        GameObject* strip = Child(root, p == 0 ? "BannerTop" : "BannerBottom");
        Image* img = strip->AddComponent<Image>();
        img->color = {0.96f, 0.93f, 0.82f, 1};
        Label(strip, "Label", 16, TextAnchor::MiddleCenter, {0.25f, 0.2f, 0.1f, 1})->text =
            "Advertisement";
        strip->SetActive(false);
        strips_[p] = strip;
    }

    // The promotion window sits under the card: an ad may cover it.
    GameObject* promo = Child(root, "PromoWindow");
    Stretch(promo);
    promo->AddComponent<Image>()->color = {0, 0, 0, 0.6f}; // dims and blocks the game
    GameObject* box = Child(*promo, "Box");
    Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {620, 460});
    box->AddComponent<Image>()->color = {0.97f, 0.95f, 0.9f, 1};
    Text* heading = Label(box, "Title", 32, TextAnchor::UpperCenter, {0.3f, 0.2f, 0.1f, 1});
    heading->text = "More games from us";
    GameObject* rows = Child(*box, "Games");
    Stretch(rows);
    promoRows_ = rows;
    GameObject* pclose = Child(*box, "Close");
    Place(pclose, {0.5f, 0}, {0.5f, 0}, {0, 20}, {200, 56});
    pclose->AddComponent<Image>()->color = {0.91f, 0.54f, 0.23f, 1};
    promoClose_ = pclose->AddComponent<Button>();
    Label(pclose, "Label", 24, TextAnchor::MiddleCenter, {1, 1, 1, 1})->text = "Close";
    // The listener goes through the platform, so the promotion service stays the one owner of
    // whether the window is showing.
    promoClose_->onClick.AddListener(
        [platform = &AdPlatform::Of(root.engine())] { platform->promotion().Close(); });
    promo->SetActive(false);
    promo_ = promo;

    GameObject* card = Child(root, "AdCard");
    Stretch(card);
    Image* cover = card->AddComponent<Image>();
    cover->color = {0.07f, 0.08f, 0.11f, 0.97f};
    cover->raycastTarget = true; // takes every tap meant for the game underneath

    GameObject* panel = Child(*card, "Panel");
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 320});
    panel->AddComponent<Image>()->color = {0.98f, 0.76f, 0.28f, 1};
    title_ = Label(panel, "Title", 40, TextAnchor::MiddleCenter, {0.12f, 0.1f, 0.08f, 1});
    countdown_ = Label(card, "Countdown", 22, TextAnchor::LowerCenter, {0.85f, 0.85f, 0.9f, 1});

    GameObject* close = Child(*card, "Close");
    Place(close, {1, 1}, {1, 1}, {-24, -24}, {140, 56});
    close->AddComponent<Image>()->color = {0.95f, 0.95f, 0.97f, 1};
    closeButton_ = close->AddComponent<Button>();
    closeLabel_ = Label(close, "Label", 22, TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.12f, 1});
    AdPlatform* platform = &AdPlatform::Of(root.engine());
    closeButton_->onClick.AddListener(
        [platform] { platform->presenter().Close(CloseMode::Button); });
    // Refresh shows the button once the presentation reports canClose.
    close->SetActive(false);
    card->SetActive(false);
    card_ = card;
}

// Runs on each Refresh while the window is up, but fills the rows once. As long as the game list
// is empty it returns without setting the flag, so a later frame tries again.
void AdOverlay::BuildPromoRows() {
    CrossPromotionService& promo = AdPlatform::Of(gameObject().engine()).promotion();
    GameObject* rows = promoRows_.Get();
    if (promoRowsBuilt_ || !rows || promo.games().empty())
        return;
    promoRowsBuilt_ = true;
    const auto& games = promo.games();
    // Four rows fill the box: their tops lie 80, 156, 232 and 308 below its top edge, so the last
    // ends at 372, just above the Close button, which starts at 384.
    for (size_t i = 0; i < games.size() && i < 4; ++i) {
        GameObject* row = Child(*rows, "Game" + std::to_string(i));
        Place(row, {0.5f, 1}, {0.5f, 1}, {0, -80 - float(i) * 76}, {520, 64});
        row->AddComponent<Image>()->color = {0.98f, 0.76f, 0.28f, 1};
        row->AddComponent<Button>()->onClick.AddListener([&promo, i] { promo.OpenGame(i); });
        Label(row, "Label", 26, TextAnchor::MiddleCenter, {0.12f, 0.1f, 0.08f, 1})->text =
            games[i].title;
    }
}

// Acts on changes only, although Refresh calls it every frame. The earlier state is saved once,
// when the controls are taken; saving it again on the next frame would record the disabled state
// and the controls would never come back.
void AdOverlay::SetControls(bool showing) {
    auto* input = gameObject().engine().GetSystem<InputSystem>();
    if (!input)
        return;
    if (showing && !controlsTaken_) {
        controlsBefore_ = input->controlsEnabled();
        input->SetControlsEnabled(false);
        controlsTaken_ = true;
    } else if (!showing && controlsTaken_) {
        input->SetControlsEnabled(controlsBefore_);
        controlsTaken_ = false;
    }
}

// Can be called at any moment, not just from LateUpdate: it derives everything from the services'
// current state, so repeated calls in one frame do no harm.
void AdOverlay::Refresh() {
    AdPlatform& platform = AdPlatform::Of(gameObject().engine());
    auto shot = platform.presenter().Current();
    if (GameObject* card = card_.Get()) {
        card->SetActive(shot.has_value());
        if (shot) {
            title_->text = shot->title;
            // Rounds up, so 4.2 seconds left reads as 5 and the countdown does not reach 0 while
            // time remains.
            const int secs = int(std::ceil(shot->remaining));
            countdown_->text =
                shot->complete ? ""
                               : (shot->kind == FullScreenKind::Rewarded ? "Reward in " : "Ad ") +
                                     std::to_string(secs) + " s";
            // Only an unfinished video can be skipped; once complete, or for other kinds, the same
            // button reads Close.
            const bool skip = shot->kind == FullScreenKind::Video && !shot->complete;
            closeLabel_->text = skip ? "Skip" : "Close";
            closeButton_->gameObject().SetActive(shot->canClose);
        }
    }
    const bool promoUp = platform.promotion().IsShowing();
    if (promoUp)
        BuildPromoRows();
    if (GameObject* promo = promo_.Get())
        promo->SetActive(promoUp);
    // One call covers both windows, so closing one while the other is still up does not return the
    // controls early.
    SetControls(shot.has_value() || promoUp);

    // One strip per edge: the first visible banner there sets its size, and later ones on that
    // edge are passed over.
    bool shown[2] = {false, false};
    for (const BannerSnapshot& b : platform.primary().Banners()) {
        const int p = b.position == AdPosition::Top ? 0 : 1;
        if (!b.visible || shown[p])
            continue;
        shown[p] = true;
        GameObject* strip = strips_[p].Get();
        const float y = p == 0 ? 1.0f : 0.0f;
        // Anchor and pivot share the edge's y, which keeps the strip flush with the screen's
        // border whatever its height.
        Place(strip, {0.5f, y}, {0.5f, y}, {0, 0}, {b.widthPx, b.heightPx});
    }
    // Also hides the strip of an edge whose banner was hidden or removed since the last call.
    for (int p = 0; p < 2; ++p)
        if (GameObject* strip = strips_[p].Get())
            strip->SetActive(shown[p]);
}

void AdOverlay::LateUpdate() {
    Refresh();
}

GameObject* AdOverlay::card() const {
    return card_.Get();
}
Button* AdOverlay::closeButton() const {
    return closeButton_.Get();
}
Text* AdOverlay::countdown() const {
    return countdown_.Get();
}
GameObject* AdOverlay::strip(int position) const {
    return strips_[position].Get();
}

GameObject* AdOverlay::promoWindow() const {
    return promo_.Get();
}
Button* AdOverlay::promoCloseButton() const {
    return promoClose_.Get();
}

void AdOverlay::OnDestroy() {
    // Without this, an overlay destroyed during an ad would leave the game's controls off.
    SetControls(false);
}

QB_REFLECT(AdOverlay, qb::Component, );

} // namespace qb::ads
