/*
 * Runs the launch steps in order: Awake prepares the device settings, analytics and profile, then
 * Start begins a coroutine that waits before loading `FirstLevel`. LoadScreenRouting is separate
 * and passes a stored scene name to the loading manager on its own object.
 */
#include "screens/startup/StartScreen.h"

#include "engine/core/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "platform/analytics/Analytics.h"
#include "platform/loading/LoadingSceneManager.h"
#include "profile/PlayerPrefsKey.h"

void StartScreen::Awake() {
    PlayerPrefsKey::SafeArea = qb::Screen::safeArea();
    qb::Screen::SetSleepTimeout(qb::ScreenState::kNeverSleep);
    // Must precede StartSession, which is given the key chosen here. The result is ignored: if no
    // row matches, the session starts with whatever `_androidApiKey` already held.
    ChooseKeys(qb::Application::productName());
    Analytics::StartSession(_androidApiKey);
    PlayerPrefsKey::InitializeFirstRun();
}

void StartScreen::Start() {
    qb::Application::SetTargetFrameRate(30);
    StartCoroutine(OpenFirstLevel());
}

qb::Coroutine StartScreen::OpenFirstLevel() {
    co_await qb::WaitForSeconds{3};
    gameObject().engine().scenes().LoadScene(FirstLevel);
}

bool StartScreen::ChooseKeys(const std::string& productName) {
    const std::string file =
        gameObject().engine().resources().contentRoot() + "/config/analytics.json";
    auto parsed = qb::ParseContentFile(file);
    if (!parsed->error.empty()) {
        qb::Log::Warning(parsed->error);
        return false;
    }
    auto products = parsed->json.find("products");
    if (products == parsed->json.end() || !products->is_array()) {
        qb::Log::Warning(file + ": expected an array \"products\"");
        return false;
    }
    for (auto& row : *products) {
        // Rows that aren't objects are passed over, and the first row with a matching name wins.
        if (!row.is_object() || row.value("product", "") != productName)
            continue;
        // A key missing from the matched row becomes an empty string, replacing the field's
        // earlier value, and the method still returns true.
        _iosApiKey = row.value("ios", "");
        _androidApiKey = row.value("android", "");
        return true;
    }
    return false;
}

void LoadScreenRouting::Awake() {
    if (auto* m = GetComponent<LoadingSceneManager>())
        m->sceneToLoad = PlayerPrefsKey::_sceneToLoad;
}

QB_REFLECT(StartScreen, qb::Component,
           QB_FIELD(_iosApiKey) QB_FIELD(_androidApiKey) QB_FIELD(FirstLevel));
QB_REFLECT(LoadScreenRouting, qb::Component, );
