/*
 * Formats the time of day and the date from either the host's local time, read anew at each call,
 * or a fixed time. Both formatters go through now(), so the flags set last decide what they print.
 * In source-date mode without a usable epoch they still return host time, so a caller must ask
 * clock_has_time first.
 */
#include "platform/clock.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

bool fixed = false;
bool timeless = false;
std::tm fixed_time{};

std::tm now() {
    if (fixed) return fixed_time;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string two_digit_fields(int a, int b, int c, char separator, int c_width) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%0*d", a, separator, b, separator, c_width, c);
    return text;
}

}  // namespace

std::string clock_time_of_day() {
    std::tm t = now();
    return two_digit_fields(t.tm_hour, t.tm_min, t.tm_sec, ':', 2);
}

std::string clock_date() {
    std::tm t = now();
    return two_digit_fields(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, '-', 4);
}

void clock_fix(int year, int month, int day, int hour, int minute, int second) {
    fixed = true;
    fixed_time = std::tm{};
    // A tm counts years from 1900 and months from 0: 1987 and 3 are held as 87 and 2.
    fixed_time.tm_year = year - 1900;
    fixed_time.tm_mon = month - 1;
    fixed_time.tm_mday = day;
    fixed_time.tm_hour = hour;
    fixed_time.tm_min = minute;
    fixed_time.tm_sec = second;
}

void clock_follow_host() { fixed = timeless = false; }

void clock_use_source_date() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    std::string digits = epoch ? epoch : "";
    // At most 18 digits always fit a long long, so stoll cannot throw.
    bool valid = !digits.empty() && digits.size() <= 18 &&
                 digits.find_first_not_of("0123456789") == std::string::npos;
    fixed = valid;
    timeless = !valid;
    if (!valid) return;
    std::time_t t = static_cast<std::time_t>(std::stoll(digits));
    fixed_time = std::tm{};
    gmtime_r(&t, &fixed_time);
}

bool clock_has_time() { return !timeless; }
