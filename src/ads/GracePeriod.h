#pragma once
// The ad grace period's clock arithmetic: the start instant is written in one fixed form,
// month/day/year and a 12-hour clock ("08/16/2021 7:00:00 PM"), and is read in that form on
// every device whatever its regional settings.
#include "engine/core/Screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ads_time {

/// Seconds since 1970-01-01 00:00 of a local calendar instant (no time zone applied).
int64_t LocalSeconds(const qb::LocalDateTime& t);
/// Parses "M/D/YYYY h:mm:ss AM|PM" (one or two digits for month, day and hour; seconds
/// optional). Rejects impossible dates and times.
std::optional<int64_t> ParseFixedDate(std::string_view text);
/// The same form back: "08/20/2021 7:00:00 PM".
std::string FormatFixedDate(const qb::LocalDateTime& t);

} // namespace ads_time
