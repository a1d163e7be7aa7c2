// The button list: every menu, option screen and dialog is drawn and
// clicked through one global list of buttons, rebuilt every frame.
//
// The frame loop empties the list before the current screen's update; the
// update adds the buttons it wants this frame with AddButton (later buttons
// lie on top of earlier ones); DrawInterface draws them; the screen's input
// callback hands mouse events to HandleButtonMouse, which hit-tests the list
// of the last frame, runs callbacks, drags sliders and scroll bars and opens
// typed entry for text and value fields. A button's `value` points into the
// screen's own state, which stays valid while that screen lives.
//
// Screen units: x -1 (left edge) .. 1 (right edge), y -1 (top) .. 1
// (bottom); on a wide-screen back buffer the interface takes the centre
// third. A point is inside a button when x0 < x < x1 and y0 < y < y1.
#pragma once
#include <cstdint>
#include <cstring>

#include "gfx/colour.h"

struct Screen;
struct MouseState;

constexpr int MAX_BUTTONS = 640;

// Button kinds (the drawing and the mouse behaviour of each).
enum ButtonKind : int32_t {
  BUTTON_PLAIN = 0,          // box, centred text; callback(owner, press code, value)
  BUTTON_CLICK = 1,          // opaque box, translucent black text; callback(owner, a, value)
  BUTTON_TRANSLUCENT = 2,    // translucent box, centred text; callback(owner, a, value)
  BUTTON_TITLE = 3,          // title label
  BUTTON_TEXT_FIELD = 4,     // the text at value (char*, a = maximum length, b = entry title)
  BUTTON_PASSWORD = 5,       // as 4, one "*" per character
  BUTTON_LABEL = 6,          // plain label
  BUTTON_CURSOR_LABEL = 7,   // label with a text cursor at index a
  BUTTON_RIGHT_LABEL = 8,    // right-aligned label
  BUTTON_FLOAT_LABEL = 9,    // the float value through the format text
  BUTTON_MILLI_LABEL = 10,   // as 9, value x 0.001
  BUTTON_DEGREE_LABEL = 11,  // as 9, value from radians to degrees
  BUTTON_CENTRED_TEXT = 12,  // centred text without a box; a: cursor or shade code -6..-3
  BUTTON_CENTRED_HIDDEN = 13,// centred "*" per character, cursor a
  BUTTON_CYCLE = 14,         // text[*value] of an array of language slots; a = count, b = change callback
  BUTTON_TOGGLE = 15,        // slot text[1] when (*value & a), else text[0]; b = change callback
  BUTTON_CHOICE = 16,        // one choice (slot text, a = index); b = change callback
  BUTTON_HELP = 17,          // "?"
  BUTTON_FLOAT_SLIDER = 18,  // float* value, text = minimum, a = maximum (floats), b = entry format
  BUTTON_MILLI_SLIDER = 19,  // as 18, typed entry in thousandths
  BUTTON_ANGLE_SLIDER = 20,  // as 18, radians, typed entry in degrees
  BUTTON_BYTE_SLIDER = 21,   // uint8_t* value, text = minimum, a = maximum (ints)
  BUTTON_SHORT_SLIDER = 22,  // uint16_t* value 0..65534 over the float range text..a
  BUTTON_SCROLL_TRACK = 23,  // scroll-bar parts 23-26: value = int* first index,
  BUTTON_SCROLL_UP = 24,     //   text = first index, a = first + visible,
  BUTTON_SCROLL_DOWN = 25,   //   b = total entries
  BUTTON_SCROLL_AREA = 26,   // invisible: the mouse wheel scrolls it
  BUTTON_INT_BOX = 27,       // box printing the int value through the format text
  BUTTON_FLAT = 28,          // flat rectangle in the packed colour value
  BUTTON_SWATCH = 29,        // swatch of the colour at `colour`
  BUTTON_INT_LABEL = 30,     // label printing the int value through the format text
  BUTTON_TIME_LABEL = 31,    // text followed by the race time value (hundredths)
};

// A button callback: callback(owner, first, second). The second argument
// carries an int or, for the step callbacks, the button's value pointer.
typedef void (*ButtonCallback)(Screen* owner, int32_t first, intptr_t second);

// One word of a button whose meaning depends on the kind: an int, a float,
// a pointer to data or a callback.
struct ButtonWord {
  intptr_t raw = 0;

  ButtonWord() = default;
  ButtonWord(std::nullptr_t) {}
  ButtonWord(int v) : raw(v) {}
  ButtonWord(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    raw = static_cast<intptr_t>(bits);
  }
  ButtonWord(double v) : ButtonWord(static_cast<float>(v)) {}
  template <class T>
  ButtonWord(T* p) : raw(reinterpret_cast<intptr_t>(p)) {}
  ButtonWord(ButtonCallback fn) : raw(reinterpret_cast<intptr_t>(fn)) {}

  int32_t Int() const { return static_cast<int32_t>(raw); }
  float Float() const {
    uint32_t bits = static_cast<uint32_t>(raw);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  template <class T>
  T* Ptr() const { return reinterpret_cast<T*>(raw); }
  ButtonCallback Callback() const { return reinterpret_cast<ButtonCallback>(raw); }
};

struct Button {
  float x0, y0, x1, y1;     // rectangle, screen units
  ButtonWord value;         // by kind: pointer to the edited value, or the value itself
  ButtonWord text;          // by kind: text, format, language slots, slider minimum, first index
  ButtonWord a;             // by kind: callback int, count, mask, cursor, slider maximum, first + visible
  ButtonWord b;             // by kind: change callback, entry title or format, total entries
  int32_t kind;             // ButtonKind
  const Colour* colour;     // red, green, blue of the button
  Screen* owner;            // receives the callback; null makes ordinary kinds inert
  ButtonCallback callback;  // null = none
};

struct ButtonList {
  Button buttons[MAX_BUTTONS];
  int32_t count;  // only the first count slots are meaningful
};

extern ButtonList Buttons;
// The same count (read by the frame loop and its tests).
extern int32_t& ButtonCount;

// What the mouse is doing with the buttons, kept from frame to frame.
struct ButtonMouseState {
  int32_t pendingPress;      // press code of the press that hit an active button; 0 none
  float pressX, pressY;      // its position, screen units
  int32_t dragMode;          // 0 none, 1 float slider, 2 byte slider, 3 16-bit slider, 4 scroll track
  int32_t dragPixel;         // last mouse x (modes 1-3) or start mouse y (mode 4), pixels
  int32_t dragRange;         // pixels of the drag's whole range (at least 1)
  void* dragValue;           // the dragged or typed value
  float savedFloat;          // the value at the start of the drag, by mode
  int32_t savedInt;
  float minFloat, maxFloat;  // limits of mode 1 and of the typed entry
  int32_t minInt, maxInt;    // limits of modes 2-4 (first, last index for mode 4)
  int32_t dragTotal;         // mode 4: total entries
  int32_t typedKind;         // kind of the button whose typed entry is open
  ButtonCallback dragCallback;
  Screen* dragOwner;
  float floatClipboard;      // sliders 18-20
  int32_t intClipboard;      // sliders 21 and 22
  Colour colourClipboard;    // swatch 29
};

extern ButtonMouseState ButtonMouse;

// Empties the list (count 0). Called by the frame loop before each update.
void ClearButtons();

// Appends a button; ignored without a message when 640 are present.
void AddButton(Screen* owner, float x0, float y0, float x1, float y1, ButtonWord value, ButtonWord text,
               ButtonWord a, ButtonWord b, int32_t kind, const Colour* colour, ButtonCallback callback);

// A window pixel in screen units (the back-buffer size, wide screen taken
// into account).
void PixelToScreenUnits(int px, int py, float* x, float* y);

// True when the point lies strictly inside the button.
bool ButtonContains(const Button& button, float x, float y);

// Offers a mouse event to the buttons of the last frame. Non-zero when the
// event was used or a drag is under way (the drag mode during a drag), 0
// otherwise; an event that no button used empties the list. The screen is
// not used.
int HandleButtonMouse(Screen* screen, MouseState* mouse);

// Puts the dragged value back where the drag started (and, for sliders,
// calls the callback with (owner, 0, 0)); 1 when a drag was cancelled,
// else 0.
int CancelDrag();

// Results of the typed entry of sliders 18-20 and of 16-bit sliders 22:
// the text is parsed as a number (kind 19 in thousandths, 20 in degrees);
// out of range opens "New value is too low" / "too high" on the owner; text
// that is no number is refused without a change.
void EnterFloatValue(Screen* owner, const char* text, int kind);
void EnterShortValue(Screen* owner, const char* text, int kind);
