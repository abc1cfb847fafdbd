#pragma once
// AdsTest: the developer screen for trying out scene switching, the stored settings and
// the cross-promotion window. Its operations are bound to the screen's buttons.
#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"

class AdsTest : public qb::Component {
public:
    /// The button that opens the cross-promotion window (optional); shown once the
    /// promotion has loaded.
    qb::Ref<qb::GameObject> crossBtn;

    void Start() override;

    void TestScene(); ///< the scene at build position 1
    void AdsScene();  ///< the scene at build position 2
    void Back();      ///< the scene at build position 0
    /// Deletes every stored setting: the next scene starts with a fresh profile.
    void Clear();
    /// Asks the cross-promotion package to show its window, `hour` passed on unchanged.
    void ShowPromoWindow(int hour);

private:
    qb::Coroutine WatchCrossButton();
};
