#pragma once
// Shared vocabulary of the simulated ad networks: sizes, positions, requests, rewards.
#include <string>
#include <vector>

namespace qb::ads {

/// Which kind of ad object a simulation setting applies to.
enum class AdFormat { Banner, Interstitial, Rewarded };

/// Banner sizes: Smart spans the screen width (32, 50 or 90 dp high by screen height);
/// Standard is 320 × 50 dp.
enum class AdSize { Smart, Standard };

/// Where a banner sits: a strip along the top or the bottom edge.
enum class AdPosition { Top, Bottom };

/// One load's request. Every load takes a fresh request; test-device ids mark the
/// request as coming from a developer's device, so the network serves test ads.
class AdRequest {
public:
    class Builder {
    public:
        Builder& AddTestDevice(std::string deviceId) {
            devices_.push_back(std::move(deviceId));
            return *this;
        }
        AdRequest Build() const { return AdRequest(devices_); }

    private:
        std::vector<std::string> devices_;
    };
    AdRequest() = default;
    const std::vector<std::string>& testDevices() const { return devices_; }
    bool isTestRequest() const { return !devices_.empty(); }

private:
    explicit AdRequest(std::vector<std::string> d) : devices_(std::move(d)) {}
    std::vector<std::string> devices_;
};

/// What a rewarded ad pays when watched to the end.
struct Reward {
    std::string Type = "coins";
    double Amount = 50;
};

/// How behaves one format of the simulated primary network.
struct FormatSim {
    double fill = 1.0;    ///< chance that a load is filled, 0..1 (1 always, 0 never)
    double latency = 0.5; ///< seconds from a load to its loaded / failed callback
    std::string noFillMessage = "No fill.";
};

/// Result of a video-network show, as its finish callback reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* ToString(ShowResult r);
bool ParseShowResult(const std::string& s, ShowResult& out);

} // namespace qb::ads
