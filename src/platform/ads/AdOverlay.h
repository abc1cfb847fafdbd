#pragma once
// AdOverlay: what the ad networks put on screen, drawn with the UI toolkit on a canvas above
// everything else (sortingOrder kSortingOrder):
//   - the ad card of a full-screen ad: a cover over the whole screen (it takes every tap,
//     and the game's controls are off while it shows), the ad's title, a countdown and,
//     after a few seconds, a close or skip control that ends the presentation;
//   - banner strips along the top and bottom edges, sized as the network reports;
//   - the cross-promotion window: the promoted games (a tap opens a game's store page)
//     and a close button.
// AdPlatform creates it in the persistent scene the first time there is anything to show.
#include "engine/core/Engine.h"

namespace qb {
class Text;
class Image;
class Button;
} // namespace qb

namespace qb::ads {

class AdPlatform;

class AdOverlay : public Component {
public:
    static constexpr int kSortingOrder = 32000;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Brings card and strips in line with the networks now (LateUpdate does it each frame).
    void Refresh();

    /// The card's objects, for tests and scripts (null until built).
    GameObject* card() const;
    Button* closeButton() const;
    Text* countdown() const;
    /// Banner strip 0 (top) or 1 (bottom).
    GameObject* strip(int position) const;
    GameObject* promoWindow() const;
    Button* promoCloseButton() const;

private:
    void Build();
    void BuildPromoRows();
    void SetControls(bool showing);

    Ref<GameObject> card_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Button> closeButton_;
    Ref<Text> closeLabel_;
    Ref<GameObject> strips_[2];
    Ref<GameObject> promo_;
    Ref<GameObject> promoRows_;
    Ref<Button> promoClose_;
    bool promoRowsBuilt_ = false;
    bool controlsTaken_ = false;
    bool controlsBefore_ = true;
};

} // namespace qb::ads
