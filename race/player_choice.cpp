/*
 * Holds the one shared PlayerChoice record, all zero at program start.
 */
#include "race/player_choice.h"

PlayerChoiceRecord PlayerChoice;
