// Counts the calls of the global operator new while counting is on: the
// test program replaces the global allocation functions with counting ones.
#pragma once

// Starts counting from 0.
void StartCountingAllocations();

// Stops counting and returns the number of allocations since the start.
long StopCountingAllocations();
