// Texts of the running session that other texts are built from.
#pragma once

// The kind of the running session as a word for "The %s is starting":
// "qualifying" while qualifying, "practice session" for a race without
// laps, else "race".
const char* GetSessionTypeName();
