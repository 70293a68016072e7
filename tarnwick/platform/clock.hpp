// The host's local time of day and date, in the forms the reports print.
// In-process tests may fix the clock.
#pragma once

#include <string>

// "hh:mm:ss"
std::string clock_time_of_day();
// "mm-dd-yyyy"
std::string clock_date();
// Fixes the clock at the given local time; clock_follow_host undoes it.
void clock_fix(int year, int month, int day, int hour, int minute, int second);
void clock_follow_host();
// For reports that must compare equal from run to run: the clock tells the
// time of SOURCE_DATE_EPOCH (seconds since 1970, as UTC) when it is set to
// one, and no time at all otherwise. clock_follow_host undoes it too.
void clock_use_source_date();
// False when the clock has no time to tell (the mode above, with no
// SOURCE_DATE_EPOCH): a report then prints none.
bool clock_has_time();
