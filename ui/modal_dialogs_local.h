// What the three modal dialogs share: their frame and the way they close.
#pragma once
#include <cstdint>

struct Screen;
struct MouseState;

// Adds the grey frame of a dialog (no owner, no text).
void AddDialogFrame();

// Adds a centred text line of the dialog from y0 to y1: kind 12 (13 hides
// the text as "*"), cursor index (-1 none), palette colour.
void AddDialogLine(const char* text, float y0, float y1, int32_t kind, int32_t cursor, int colour);

// Adds one dialog button at (x0, 0.05)-(x1, 0.15) with the text and palette
// colour; a click calls callback(dialog, 0, 0).
void AddDialogButton(Screen* dialog, float x0, float x1, const char* text, int colour,
                     void (*callback)(Screen*, int32_t, intptr_t));

// Closes the dialog: ModalDialogOpen cleared, alive cleared, the parent's
// child cleared and the parent made the active screen. Returns the parent.
Screen* CloseDialog(Screen* dialog);

// Offers a mouse event with a press or release code to the buttons.
void OfferPressOrRelease(Screen* dialog, void* data);
