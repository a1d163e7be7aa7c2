// The surface grip table and the tyre curves, reduced to start-up's calls
// until the tyre model is built.
#pragma once

void InitGripTable();
void BuildTyreCurves();
