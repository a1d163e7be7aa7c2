// Control-row builders: ready-made groups of buttons that option screens,
// garages and dialogs add every frame. A screen title, the corner buttons
// (OK or back at the bottom left, GO at the bottom right, page arrows at the
// bottom centre), full-width clickable rows and labelled value rows laid out
// in the columns of the current RowLayout. A labelled row may carry a "?"
// button that opens the help text of its configuration key.
//
// The builders keep no state beyond the current layout and the buffer of
// the one open typed entry (AskValue); the edited values live in the
// calling screen or in the settings. Texts are language texts (TXT_...);
// the cycle, toggle and choice texts are pointers to language slots
// (&TXT_...), so a shown text follows the loaded language. Clickable
// buttons have a = 0, so their callback receives (owner, 0, value).
#pragma once
#include <cstdint>

#include "ui/button_list.h"
#include "gfx/colour.h"

struct Screen;

// The maker of the help page a "?" button opens (its parent, title, the
// configuration key of its section and a value of 0): the screens plug in
// their help screen. Until then a "?" button opens nothing.
extern Screen* (*HelpScreenMaker)(Screen* parent, const char* title, const char* sectionKey, int value);

// The columns of a row layout, screen units, in this order.
struct RowLayout {
  float labelX0, labelX1;  // label column
  float valueX0, valueX1;  // value column (also the slider drag range)
  float helpX0, helpX1;    // "?" column
  float rowHeight;         // a row placed at y spans y to y + rowHeight
};

constexpr int ROW_LAYOUT_COUNT = 8;
extern const RowLayout RowLayouts[ROW_LAYOUT_COUNT];

// The layout chosen by the last BeginRows; layout 0 before the first.
extern const RowLayout* CurrentRowLayout;

// Width in screen units of the current layout's value column.
float CurrentValueColumnWidth();

// Selects the layout (an index outside 0..7 selects 0) and adds the title
// (kind 3, light grey) from (-0.95, -0.95) to (titleX1, -0.75).
void BeginRows(const char* title, int layout, float titleX1);

// OK at the bottom left: AddBackButton with the text "OK".
void AddOkButton(Screen* owner, int value, ButtonCallback callback);
// Back at the bottom left (colour 19); the text "back" when text is null.
void AddBackButton(Screen* owner, int value, ButtonCallback callback, const char* text = nullptr);
// GO at the bottom right (colour 20); the text "GO" when text is null.
void AddGoButton(Screen* owner, int value, ButtonCallback callback, const char* text = nullptr);
// A button at the GO place with its own text and colour.
void AddCornerButton(Screen* owner, int value, ButtonCallback callback, const char* text, const Colour* colour);
// The previous page (value 0) and next page (value 1) arrows, light grey.
void AddPageButtons(Screen* owner, ButtonCallback callback);
// A clickable row across the label column, colour 21.
void AddRowButton(Screen* owner, const char* text, float y, int value, ButtonCallback callback);

// A value row whose button steps *value to (*value + 1) mod count and shows
// the text of that slot; then the change callback (owner, 0, 0) runs. The
// label is light red when highlight is set. A null help key adds no "?".
void AddCycleRow(Screen* owner, const char* label, float y, int* value, int count, const char* const* const* texts,
                 ButtonCallback change, const char* helpKey, int highlight = 0);
// A row flipping the mask bits of *value; shows texts[1] while they are set.
void AddToggleRow(Screen* owner, const char* label, float y, int* value, const char* const* const* texts, int mask,
                  ButtonCallback change, const char* helpKey);
// A row of count choices dividing the value column; the chosen one is light
// yellow and calls no change callback.
void AddChoiceRow(Screen* owner, const char* label, float y, int* value, int count, const char* const* const* texts,
                  ButtonCallback change, const char* helpKey, int highlight = 0);
// A text (or password) field of maxLength bytes with its terminator; a click
// opens the typed entry titled with the label.
void AddTextRow(Screen* owner, const char* label, float y, char* buffer, int maxLength, const char* helpKey);
void AddPasswordRow(Screen* owner, const char* label, float y, char* buffer, int maxLength, const char* helpKey);
// A float slider over minimum..maximum whose label shows the value through
// the format label; the angle slider holds radians and shows degrees.
void AddSliderRow(Screen* owner, const char* formatLabel, float y, float* value, float minimum, float maximum,
                  const char* helpKey, ButtonCallback callback);
void AddAngleSliderRow(Screen* owner, const char* formatLabel, float y, float* radians, float minimum,
                       float maximum, const char* helpKey, ButtonCallback callback);
// A swatch in the left half and the red, green and blue byte sliders
// stacked in the right half of the rectangle.
void AddColourSliders(Screen* owner, const char* text, float x0, float y0, float x1, float y1, Colour* colour,
                      int minimum, int maximum, ButtonCallback callback);
// A label and the colour sliders across the value column, two rows high.
void AddColourRow(Screen* owner, const char* label, float y, Colour* colour, int minimum, int maximum,
                  const char* helpKey, ButtonCallback callback);
// A scroll bar from (x0, y0) to (x1, y1) over *first of total entries with
// visible shown, and the wheel area from areaX0 to x1.
void AddScrollBar(Screen* owner, float areaX0, float x0, float y0, float x1, float y1, int* first, int visible,
                  int total);

// The typed entry of a text field: opens AskText with the title, the
// buffer's text, no prefix and the mode (0 plain, 2 password); OK copies
// the result back into the buffer (CopyEnteredText).
void AskValue(Screen* owner, int maxLength, char* buffer, const char* title, int mode);

// Step callbacks run by the value buttons as callback(owner, a, value).
void CycleStep(Screen* owner, int32_t count, intptr_t value);  // *value = (*value + 1) mod count
void ToggleStep(Screen* owner, int32_t mask, intptr_t value);  // *value ^= mask
void ChoiceStep(Screen* owner, int32_t index, intptr_t value); // *value = index

// The "?" button of a row built by its caller, in the help column of the
// current layout; nothing without a help key.
void AddRowHelpButton(Screen* owner, const char* label, float y, const char* helpKey);

// The "?" button: opens the help screen for the key of the help row with
// that number, titled with the label, as the owner's child.
void OpenHelp(Screen* owner, int32_t helpRow, intptr_t label);

// The result of AskValue: copies min(length, 96) bytes of the zero-filled
// entry text into the remembered buffer and terminates it in its last byte.
void CopyEnteredText(Screen* owner, const char* text, int length);
