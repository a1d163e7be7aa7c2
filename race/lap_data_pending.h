// The lap data output of a car (a file of its state through one lap),
// called by the car's lap timing, until the race session's writer is built.
#pragma once

class Car;

// Opens the car's lap data file and writes its header; non-zero when open.
// The stand-in opens nothing and returns 0.
int StartLapDataFile(Car* car);
// Appends one frame of the car's state for this step (nothing yet).
void WriteLapDataFrame(Car* car);
// Closes the file of a car that is writing; its lap data state becomes 0.
void FinishLapDataFile(Car* car);
