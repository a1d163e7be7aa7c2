// The disc tables of car drawing, reduced to start-up's call until car
// drawing is built.
#pragma once

void BuildDiscTable();
