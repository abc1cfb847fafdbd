/*
 * Shows a share request as a card over a dim cover, after trying to copy its text to the
 * clipboard. Share is the entry point: it closes any open dialog, creates a new object, fills in
 * the request and the copy result, and only then calls Build, which turns them into labels. The
 * dialog lives until Close, called by its button or by the next Share, queues its object for
 * destruction.
 */
#include "platform/share/ShareDialog.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNavigation.h"

namespace qb::share {

QB_REFLECT(ShareDialog, qb::Component, QB_OP(Close));

namespace {

// Unlike a stretched child, this one has a single anchor point and a fixed size; the pivot is left
// at its default.
GameObject* Child(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = parent.engine().CreateObject(name, parent.scene());
    go->transform().SetParent(&parent.transform(), false);
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    r->Apply();
    return go;
}

Text* Label(GameObject& parent, const std::string& name, const std::string& text, int size,
            Vec2 pos, Vec2 box, Color color) {
    GameObject* go = Child(parent, name, {0.5f, 0.5f}, pos, box);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

} // namespace

ShareDialog* ShareDialog::Current(Engine& engine) {
    for (ShareDialog* d : engine.FindObjectsOfType<ShareDialog>())
        if (!d->gameObject().destroyQueued)
            return d;
    return nullptr;
}

ShareDialog* ShareDialog::Share(Engine& engine, const ShareRequest& request) {
    if (ShareDialog* old = Current(engine))
        old->Close();
    Log::Info("Share: " + request.subject + " | " + request.text);
    GameObject* go = engine.CreateObject("ShareDialog");
    auto* dialog = go->AddComponent<ShareDialog>();
    // Build reads `request_` and `copied_` once to make the labels, so both must be set before it
    // runs.
    dialog->request_ = request;
    const auto& clip = engine.application().setClipboard;
    // The clipboard function may be unset; `copied_` is true only when it exists and reports
    // success, and the dialog's wording follows from that.
    dialog->copied_ = clip && clip(request.subject + "\n" + request.text);
    dialog->Build();
    return dialog;
}

void ShareDialog::Build() {
    GameObject& root = gameObject();
    root.AddComponent<RectTransform>();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = kSortingOrder;
    // A dim cover takes every tap outside the card.
    GameObject* cover = Child(root, "Cover", {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* cr = cover->GetComponent<RectTransform>();
    // Replaces the centre anchor given by Child with the root's opposite corners; together with
    // the zero size this stretches the cover over the whole canvas.
    cr->anchorMin = {0, 0};
    cr->anchorMax = {1, 1};
    cover->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
    GameObject* card = Child(root, "Card", {0.5f, 0.5f}, {0, 0}, {720, 380});
    card->AddComponent<Image>()->color = {1, 0.973f, 0.906f, 1};
    // The offset is half the height: with a centred pivot, a band 72 high placed 36 below the
    // card's top edge lines up with that edge.
    GameObject* band = Child(*card, "Band", {0.5f, 1}, {0, -36}, {720, 72});
    band->AddComponent<Image>()->color = {0.29f, 0.64f, 0.87f, 1};
    const Color ink{0.23f, 0.18f, 0.18f, 1};
    Label(*band, "Title", request_.chooserTitle, 34, {0, 0}, {680, 60}, {1, 1, 1, 1});
    Label(*card, "Subject", request_.subject, 30, {0, 100}, {680, 44}, ink);
    Label(*card, "Text", request_.text, 20, {0, 30}, {680, 80}, ink);
    Label(*card, "Copied",
          copied_ ? "Copied to the clipboard: paste it into a message."
                  : "Send this text to a friend.",
          22, {0, -40}, {680, 36}, {0.36f, 0.55f, 0.30f, 1});
    // Measured from the card's bottom edge: with a centred pivot, the button covers 28 to 92 units
    // above it (60 minus and plus half of 64).
    GameObject* close = Child(*card, "CloseButton", {0.5f, 0}, {0, 60}, {220, 64});
    close->AddComponent<Image>()->color = {0.96f, 0.64f, 0.25f, 1};
    auto* button = close->AddComponent<Button>();
    // Capturing `this` ties the handler to the dialog, whose object is also the root of the
    // button's own tree.
    button->onClick.AddListener([this] { Close(); });
    close->AddComponent<CancelButton>();
    Label(*close, "Caption", "Close", 28, {0, 0}, {220, 64}, {1, 1, 1, 1});
}

void ShareDialog::Close() {
    // Makes a repeated Close harmless, such as a second tap before the queued object is removed.
    if (!gameObject().destroyQueued)
        gameObject().engine().Destroy(&gameObject());
}

} // namespace qb::share
