// Date-time numbers: whole days since 1899-12-30 plus the time of day as the
// fraction, in the device's local time. Progress keys store them as plain
// numbers, so the conversions must round-trip to the millisecond.
#include <cctype>
#include <chrono>
#include <cmath>

#include "engine/services.h"

namespace engine {

namespace {

using namespace std::chrono;

constexpr double kSecondsPerDay = 86400.0;
constexpr long long kMillisPerDay = 86'400'000;

sys_days epoch() { return sys_days{year{1899} / December / 30}; }

// Any month and day count is accepted and carried over (month 13 is January of
// the next year, day 0 the last day of the month before), like calendar arithmetic.
sys_days days_of(int y, int m, int d) {
    int m0 = m - 1;
    y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    return sys_days{year{y} / month{unsigned(m0 + 1)} / 1} + days{d - 1};
}

bool digits(const std::string& s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

double datetime_from_civil(int year_, int month_, int day_, int hour, int minute, double second) {
    const double whole = double((days_of(year_, month_, day_) - epoch()).count());
    return whole + (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
}

CivilTime civil_from_datetime(double dt) {
    double whole = std::floor(dt);
    // Rounded to the millisecond so 12:00:00 does not come back as 11:59:59.999.
    long long ms = std::llround((dt - whole) * double(kMillisPerDay));
    if (ms >= kMillisPerDay) {
        ms -= kMillisPerDay;
        whole += 1;
    }
    const year_month_day ymd{epoch() + days{static_cast<long long>(whole)}};
    CivilTime t{};
    t.year = int(ymd.year());
    t.month = int(unsigned(ymd.month()));
    t.day = int(unsigned(ymd.day()));
    t.hour = int(ms / 3'600'000);
    t.minute = int(ms / 60'000 % 60);
    t.second = double(ms % 60'000) / 1000.0;
    return t;
}

std::optional<double> parse_datetime(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, mo) || !digits(text, 8, 2, d) || !digits(text, 11, 2, h) ||
        !digits(text, 14, 2, mi) || !digits(text, 17, 2, s))
        return std::nullopt;
    if (mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    if (!ymd.ok()) return std::nullopt;   // 2023-02-30 and friends
    return datetime_from_civil(y, mo, d, h, mi, s);
}

std::string region_from_locale(const std::string& locale) {
    // "ru_RU.UTF-8", "de_DE@euro", "en-GB": the region is the two-letter part
    // after the language; "C", "POSIX" and "es_419" have none we can use.
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    const auto sep = base.find_last_of("_-");
    if (sep == std::string::npos) return "";
    std::string region = base.substr(sep + 1);
    if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0])) ||
        !std::isalpha(static_cast<unsigned char>(region[1])))
        return "";
    for (char& c : region) c = char(std::toupper(static_cast<unsigned char>(c)));
    return region;
}

}  // namespace engine
