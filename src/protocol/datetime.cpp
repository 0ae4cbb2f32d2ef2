/*
 * Converts between calendar fields and the day-count DateTime double, and formats, compares and
 * serializes such values. encodeDateTime and decodeDateTime rest on daysFromCivil and
 * civilFromDays, which count days from 1970-01-01; kUnixEpochDay shifts those counts to the
 * 1899-12-30 base. split turns a double into a day number and a millisecond of the day, and is the
 * shared entry point for decoding and for both comparisons. The clock-reading functions build
 * fields from localtime_r and pass them through encodeDateTime, so the same range checks apply to
 * them. The byte conversion copies the raw IEEE-754 bits without any range check.
 */
#include "protocol/datetime.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace veld {

namespace {

constexpr long long kMsPerDay = 86'400'000;
constexpr long long kUnixEpochDay = 25'569;  // 1970-01-01 as a day number

// Days from 1970-01-01 to the civil date (proleptic Gregorian), and back.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the previous year. Example
    // 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    // This is floor division for negative years: C++ division truncates toward zero, so
    // subtracting 399 first makes era round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0 is March, 10 is January), hence the two-way month mapping and
    // the year bump for January and February below. Day 0 traced: era 4, doe 135080, yoe 369, doy
    // 306, mp 10, giving 1970-01-01.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1..12 because it indexes kDays directly; encodeDateTime checks the month
    // before calling this.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Day numbers (days since 1899-12-30) of 0001-01-01 and 9999-12-31.
const long long kFirstDay = daysFromCivil(1, 1, 1) + kUnixEpochDay;
// These are computed at startup from the helpers above; split uses them to limit accepted doubles
// to the years 1..9999.
const long long kLastDay = daysFromCivil(9999, 12, 31) + kUnixEpochDay;

// There is no truncation: 100 stays "100", which lets secondsToClock show hours of any width.
std::string atLeastTwoDigits(long long n) {
    std::string digits = std::to_string(n);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string fourDigits(int n) {
    std::string digits = std::to_string(n);
    // Zero-pads to four characters, e.g. 5 becomes "0005"; longer numbers are kept whole.
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Day number and millisecond of the day; nullopt outside the supported years.
struct DayAndTime {
    long long day;
    long long ms;
};

std::optional<DayAndTime> split(DateTime t) {
    // Each bound lies one day outside the range, so any time within the first or last day still
    // passes; e.g. kFirstDay - 0.5 truncates to kFirstDay and reads as 12:00 of that day.
    if (!std::isfinite(t) || t <= static_cast<double>(kFirstDay - 1) ||
        t >= static_cast<double>(kLastDay + 1))
        return std::nullopt;
    const double whole = std::trunc(t);
    long long day = static_cast<long long>(whole);
    // fabs yields the time of day for negative values too, since before the base day the time is
    // subtracted rather than added: -1.25 gives day -1 and 21600000 ms.
    long long ms = std::llround(std::fabs(t - whole) * static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) {  // rounded up to the next midnight
        ms -= kMsPerDay;
        ++day;
    }
    // Rounding up can carry the last day past 9999-12-31, which is refused like any other
    // out-of-range value.
    if (day > kLastDay) return std::nullopt;
    return DayAndTime{day, ms};
}

}  // namespace

std::optional<DateTime> encodeDateTime(const DateTimeFields& f) {
    // month is checked before daysInMonth in this chain, so its table lookup never sees a month
    // outside 1..12.
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > daysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59 || f.millisecond < 0 || f.millisecond > 999)
        return std::nullopt;
    const long long day =
        daysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) +
        kUnixEpochDay;
    const long long ms = ((f.hour * 60LL + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    const double time = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    // Before the base day the time is subtracted: 1899-12-29 06:00 has day -1 and time 0.25,
    // giving -1.25.
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

std::optional<DateTimeFields> decodeDateTime(DateTime t) {
    const auto parts = split(t);
    if (!parts) return std::nullopt;
    DateTimeFields f;
    // split counts from 1899-12-30 and civilFromDays from 1970-01-01, hence the shift back by
    // kUnixEpochDay.
    civilFromDays(parts->day - kUnixEpochDay, f.year, f.month, f.day);
    long long ms = parts->ms;
    f.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    f.second = static_cast<int>(ms % 60);
    ms /= 60;
    f.minute = static_cast<int>(ms % 60);
    f.hour = static_cast<int>(ms / 60);
    return f;
}

DateTime fromUnixSeconds(long long seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0.0;
    const DateTimeFields f{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
    return encodeDateTime(f).value_or(0.0);
}

DateTime nowDateTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The remainder is negative for a clock before 1970, so it is moved into 0..999 below.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const DateTimeFields f{local.tm_year + 1900,
                           local.tm_mon + 1,
                           local.tm_mday,
                           local.tm_hour,
                           local.tm_min,
                           std::min(local.tm_sec, 59),
                           static_cast<int>(ms < 0 ? ms + 1000 : ms)};
    return encodeDateTime(f).value_or(0.0);
}

std::string stampNow(DateTime now) {
    const auto f = decodeDateTime(now);
    if (!f) return {};
    return std::to_string(f->year) + "-" + atLeastTwoDigits(f->month) + "-" +
           atLeastTwoDigits(f->day) + "-" + atLeastTwoDigits(f->hour) + "-" +
           atLeastTwoDigits(f->minute) + "-" + atLeastTwoDigits(f->second);
}

std::string stampNow() {
    return stampNow(nowDateTime());
}

std::string showDateTime(DateTime t, DateTime now) {
    auto f = decodeDateTime(t);
    if (!f) f = decodeDateTime(now);
    if (!f) return {};
    return fourDigits(f->year) + "-" + atLeastTwoDigits(f->month) + "-" + atLeastTwoDigits(f->day) +
           "  " + atLeastTwoDigits(f->hour) + ":" + atLeastTwoDigits(f->minute) + ":" +
           atLeastTwoDigits(f->second);
}

std::string showDateTime(DateTime t) {
    return showDateTime(t, nowDateTime());
}

std::string secondsToClock(long long n) {
    // Example: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    if (n <= 0) return "00:00:00";
    return atLeastTwoDigits(n / 3600) + ":" + atLeastTwoDigits(n % 3600 / 60) + ":" +
           atLeastTwoDigits(n % 60);
}

int daysBetween(DateTime a, DateTime b) {
    const auto da = split(a);
    const auto db = split(b);
    if (!da || !db) return 0;
    // Only the day numbers are compared, so 23:59 and 00:01 of the next day are one day apart.
    return static_cast<int>(da->day - db->day);
}

int secondsBetween(DateTime a, DateTime b) {
    const auto da = split(a);
    const auto db = split(b);
    if (!da || !db) return 0;
    // Integer division drops the milliseconds before the difference is taken.
    const long long sa = da->ms / 1000;
    const long long sb = db->ms / 1000;
    return static_cast<int>(sa > sb ? sa - sb : sb - sa);
}

DateTime bytesToDateTime(std::string_view s, DateTime now) {
    if (s.size() != 8) return now;
    std::uint64_t bits = 0;
    // s[7] enters first and ends up in the top byte, so s[0] is the least significant byte
    // whatever the host byte order.
    for (std::size_t i = 8; i-- > 0;) bits = bits << 8 | static_cast<unsigned char>(s[i]);
    return std::bit_cast<double>(bits);
}

DateTime bytesToDateTime(std::string_view s) {
    // With exactly 8 bytes the 0.0 fallback is never used, so the clock is read only when the
    // length is wrong.
    return s.size() == 8 ? bytesToDateTime(s, 0.0) : nowDateTime();
}

std::string dateTimeToBytes(DateTime t) {
    auto bits = std::bit_cast<std::uint64_t>(t);
    std::string out(8, '\0');
    for (char& byte : out) {
        // The lowest byte is written first, mirroring bytesToDateTime.
        byte = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return out;
}

}  // namespace veld
