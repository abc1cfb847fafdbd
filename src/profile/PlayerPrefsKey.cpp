/*
 * Keeps the player's profile in qb::Settings and, beside it, static values that last for one run.
 * The typed properties carry their key and default, and other functions build on them: MaxExp and
 * MaxHealth start from the level, and ExperienceTextString joins the experience with MaxExp.
 * Choosing a dog stores its index and then goes through a listener list managed by tokens. The
 * block at the end publishes part of this to scripts by name.
 */
#include "profile/PlayerPrefsKey.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace {
// Entry 0 belongs to level 1, so leaving level 1 takes 80 and the last entry, 12200, belongs to
// level 50.
constexpr std::array<int, 50> kLevelExp = {
    80,   160,  300,   550,   750,   900,   1200,  1500,  1700,  2000,  2200, 2500, 2700,
    3000, 3200, 3500,  3750,  4000,  4200,  4450,  4700,  5000,  5300,  5500, 5800, 6000,
    6250, 6500, 6750,  7000,  7300,  7500,  7800,  8100,  8300,  8600,  8800, 9000, 9300,
    9500, 9700, 10000, 10200, 10500, 10700, 11000, 11300, 11500, 11800, 12200};
} // namespace

const StoredValue<int> PlayerPrefsKey::PlayerLevel{"PlayerLevel", 1};
const StoredValue<float> PlayerPrefsKey::PlayerCurrentExp{"PlayerCurrentExp", 1.0f};
const StoredValue<float> PlayerPrefsKey::MusicValue{"MusicValue", 1.0f};
const StoredValue<float> PlayerPrefsKey::SoundValue{"SoundValue", 1.0f};
// The bounds 0 and 100 apply when a value is set, not when it is read: setting 130 stores 100, but
// an out-of-range number already in the store comes back as it is.
const StoredValue<int> PlayerPrefsKey::HappyValue{"HappyValue", 80, 0, 100};
const StoredValue<int> PlayerPrefsKey::HungerValue{"HungerValue", 80, 0, 100};
const StoredValue<int> PlayerPrefsKey::SleepValue{"SleepValue", 80, 0, 100};

std::string PlayerPrefsKey::_sceneToLoad = "GameScene";
std::string PlayerPrefsKey::_previousScene;
// A changeable copy of the constant table, which stays intact so that ResetRunState can restore
// from it.
std::array<int, 50> PlayerPrefsKey::PlayerLevelExp = kLevelExp;
qb::Rect PlayerPrefsKey::SafeArea{};
float PlayerPrefsKey::MoreCloseTime = 0;
int PlayerPrefsKey::IsShowLoadAds = 0;
bool PlayerPrefsKey::IsShowAdsBefore = false;
bool PlayerPrefsKey::isShowFullAds = false;
bool PlayerPrefsKey::isFirstShowRewardAds = true;
std::vector<std::pair<int, OnPlayerChangeDelegate>> PlayerPrefsKey::onPlayerChangeDelegate;
int PlayerPrefsKey::nextListenerToken = 1;

// Stored keys, subscribed listeners and the token counter are left alone, so tokens handed out
// earlier stay valid after a reset.
void PlayerPrefsKey::ResetRunState() {
    _sceneToLoad = "GameScene";
    _previousScene.clear();
    PlayerLevelExp = kLevelExp;
    SafeArea = {};
    MoreCloseTime = 0;
    IsShowLoadAds = 0;
    IsShowAdsBefore = false;
    isShowFullAds = false;
    isFirstShowRewardAds = true;
}

int PlayerPrefsKey::GetGameCoins() {
    return qb::Settings::GetInt("GameCoins", 200);
}

void PlayerPrefsKey::AddGameCoins(int Coins) {
    // Summed in 64 bits so a huge reward cannot wrap the balance negative.
    const int64_t sum = int64_t(GetGameCoins()) + Coins;
    // The clamp also stops a spend at zero: 200 coins with -500 added stores 0, not -300.
    qb::Settings::SetInt("GameCoins", int(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

float PlayerPrefsKey::MaxExp() {
    // A stored level outside 1..50 (only possible if something else wrote the key) must
    // not read past the table: it reads the nearest end.
    const int index = std::clamp(PlayerLevel.get(), 1, 50) - 1;
    // Level 3 reads index 2, which is 300.
    return float(PlayerLevelExp[index]);
}

int PlayerPrefsKey::MaxHealth() {
    // Like MaxExp, a stored level outside 1..50 (a hand-edited profile) reads the nearest
    // end, so the product cannot overflow.
    return std::clamp(PlayerLevel.get(), 1, 50) * 15 + 85;
}

std::string PlayerPrefsKey::ExperienceTextString() {
    return qb::FormatFloat(PlayerCurrentExp.get()) + " / " + qb::FormatFloat(MaxExp());
}

void PlayerPrefsKey::PlayerChange(int _id) {
    // The store is written before anyone is told, so a listener that reads "CurrentDog" already
    // finds the new index.
    qb::Settings::SetInt("CurrentDog", _id);
    if (!onPlayerChangeDelegate.empty())
        NotifyPlayerChange(_id);
}

int PlayerPrefsKey::SubscribePlayerChange(OnPlayerChangeDelegate listener) {
    // The listener is filed under the current counter value, and the same value is returned before
    // the counter moves on. Tokens are not reused after an unsubscribe, so an old one cannot
    // remove a newer listener.
    onPlayerChangeDelegate.emplace_back(nextListenerToken, std::move(listener));
    return nextListenerToken++;
}

void PlayerPrefsKey::UnsubscribePlayerChange(int token) {
    // A token that is unknown or already removed matches nothing, so unsubscribing twice does no
    // harm.
    std::erase_if(onPlayerChangeDelegate, [token](auto& p) { return p.first == token; });
}

void PlayerPrefsKey::NotifyPlayerChange(int index) {
    // A listener may unsubscribe itself (or another) while being told: walk a copy.
    auto listeners = onPlayerChangeDelegate;
    // Because the copy is fixed at the start, a listener removed during the round is still called
    // in it, and one added during the round waits for the next. Whatever a listener captures must
    // therefore outlive the round.
    for (auto& [token, fn] : listeners)
        fn(index);
}

size_t PlayerPrefsKey::PlayerChangeListenerCount() {
    return onPlayerChangeDelegate.size();
}

bool PlayerPrefsKey::IsMouseOverInterface() {
    // With MoreCloseTime at 10, this stays true until the game clock reaches 10.5, wherever the
    // pointer is.
    return qb::Application::IsPointerOverUI() || qb::Time::time() - MoreCloseTime < 0.5f;
}

int PlayerPrefsKey::GetStrengthValue() {
    return qb::Settings::GetInt("StrengthValue", 100);
}
int PlayerPrefsKey::GetStrength() {
    return GetStrengthValue();
}
void PlayerPrefsKey::SetStrengthValue(int value) {
    qb::Settings::SetInt("StrengthValue", std::min(value, 100));
}
std::string PlayerPrefsKey::getStrengthTime() {
    return qb::Settings::GetString("StrengthTime", "0");
}

void PlayerPrefsKey::SetStrengthTime() {
    const qb::LocalDateTime now = qb::Application::LocalNow();
    // The seconds count from the day number within the month, so the month has to be stored beside
    // them to tell 3 May from 3 June.
    const int seconds = timeChangeToSecond(now.day, now.hour, now.minute, now.second);
    qb::Settings::SetString("StrengthTime",
                            std::to_string(now.month) + "-" + std::to_string(seconds));
}

int PlayerPrefsKey::timeChangeToSecond(int day, int hour, int minute, int second) {
    // Days count from 1, so midnight on the 1st gives 86400, not 0. The last second of a 31st
    // gives 2764799, well within an int.
    return day * 86400 + hour * 3600 + minute * 60 + second;
}

float PlayerPrefsKey::TimeTicksToSecond(int64_t ticks) {
    // The division runs in double because a float would lose digits of a large tick count first;
    // 25000000 ticks give 2.5.
    const float s = float(double(ticks) / 10000000.0);
    return s < 0 ? 0 : s;
}

void PlayerPrefsKey::InitializeFirstRun() {
    // A missing or zero "StateDog_0" marks a new profile. Writing 2 there makes later calls do
    // nothing, so the player's chosen dog is not set back to 0.
    if (qb::Settings::GetInt("StateDog_0", 0) == 0) {
        qb::Settings::SetInt("StateDog_0", 2);
        qb::Settings::SetInt("CurrentDog", 0);
    }
}

// Scripts read and set the run-wide members and call the operations by name.
static int GetPlayerLevel() {
    // The script getters below are registered as function pointers, while the level is a property
    // object. This wrapper converts it to an int, reading the store on each call.
    return PlayerPrefsKey::PlayerLevel;
}
static float GetPlayerCurrentExp() {
    return PlayerPrefsKey::PlayerCurrentExp;
}
static bool GetIsMouseOverInterface() {
    return PlayerPrefsKey::IsMouseOverInterface();
}
// clang-format off
QB_STATICS( PlayerPrefsKey,
    QB_SFIELD(_sceneToLoad)
    QB_SFIELD(_previousScene)
    QB_SFIELD(MoreCloseTime)
    QB_SFIELD(IsShowLoadAds)
    QB_SFIELD(IsShowAdsBefore)
    QB_SFIELD(isShowFullAds)
    QB_SFIELD(isFirstShowRewardAds)
    QB_SOP(AddGameCoins)
    QB_SOP(PlayerChange)
    QB_SOP(SetStrengthValue)
    QB_SOP(SetStrengthTime)
    QB_SOP(ResetRunState)
    QB_SGETTER("GetGameCoins", &PlayerPrefsKey::GetGameCoins)
    QB_SGETTER("MaxExp", &PlayerPrefsKey::MaxExp)
    QB_SGETTER("MaxHealth", &PlayerPrefsKey::MaxHealth)
    QB_SGETTER("PlayerLevel", &GetPlayerLevel)
    QB_SGETTER("PlayerCurrentExp", &GetPlayerCurrentExp)
    QB_SGETTER("IsMouseOverInterface", &GetIsMouseOverInterface)
    QB_SGETTER("ExperienceTextString", &PlayerPrefsKey::ExperienceTextString));
// clang-format on
