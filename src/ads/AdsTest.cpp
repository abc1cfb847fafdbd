/*
 * The screen's buttons switch scenes by build position, wipe the settings or hand an hour to the
 * cross-promotion controller, while a coroutine begun in Start polls that controller and reveals
 * the promotion button.
 */
#include "ads/AdsTest.h"

#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "platform/ads/CrossPromotion.h"

void AdsTest::Start() {
    if (crossBtn)
        StartCoroutine(WatchCrossButton());
}

qb::Coroutine AdsTest::WatchCrossButton() {
    // Runs for as long as the screen exists when the promotion never loads.
    while (true) {
        // The reference is resolved anew on each pass, since the button may be destroyed during
        // the wait.
        qb::GameObject* btn = crossBtn.Get();
        // An active button ends the watch, including one shown by the previous pass.
        if (!btn || btn->activeSelf())
            co_return;
        auto* promo = qb::ads::CrossPromotion::Instance();
        if (promo && promo->IsPromotionLoaded())
            btn->SetActive(true);
        co_await qb::WaitForSeconds{1};
    }
}

void AdsTest::TestScene() {
    gameObject().engine().scenes().LoadScene(1);
}
void AdsTest::AdsScene() {
    gameObject().engine().scenes().LoadScene(2);
}
void AdsTest::Back() {
    gameObject().engine().scenes().LoadScene(0);
}
void AdsTest::Clear() {
    qb::Settings::DeleteAll();
}

void AdsTest::ShowPromoWindow(int hour) {
    if (auto* promo = qb::ads::CrossPromotion::Instance())
        promo->ShowPromotionWindow(hour);
    else
        qb::Log::Warning("AdsTest: no cross-promotion controller in the scene");
}

// clang-format off
QB_REFLECT(AdsTest, qb::Component,
    QB_FIELD(crossBtn) QB_OP(TestScene) QB_OP(AdsScene) QB_OP(Back) QB_OP(Clear)
    QB_OP(ShowPromoWindow));
// clang-format on
