/*
 * Hands a button's store id straight to the URL opener, and closes by deactivating its own object
 * whether or not an ads manager exists to take the banner request.
 */
#include "screens/more/PanelMore.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Reflection.h"
#include "platform/url/UrlOpener.h"

void PanelMore::ClickMoreApp(std::string ButtonName) {
    qb::UrlOpener::OpenStorePage(ButtonName);
}

void PanelMore::CloseMoreApp() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->ShowBannerAds(7);
    gameObject().SetActive(false);
}

QB_REFLECT(PanelMore, qb::Component, QB_OP(ClickMoreApp) QB_OP(CloseMoreApp));
