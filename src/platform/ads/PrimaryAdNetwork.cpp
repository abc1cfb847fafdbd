/*
 * Answers ad requests from a queue of delayed callbacks ordered by due time. Post adds to the
 * queue, and either the worker in Run or DeliverDue on the main thread takes callbacks out and
 * runs them with the mutex released. AdvanceTo joins the two sides: it moves the frame clock and
 * returns once the callbacks due have run. One mutex guards the queue, clock and simulation
 * settings, so public methods lock it themselves, while NowLocked and DeliverDue expect it to be
 * held already.
 */
#include "platform/ads/PrimaryAdNetwork.h"

#include "platform/ads/PrimaryAds.h"

#include <algorithm>
#include <cctype>

namespace qb::ads {

namespace {
bool Digits(std::string_view s, size_t n) {
    return s.size() == n &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// "<prefix><16 digits><sep><10 digits>"
bool IdShaped(std::string_view id, char sep) {
    if (!id.starts_with(PrimaryAdNetwork::kAccountPrefix))
        return false;
    id.remove_prefix(PrimaryAdNetwork::kAccountPrefix.size());
    // 16 digits, one separator and 10 digits make 27; checking the length first keeps id[16] and
    // both substr calls in range.
    return id.size() == 27 && Digits(id.substr(0, 16), 16) && id[16] == sep &&
           Digits(id.substr(17), 10);
}
// The result indexes sims_ and loads_, which have three elements, so the enum's values must stay
// within 0 to 2.
int Index(AdFormat f) {
    return int(f);
}
} // namespace

PrimaryAdNetwork::PrimaryAdNetwork(FullScreenPresenter& presenter, uint64_t seed)
    : presenter_(presenter), rng_(seed ^ 0x5eedad5ULL) {}

PrimaryAdNetwork::~PrimaryAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // The worker uses this object's members, so it has to finish before they are destroyed.
    if (worker_.joinable())
        worker_.join();
}

bool PrimaryAdNetwork::IsAppIdShaped(std::string_view id) {
    return IdShaped(id, '~');
}
bool PrimaryAdNetwork::IsUnitIdShaped(std::string_view id) {
    return IdShaped(id, '/');
}

void PrimaryAdNetwork::Initialize(std::function<void()> onComplete) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = !initStarted_;
        initStarted_ = true;
    }
    // A real SDK needs a moment to start; a second call only reports completion again.
    Post(first ? 0.05 : 0, [this, onComplete = std::move(onComplete)] {
        initialized_ = true;
        if (onComplete)
            onComplete();
    });
}

void PrimaryAdNetwork::SetFill(AdFormat f, double fill) {
    std::lock_guard lock(mutex_);
    sims_[Index(f)].fill = std::clamp(fill, 0.0, 1.0);
}

void PrimaryAdNetwork::SetLatency(AdFormat f, double seconds) {
    std::lock_guard lock(mutex_);
    sims_[Index(f)].latency = std::max(0.0, seconds);
}

FormatSim PrimaryAdNetwork::Sim(AdFormat f) const {
    std::lock_guard lock(mutex_);
    return sims_[Index(f)];
}

void PrimaryAdNetwork::SetRewardedShowError(std::string message) {
    std::lock_guard lock(mutex_);
    rewardedShowError_ = std::move(message);
}

std::string PrimaryAdNetwork::RewardedShowError() const {
    std::lock_guard lock(mutex_);
    return rewardedShowError_;
}

void PrimaryAdNetwork::SetReward(Reward r) {
    std::lock_guard lock(mutex_);
    reward_ = std::move(r);
}

Reward PrimaryAdNetwork::reward() const {
    std::lock_guard lock(mutex_);
    return reward_;
}

void PrimaryAdNetwork::SetScreen(int width, int height, float dpi) {
    std::lock_guard lock(mutex_);
    screenW_ = width;
    screenH_ = height;
    // Banner sizes divide by a value derived from dpi_, so a dpi that is zero or negative falls
    // back to 160, where one dp is one pixel.
    dpi_ = dpi > 0 ? dpi : 160;
}

float PrimaryAdNetwork::BannerHeightPx(AdSize size) const {
    std::lock_guard lock(mutex_);
    const float dp = dpi_ / 160.0f;
    if (size == AdSize::Standard)
        return 50 * dp;
    // Smart banners follow the screen's height in density-independent pixels.
    const float hdp = float(screenH_) / dp;
    // A screen 720 pixels high at 320 dpi has dp 2 and hdp 360, so the banner is 32 dp, or 64
    // pixels. At 160 dpi the same screen gives hdp 720 and 50 pixels.
    return (hdp <= 400 ? 32.0f : hdp <= 720 ? 50.0f : 90.0f) * dp;
}

float PrimaryAdNetwork::BannerWidthPx(AdSize size) const {
    std::lock_guard lock(mutex_);
    return size == AdSize::Smart ? float(screenW_) : std::min(float(screenW_), 320 * dpi_ / 160.0f);
}

void PrimaryAdNetwork::Track(const std::shared_ptr<BannerView>& banner) {
    std::lock_guard lock(mutex_);
    // Dropping dead entries at each Track keeps the list from growing as banners come and go.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) {
        auto b = w.lock();
        return !b || b->IsDestroyed();
    });
    banners_.push_back(banner);
}

std::vector<BannerSnapshot> PrimaryAdNetwork::Banners() const {
    std::vector<std::shared_ptr<BannerView>> live;
    {
        std::lock_guard lock(mutex_);
        for (auto& w : banners_)
            if (auto b = w.lock(); b && !b->IsDestroyed())
                live.push_back(std::move(b));
    }
    // The shared pointers keep the banners alive here, and with the mutex released their getters
    // are free to call methods that lock it, such as BannerWidthPx.
    std::vector<BannerSnapshot> out;
    for (auto& b : live)
        out.push_back({b->position(), b->size(), b->IsLoaded(), b->IsVisible(),
                       b->GetWidthInPixels(), b->GetHeightInPixels()});
    return out;
}

int PrimaryAdNetwork::LoadsStarted(AdFormat f) const {
    std::lock_guard lock(mutex_);
    return loads_[Index(f)];
}

bool PrimaryAdNetwork::DrawFill(AdFormat f) {
    std::lock_guard lock(mutex_);
    ++loads_[Index(f)];
    const double fill = sims_[Index(f)].fill;
    // A fill of 1 or 0 is decided without drawing a random number, so such loads do not shift the
    // seeded sequence for the others.
    if (fill >= 1)
        return true;
    if (fill <= 0)
        return false;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < fill;
}

// ---- Clock and thread ------------------------------------------------------------------------

double PrimaryAdNetwork::NowLocked() const {
    if (pacing_ == Pacing::Frames)
        return frameNow_;
    return realBase_ +
           std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
}

double PrimaryAdNetwork::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

void PrimaryAdNetwork::SetPacing(Pacing p) {
    {
        std::lock_guard lock(mutex_);
        if (p == pacing_)
            return;
        // Read under the old pacing before the switch, so the clock carries on without a jump.
        // Leaving Frames at 12.5 starts RealTime at 12.5, and the due times already queued stay
        // valid.
        const double now = NowLocked();
        pacing_ = p;
        frameNow_ = now;
        realBase_ = now;
        realStart_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

PrimaryAdNetwork::Pacing PrimaryAdNetwork::pacing() const {
    std::lock_guard lock(mutex_);
    return pacing_;
}

bool PrimaryAdNetwork::OnNetworkThread() const {
    if (!threaded_)
        return inlineDepth_ > 0;
    return std::this_thread::get_id() == workerId_.load();
}

void PrimaryAdNetwork::UseMainThread() {
    // The network thread cannot join itself, so a call from one of its callbacks does nothing.
    if (!threaded_ || OnNetworkThread())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    std::lock_guard lock(mutex_);
    // Lets Post and DeliverDue work again; stop_ was raised only to end the worker.
    stop_ = false;
    threaded_ = false;
    workerId_ = std::thread::id{};
}

void PrimaryAdNetwork::Post(double delay, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        // The sequence number orders callbacks with equal due times as they were posted and keeps
        // their map keys distinct.
        queue_.emplace(Key{NowLocked() + std::max(0.0, delay), seq_++}, std::move(fn));
        if (threaded_ && !worker_.joinable())
            worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void PrimaryAdNetwork::AdvanceTo(double seconds) {
    // A callback waiting here for the callbacks due to finish would wait for itself; in
    // main-thread delivery this also prevents nested delivery.
    if (OnNetworkThread())
        return;
    std::unique_lock lock(mutex_);
    if (pacing_ == Pacing::Frames)
        frameNow_ = std::max(frameNow_, seconds);
    if (!threaded_) {
        DeliverDue(lock);
        return;
    }
    if (!worker_.joinable())
        return; // nothing was ever posted
    // Each call takes a new number, and Run copies it to idleGen_ once nothing due is left. If
    // this call gets 7, an idleGen_ of 6 from an earlier frame does not end the wait.
    const uint64_t gen = ++requestGen_;
    wake_.notify_all();
    idle_.wait(lock, [&] { return idleGen_ >= gen || stop_; });
}

// Enters and returns with the lock held, but releases it around each callback so that the callback
// can call Post. The node is emptied before relocking, so destructors of captured objects also run
// unlocked.
void PrimaryAdNetwork::DeliverDue(std::unique_lock<std::mutex>& lock) {
    // Everything due by now, in order, including what those callbacks post for now.
    while (!stop_ && !queue_.empty() && queue_.begin()->first.due <= NowLocked()) {
        auto node = queue_.extract(queue_.begin());
        lock.unlock();
        ++inlineDepth_;
        node.mapped()();
        node = decltype(queue_)::node_type{};
        --inlineDepth_;
        lock.lock();
    }
}

void PrimaryAdNetwork::Run() {
    // Stored by the thread itself before any callback runs, so OnNetworkThread is already right in
    // the first one.
    workerId_ = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const double now = NowLocked();
        // With Frames pacing callbacks run only inside AdvanceTo (a frame start), never
        // between frames, so a run repeats exactly; with RealTime pacing whenever due.
        const bool released = pacing_ == Pacing::RealTime || requestGen_ > idleGen_;
        if (released && !queue_.empty() && queue_.begin()->first.due <= now) {
            auto node = queue_.extract(queue_.begin());
            lock.unlock();
            node.mapped()();
            node = decltype(queue_)::node_type{}; // release what the callback captured before
                                                  // taking the lock again
            lock.lock();
            continue;
        }
        // Everything due by now has run: whoever waits in AdvanceTo may go on.
        idleGen_ = requestGen_;
        idle_.notify_all();
        // RealTime sleeps until the earliest due time, while Frames sleeps until notified. Post
        // notifies too, so an earlier callback shortens the sleep, and a spurious wake only
        // repeats the loop's checks.
        if (pacing_ == Pacing::RealTime && !queue_.empty())
            wake_.wait_for(lock, std::chrono::duration<double>(queue_.begin()->first.due - now));
        else
            wake_.wait(lock);
    }
    // Releases an AdvanceTo still waiting when the loop stops; its condition also accepts stop_.
    idle_.notify_all();
}

} // namespace qb::ads
