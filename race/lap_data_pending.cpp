/*
 * Opens and writes no file; finishing just resets a non-null car's state.
 */
#include "race/lap_data_pending.h"

#include "vehicle/car.h"

int StartLapDataFile(Car*) { return 0; }

void WriteLapDataFrame(Car*) {}

void FinishLapDataFile(Car* car) {
  if (car) car->lapDataState = LAP_DATA_OFF;
}
