#include "race/surfaces_pending.h"

int32_t AddingPlayerCar = 0;
FixedVec LayoutStartPosition = {};
float LayoutStartHeading = 0.0f;
void FlagContactCarPenalty() {}
void CheckCarCrossing(int, Car*) {}
