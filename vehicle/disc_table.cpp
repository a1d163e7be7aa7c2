/*
 * Supplies an empty function: calling it changes no state.
 */
#include "vehicle/disc_table.h"

void BuildDiscTable() {}
