#include "vehicle/tyre_curves.h"

void InitGripTable() {}
void BuildTyreCurves() {}
