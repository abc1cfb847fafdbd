/*
 * Turns calendar dates into plain second counts, and reads and writes the fixed text form, so that
 * instants can be compared as numbers. ParseFixedDate eats its text from the front through Number
 * and Char, checks the ranges, then hands the fields to LocalSeconds.
 */
#include "ads/GracePeriod.h"

#include <charconv>
#include <cstdio>

namespace ads_time {

namespace {
int64_t DaysFromCivil(int y, int m, int d) {
    // Years start in March here, so a leap day is the last day of its year. 1970-01-01 becomes
    // year 1969, day 306, which adds up to 719468 and, less the final constant, to 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads 1..maxDigits digits; advances `s`.
bool Number(std::string_view& s, int minDigits, int maxDigits, int& out) {
    // Digits past maxDigits stay in `s` for the next Char to refuse; callers ask for four at most,
    // so `out` cannot overflow.
    size_t n = 0;
    while (n < s.size() && n < size_t(maxDigits) && s[n] >= '0' && s[n] <= '9')
        ++n;
    if (n < size_t(minDigits))
        return false;
    std::from_chars(s.data(), s.data() + n, out);
    s.remove_prefix(n);
    return true;
}

bool Char(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}
} // namespace

int64_t LocalSeconds(const qb::LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::optional<int64_t> ParseFixedDate(std::string_view s) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!Number(s, 1, 2, month) || !Char(s, '/') || !Number(s, 1, 2, day) || !Char(s, '/') ||
        !Number(s, 4, 4, year) || !Char(s, ' ') || !Number(s, 1, 2, hour) || !Char(s, ':') ||
        !Number(s, 2, 2, minute))
        return std::nullopt;
    // The comma drops the colon first; once it is there, two digits must follow.
    if (!s.empty() && s.front() == ':' && (s.remove_prefix(1), !Number(s, 2, 2, second)))
        return std::nullopt;
    if (!Char(s, ' '))
        return std::nullopt;
    bool pm;
    if (s == "AM")
        pm = false;
    else if (s == "PM")
        pm = true;
    else
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 1 ||
        hour > 12 || minute > 59 || second > 59)
        return std::nullopt;
    // 12 AM gives 0, 12 PM gives 12 and 7 PM gives 19.
    const int hour24 = hour % 12 + (pm ? 12 : 0);
    return LocalSeconds({year, month, day, hour24, minute, second});
}

std::string FormatFixedDate(const qb::LocalDateTime& t) {
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, h12,
                  t.minute, t.second, t.hour < 12 ? "AM" : "PM");
    return buf;
}

} // namespace ads_time
