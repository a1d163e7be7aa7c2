// Layout files "data\layout\<name>.lyt": saving the current layout, and
// loading one by sending it to every computer of the game (the clear, the
// laps, then blocks of 16 records, one block a frame).
#pragma once

struct Screen;

// The file's path for a name (cut to the name's 32 characters).
void MakeLayoutPath(char* out, int size, const char* name);
// Writes the layout with the chosen laps; 1 when written. A failure to
// create the file is reported on the screen.
int SaveLayout(const char* name, Screen* screen);
// Opens the layout and starts sending it: the file's count is checked
// against the records it holds first, so that a broken file clears
// nothing ("Corrupted file"); then the clear, the laps (at least 1) and,
// through SendLayoutChunk, the records (the first 512). 1 when started.
// flag: loaded as the default layout.
int LoadLayout(const char* name, Screen* screen, int flag);
// Sends the next block of the layout being loaded, with the frame at once;
// the last block carries its flag and closes the file.
void SendLayoutChunk();
// Sends "clear the layout" (type 46, operation 2).
void SendLayoutClear();
// "data\layout\<code>_*.lyt": the layouts of the selected track (its
// short code and "_"), and that prefix alone.
void MakeLayoutFilePattern(char* out, int size);
void MakeLayoutNamePrefix(char* out, int size);
// True while a layout file is being sent.
bool LayoutLoading();
// Closes a layout that is being sent and sends no more of it.
void AbandonLayoutLoad();
