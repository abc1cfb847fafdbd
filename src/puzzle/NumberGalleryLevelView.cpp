/*
 * Fills the gallery item's label and title from its index when the item starts.
 */
#include "puzzle/NumberGalleryLevelView.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "puzzle/NumberWords.h"

void NumberGalleryLevelView::Start() {
    if (qb::Text* t = text.Get())
        t->text = puzzle::NumberLabel(index);
    // The result is ignored: past index 100, levelName simply keeps what it held.
    puzzle::NumberTitle(index, levelName);
}

QB_REFLECT(NumberGalleryLevelView, qb::gallery::GalleryItemView, );
