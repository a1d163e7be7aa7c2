// The text form of race, lap and split times: plain text of a count of
// hundredths, read by the interface's time labels and the race alike.
#pragma once

// Writes prefix, a blank when space is 1, then the time in hundredths of a
// second as minutes, ":", two-digit seconds, ".", two-digit hundredths
// ("lap 1:00.99"). A negative time is written as 0:00.00; minutes are not
// limited (600000 gives 100:00.00). At most size - 1 characters, always
// terminated; a null prefix counts as empty.
void FormatRaceTime(char* buffer, const char* prefix, int space, int hundredths, int size = 128);
