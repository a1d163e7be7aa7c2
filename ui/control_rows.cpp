/*
 * Turns one call per row into the several buttons that draw and edit it, placed in the columns of
 * a shared layout. BeginRows has to pick that layout first, since the row builders read it at the
 * moment they add their buttons. The buttons carry pointers to the caller's values, and the step
 * callbacks further down write through them when a click is handled. Besides the layout, a ring of
 * help keys and the buffer of an open typed entry outlive the frame, because OpenHelp and
 * CopyEnteredText run only after the builders have returned.
 */
#include "ui/control_rows.h"

#include <algorithm>
#include <cstring>

#include "base/language_texts.h"
#include "ui/modal_dialogs.h"
#include "ui/screen.h"
#include "ui/text_edit.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"

// The columns need not run from left to right: entry 2 puts the label at 0.65 to 0.95, right of
// its value column, and entry 7 puts the "?" left of the label.
const RowLayout RowLayouts[ROW_LAYOUT_COUNT] = {
    {-0.85f, -0.10f, 0.05f, 0.65f, 0.70f, 0.80f, 0.10f},   {-0.95f, -0.55f, -0.50f, 0.10f, 0.15f, 0.25f, 0.10f},
    {0.65f, 0.95f, -0.25f, 0.25f, 0.30f, 0.40f, 0.15f},    {-0.85f, -0.35f, -0.30f, 0.20f, 0.25f, 0.35f, 0.08f},
    {-0.65f, -0.25f, -0.20f, 0.20f, 0.25f, 0.35f, 0.06f},  {-1.00f, -0.60f, -0.60f, -0.20f, -0.20f, -0.10f, 0.06f},
    {-1.00f, -0.25f, -0.20f, 0.10f, 0.15f, 0.25f, 0.10f},  {0.20f, 0.60f, 0.60f, 1.00f, -0.20f, -0.10f, 0.06f},
};

const RowLayout* CurrentRowLayout = &RowLayouts[0];

Screen* (*HelpScreenMaker)(Screen* parent, const char* title, const char* sectionKey, int value) = nullptr;

namespace {

constexpr int kLightRed = 9, kLightYellow = 11, kOrange = 17, kLightGrey = 18, kRed = 19, kGreen = 20,
              kBlue = 21, kGrey = 8;

// The help keys of the "?" buttons, by row number. A button word that is
// handed to a callback as its int argument cannot carry a pointer, so the
// "?" button carries the row number of its key here instead. The ring holds
// more entries than the button list has buttons, so every "?" button of the
// last frame still finds its own key.
constexpr int kHelpRows = 2 * MAX_BUTTONS;
const char* helpKeys[kHelpRows];
int nextHelpRow = 0;

// The buffer of the open typed entry of a text field.
char* enteredBuffer = nullptr;

const Colour* P(int i) { return &Palette[i]; }

// The null owner keeps the label inert, so only the value and "?" parts of a row react to the
// mouse.
void AddLabel(const char* label, float y, int highlight) {
  const RowLayout& l = *CurrentRowLayout;
  AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, 0, label, 0, 0, BUTTON_LABEL,
            P(highlight ? kLightRed : kLightGrey), nullptr);
}

// Keeps the key's pointer, not its text, so the string must still exist when the "?" is clicked.
// The label goes in as the button's value and the ring index as its a, matching the order in which
// OpenHelp receives them.
void AddHelpButton(Screen* owner, const char* label, float y, const char* helpKey) {
  if (!helpKey) return;
  const RowLayout& l = *CurrentRowLayout;
  int row = nextHelpRow;
  // The index runs on from frame to frame and wraps from 1279 to 0.
  nextHelpRow = (nextHelpRow + 1) % kHelpRows;
  helpKeys[row] = helpKey;
  AddButton(owner, l.helpX0, y, l.helpX1, y + l.rowHeight, label, 0, row, 0, BUTTON_HELP, P(kLightGrey), OpenHelp);
}

void AddFieldRow(Screen* owner, const char* label, float y, char* buffer, int maxLength, const char* helpKey,
                 int32_t kind) {
  const RowLayout& l = *CurrentRowLayout;
  AddLabel(label, y, 0);
  // The label travels in b as the title of the typed entry. No callback is given, because the kind
  // itself makes a click open that entry.
  AddButton(owner, l.valueX0, y, l.valueX1, y + l.rowHeight, buffer, buffer, maxLength, label, kind, P(kOrange),
            nullptr);
  AddHelpButton(owner, label, y, helpKey);
}

void AddSlider(Screen* owner, const char* formatLabel, float y, float* value, float minimum, float maximum,
               const char* helpKey, ButtonCallback callback, int32_t labelKind, int32_t sliderKind) {
  const RowLayout& l = *CurrentRowLayout;
  // The label takes the number itself, as it is while the row is built; the slider below takes the
  // pointer, so that it can change it.
  AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, *value, formatLabel, 0, 0, labelKind, P(kLightGrey),
            nullptr);
  // The limits must reach ButtonWord as floats, since it stores their bits: an int 1 would be read
  // back by Float() as a number next to zero.
  AddButton(owner, l.valueX0, y, l.valueX1, y + l.rowHeight, value, minimum, maximum, formatLabel, sliderKind,
            P(kBlue), callback);
  AddHelpButton(owner, formatLabel, y, helpKey);
}

}  // namespace

// Layout 0 gives 0.65 - 0.05 = 0.6.
float CurrentValueColumnWidth() { return CurrentRowLayout->valueX1 - CurrentRowLayout->valueX0; }

// Calling it again within a frame moves only the rows added afterwards, as earlier buttons already
// hold their final rectangles.
void BeginRows(const char* title, int layout, float titleX1) {
  if (layout < 0 || layout >= ROW_LAYOUT_COUNT) layout = 0;
  CurrentRowLayout = &RowLayouts[layout];
  AddButton(nullptr, -0.95f, -0.95f, titleX1, -0.75f, 0, title, 0, 0, BUTTON_TITLE, P(kLightGrey), nullptr);
}

void AddOkButton(Screen* owner, int value, ButtonCallback callback) {
  AddBackButton(owner, value, callback, TXT_3a_capitlok);
}

void AddBackButton(Screen* owner, int value, ButtonCallback callback, const char* text) {
  AddButton(owner, -0.95f, 0.8f, -0.7f, 0.95f, value, text ? text : TXT_3a_backbutt, 0, 0, BUTTON_CLICK, P(kRed),
            callback);
}

void AddGoButton(Screen* owner, int value, ButtonCallback callback, const char* text) {
  AddCornerButton(owner, value, callback, text ? text : TXT_3a_capitlgo, P(kGreen));
}

void AddCornerButton(Screen* owner, int value, ButtonCallback callback, const char* text, const Colour* colour) {
  AddButton(owner, 0.7f, 0.8f, 0.95f, 0.95f, value, text, 0, 0, BUTTON_CLICK, colour, callback);
}

// Both arrows share one callback, which has to tell them apart by its second argument.
void AddPageButtons(Screen* owner, ButtonCallback callback) {
  AddButton(owner, -0.2f, 0.8f, -0.05f, 0.95f, 0, SymbolText[0], 0, 0, BUTTON_CLICK, P(kLightGrey), callback);
  AddButton(owner, 0.05f, 0.8f, 0.2f, 0.95f, 1, SymbolText[1], 0, 0, BUTTON_CLICK, P(kLightGrey), callback);
}

void AddRowButton(Screen* owner, const char* text, float y, int value, ButtonCallback callback) {
  const RowLayout& l = *CurrentRowLayout;
  AddButton(owner, l.labelX0, y, l.labelX1, y + l.rowHeight, value, text, 0, 0, BUTTON_CLICK, P(kBlue), callback);
}

void AddRowHelpButton(Screen* owner, const char* label, float y, const char* helpKey) {
  AddHelpButton(owner, label, y, helpKey);
}

// *value should already lie in 0..count-1, because the button shows texts[*value] before any click
// has brought it into range. The change callback waits in b, while CycleStep is the button's own
// callback.
void AddCycleRow(Screen* owner, const char* label, float y, int* value, int count, const char* const* const* texts,
                 ButtonCallback change, const char* helpKey, int highlight) {
  const RowLayout& l = *CurrentRowLayout;
  AddLabel(label, y, highlight);
  AddButton(owner, l.valueX0, y, l.valueX1, y + l.rowHeight, value, texts, count, change, BUTTON_CYCLE,
            P(kLightGrey), CycleStep);
  AddHelpButton(owner, label, y, helpKey);
}

void AddToggleRow(Screen* owner, const char* label, float y, int* value, const char* const* const* texts, int mask,
                  ButtonCallback change, const char* helpKey) {
  const RowLayout& l = *CurrentRowLayout;
  AddLabel(label, y, 0);
  AddButton(owner, l.valueX0, y, l.valueX1, y + l.rowHeight, value, texts, mask, change, BUTTON_TOGGLE,
            P(kLightGrey), ToggleStep);
  AddHelpButton(owner, label, y, helpKey);
}

void AddChoiceRow(Screen* owner, const char* label, float y, int* value, int count, const char* const* const* texts,
                  ButtonCallback change, const char* helpKey, int highlight) {
  const RowLayout& l = *CurrentRowLayout;
  AddLabel(label, y, highlight);
  // A count of 0 skips the division and the loop, leaving just the label and the "?". In layout 0
  // three choices are 0.2 wide, with edges at 0.05, 0.25, 0.45 and 0.65.
  float width = count > 0 ? (l.valueX1 - l.valueX0) / count : 0.0f;
  for (int i = 0; i < count; i++) {
    float x0 = l.valueX0 + width * i;
    // The last choice ends exactly on the column edge, whatever rounding the width carries.
    float x1 = i == count - 1 ? l.valueX1 : x0 + width;
    // A null value marks no choice as chosen, and ChoiceStep then writes nothing.
    bool chosen = value && *value == i;
    // The chosen button has an empty b, so clicking it again stores the same index without
    // reporting a change. Unlike a cycle button, each choice gets its own slot texts[i], not the
    // whole array.
    AddButton(owner, x0, y, x1, y + l.rowHeight, value, texts[i], i, chosen ? ButtonWord() : ButtonWord(change),
              BUTTON_CHOICE, P(chosen ? kLightYellow : kLightGrey), ChoiceStep);
  }
  AddHelpButton(owner, label, y, helpKey);
}

void AddTextRow(Screen* owner, const char* label, float y, char* buffer, int maxLength, const char* helpKey) {
  AddFieldRow(owner, label, y, buffer, maxLength, helpKey, BUTTON_TEXT_FIELD);
}

void AddPasswordRow(Screen* owner, const char* label, float y, char* buffer, int maxLength, const char* helpKey) {
  AddFieldRow(owner, label, y, buffer, maxLength, helpKey, BUTTON_PASSWORD);
}

void AddSliderRow(Screen* owner, const char* formatLabel, float y, float* value, float minimum, float maximum,
                  const char* helpKey, ButtonCallback callback) {
  AddSlider(owner, formatLabel, y, value, minimum, maximum, helpKey, callback, BUTTON_FLOAT_LABEL,
            BUTTON_FLOAT_SLIDER);
}

void AddAngleSliderRow(Screen* owner, const char* formatLabel, float y, float* radians, float minimum,
                       float maximum, const char* helpKey, ButtonCallback callback) {
  AddSlider(owner, formatLabel, y, radians, minimum, maximum, helpKey, callback, BUTTON_DEGREE_LABEL,
            BUTTON_ANGLE_SLIDER);
}

void AddColourSliders(Screen* owner, const char* text, float x0, float y0, float x1, float y1, Colour* colour,
                      int minimum, int maximum, ButtonCallback callback) {
  float middle = (x0 + x1) * 0.5f;
  AddButton(owner, x0, y0, middle, y1, 0, text, 0, 0, BUTTON_SWATCH, colour, callback);
  // The sliders edit the bytes of the very colour the swatch points at, so the swatch follows a
  // drag without any copying.
  uint8_t* bytes[3] = {&colour->r, &colour->g, &colour->b};
  const int colours[3] = {kRed, kGreen, kBlue};
  float third = (y1 - y0) / 3.0f;
  for (int i = 0; i < 3; i++) {
    float top = y0 + third * i;
    float bottom = i == 2 ? y1 : top + third;
    // The limits stay ints here, because the byte slider reads them as ints and not as float bits.
    AddButton(owner, middle, top, x1, bottom, bytes[i], minimum, maximum, text, BUTTON_BYTE_SLIDER, P(colours[i]),
              callback);
  }
}

// The sliders reach down two row heights but the label and "?" only one, so the next row belongs
// at y + 2 * rowHeight, which is y + 0.2 in layout 0.
void AddColourRow(Screen* owner, const char* label, float y, Colour* colour, int minimum, int maximum,
                  const char* helpKey, ButtonCallback callback) {
  const RowLayout& l = *CurrentRowLayout;
  AddLabel(label, y, 0);
  AddColourSliders(owner, nullptr, l.valueX0, y, l.valueX1, y + 2.0f * l.rowHeight, colour, minimum, maximum,
                   callback);
  AddHelpButton(owner, label, y, helpKey);
}

void AddScrollBar(Screen* owner, float areaX0, float x0, float y0, float x1, float y1, int* first, int visible,
                  int total) {
  // The shown range is copied now, so the caller must bring *first into range before the call.
  // With *first 5 and 10 visible, the parts carry 5 and 15.
  int shownFirst = *first;
  int shownEnd = shownFirst + visible;
  AddButton(owner, x0, y0, x1, y0 + 0.04f, first, shownFirst, shownEnd, total, BUTTON_SCROLL_UP, P(kGrey), nullptr);
  AddButton(nullptr, x0, y0 + 0.04f, x1, y1 - 0.04f, first, shownFirst, shownEnd, total, BUTTON_SCROLL_TRACK,
            P(kGrey), nullptr);
  AddButton(owner, x0, y1 - 0.04f, x1, y1, first, shownFirst, shownEnd, total, BUTTON_SCROLL_DOWN, P(kGrey),
            nullptr);
  // Added last, the wheel area lies on top of the bar as well as the list beside it, so the wheel
  // works over both.
  AddButton(nullptr, areaX0, y0, x1, y1, first, shownFirst, shownEnd, total, BUTTON_SCROLL_AREA, P(kGrey), nullptr);
}

void AskValue(Screen* owner, int maxLength, char* buffer, const char* title, int mode) {
  // Only one buffer is remembered: a second AskValue before the first has finished would redirect
  // the first result. The buffer must outlive the dialog.
  enteredBuffer = buffer;
  // The second maxLength is the number that comes back to CopyEnteredText as its length.
  AskText(owner, CopyEnteredText, title, maxLength, maxLength, buffer, 0, mode);
  LastTextEntry.buffer = buffer;
}

void CycleStep(Screen*, int32_t count, intptr_t value) {
  int* v = reinterpret_cast<int*>(value);
  // A count of 0 would make the remainder below divide by zero. With a count of 3 the value runs
  // 0, 1, 2, 0.
  if (!v || count <= 0) return;
  *v = (*v + 1) % count;
}

// Each bit of the mask flips on its own, so mask 6 turns 2 into 4. Bits sharing a mask should
// therefore be set and cleared together.
void ToggleStep(Screen*, int32_t mask, intptr_t value) {
  int* v = reinterpret_cast<int*>(value);
  if (v) *v ^= mask;
}

void ChoiceStep(Screen*, int32_t index, intptr_t value) {
  int* v = reinterpret_cast<int*>(value);
  if (v) *v = index;
}

void OpenHelp(Screen* owner, int32_t helpRow, intptr_t label) {
  // The range test protects the index into helpKeys.
  if (!owner || helpRow < 0 || helpRow >= kHelpRows || !HelpScreenMaker) return;
  OpenChildScreen(owner, HelpScreenMaker(owner, reinterpret_cast<const char*>(label), helpKeys[helpRow], 0));
}

void CopyEnteredText(Screen*, const char* text, int length) {
  char* buffer = enteredBuffer;
  // Forgetting the buffer before any check means one AskValue leads to at most one write.
  enteredBuffer = nullptr;
  if (!buffer || !text || length <= 0) return;
  // A length of 16 copies 16 bytes and keeps at most 15 characters; 200 is cut to 96. All n bytes
  // of text must be readable, even those after its terminator.
  int n = std::min(length, TEXT_EDIT_SIZE);
  std::memcpy(buffer, text, n);
  buffer[n - 1] = 0;
}
