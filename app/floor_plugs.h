// The higher floors plug their functions into the seams the lower floors
// declare (a lower floor never names a higher one): called once, first
// thing at start-up, and by the test programs before their tests run.
#pragma once

void PlugHigherFloors();
