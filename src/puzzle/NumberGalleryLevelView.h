#pragma once
// NumberGalleryLevelView: an item of the puzzle menu's picture gallery that titles itself
// with its number in English words ("Seven", "Twenty One") and labels itself with the number.
#include "platform/gallery/LevelGallery.h"

class NumberGalleryLevelView : public qb::gallery::GalleryItemView {
public:
    /// Writes index + 1 into `text` and, for index up to 100, the title into `levelName`.
    void Start() override;
};
