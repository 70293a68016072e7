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
