// The seams between the floors: where a lower floor asks a higher one for
// something, it declares a callback or a sink and the higher floor's
// function is plugged in here, by the shell, which sees every floor.
#pragma once

// Plugs every seam (again: each plug-in is a plain assignment or a list
// that ignores a handler added twice). Start-up calls it first; the test
// programs call it before their first test, so they run wired as the
// program is.
void PlugInFloors();
