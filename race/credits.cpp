#include "race/credits.h"

int32_t Credits = 0;

void LoadCredits() {}
