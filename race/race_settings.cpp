/*
 * Starts with configuration 1 driven forwards, five laps and low wind.
 */
#include "race/race_settings.h"

char SelectedTrack[32];
TrackChoiceRecord TrackChoice = {1, 0, 0};
int32_t QualifyMinutes = 0;
int32_t RaceLaps = 5;
int32_t WindLevel = 1;
