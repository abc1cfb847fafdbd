#pragma once
// Leaving a puzzle screen: through an interstitial when the ad manager is there, else at once.
#include <string>

namespace puzzle {

/// Shows an interstitial on the way to `scene` when the ad manager is available (it loads
/// the scene once the ad is over), otherwise loads `scene` directly.
void LeaveThroughInterstitial(const std::string& scene);

} // namespace puzzle
