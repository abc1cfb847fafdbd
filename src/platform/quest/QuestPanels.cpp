/*
 * Quest windows are built here from nested UI objects: Window makes the canvas root, and Box and
 * Fill add children to it through Child, differing only in the layout they write. Label and
 * MakeButton put text, image and click handling on top of a Box. ControlsHold stands apart and
 * keeps the input system's enabled flag between a Take and the Give that follows.
 */
#include "platform/quest/QuestPanels.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace qb::questui {

namespace {
// The scene and layer are copied from the parent at this moment, so a parent must have its layer
// set before children are made, as Window does before it adds the dim.
GameObject* Child(GameObject& parent, const std::string& name) {
    GameObject* go = parent.engine().CreateObject(name, parent.scene());
    go->transform().SetParent(&parent.transform(), false);
    go->SetLayer(parent.layer());
    go->AddComponent<RectTransform>();
    return go;
}
} // namespace

GameObject* Window(Engine& engine, Scene* scene, const std::string& name, int sortingOrder) {
    GameObject* root = engine.CreateObject(name, scene);
    if (int ui = engine.layers().NameToLayer("UI"); ui >= 0)
        root->SetLayer(ui);
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    Image* dim = Fill(*root, "Dim")->AddComponent<Image>();
    dim->color = kDim; // takes the taps meant for the world underneath
    root->SetActive(false);
    return root;
}

GameObject* Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = Child(parent, name);
    RectTransform* r = go->GetComponent<RectTransform>();
    // The anchor doubles as the pivot, so `pos` is measured between matching points: with anchor
    // {1, 1} and pos {-20, -20} the box's top right corner sits 20 units inside the parent's.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return go;
}

GameObject* Fill(GameObject& parent, const std::string& name) {
    GameObject* go = Child(parent, name);
    RectTransform* r = go->GetComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    // With the anchors on opposite corners the size is relative to the parent's, so zero means
    // exactly as large.
    r->sizeDelta = {0, 0};
    r->anchoredPosition = {0, 0};
    return go;
}

Text* Label(GameObject& parent, const std::string& name, const std::string& text, int size,
            TextAnchor align, Color color, Vec2 anchor, Vec2 pos, Vec2 boxSize) {
    Text* t = Box(parent, name, anchor, pos, boxSize)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    // Text takes no taps, so a tap on a button's caption reaches the button.
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                   Color color, Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick,
                   int fontSize) {
    GameObject* go = Box(parent, name, anchor, pos, size);
    go->AddComponent<Image>()->color = color;
    Button* b = go->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    Label(*go, "Label", caption, fontSize, TextAnchor::MiddleCenter, {1, 1, 1, 1}, {0.5f, 0.5f},
          {0, 0}, size);
    return b;
}

void ControlsHold::Take(Engine& engine) {
    auto* input = engine.GetSystem<InputSystem>();
    // A second Take must not read the flag again: it would store the false set by the first, and
    // Give would then leave the controls off.
    if (taken_ || !input)
        return;
    before_ = input->controlsEnabled();
    input->SetControlsEnabled(false);
    taken_ = true;
}

void ControlsHold::Give(Engine& engine) {
    auto* input = engine.GetSystem<InputSystem>();
    if (!taken_ || !input)
        return;
    // If the controls were already off before Take, they stay off.
    input->SetControlsEnabled(before_);
    taken_ = false;
}

} // namespace qb::questui
