/*
 * Keeps a list of screen rectangles and turns mouse events on them into callbacks, value drags,
 * scrolling and typed entry. HandleButtonMouse tests the pointer against the list; a press on a
 * slider or scroll track copies what the drag needs into ButtonMouse, and later calls go to
 * ContinueDrag until the left button is up or a right press restores the old value. Typed entry
 * keeps its target and limits in the same ButtonMouse fields, which EnterFloatValue and
 * EnterShortValue read when the text arrives. Pointers given to AddButton are kept, so their
 * targets must outlive the button and its drag or entry.
 */
#include "ui/button_list.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/control_rows.h"
#include "ui/modal_dialogs.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "sound/sound_samples.h"
#include "app/window_messages.h"
#include "gfx/engine/display_setup.h"

ButtonList Buttons;
int32_t& ButtonCount = Buttons.count;
ButtonMouseState ButtonMouse;

namespace {

constexpr int kSampleButtonClick = 10;
constexpr int kLeftPress = 1, kRightPress = 2, kCopyPress = 6, kPastePress = 10;

template <class T>
T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// At least 1, because the drag code divides by this range.
int PixelRange(float units) {
  int r = static_cast<int>(std::lround(units));
  return r > 0 ? r : 1;
}

// The drag range of a float slider: the value column's width in pixels.
int SliderRange() {
  // Screen units run from -1 to 1 across the width, or -3 to 3 on a wide screen, hence the half
  // and the sixth: one unit on 1920 pixels is 960 or 320 pixels.
  float width = CurrentValueColumnWidth() * ScreenWidth;
  return PixelRange(IsWideScreen() ? width / 6.0f : width * 0.5f);
}

void Call(ButtonCallback fn, Screen* owner, int first, intptr_t second) {
  if (fn) fn(owner, first, second);
}

// Copies the fields because the button list may be emptied while the drag goes on. The mode also
// fixes the type behind the pointer: 1 float, 2 byte, 3 16-bit, 4 int. The caller must still set
// the range, limits, start pixel and saved value.
void TakeDrag(const Button& b, int mode, void* value) {
  ButtonMouse.dragMode = mode;
  ButtonMouse.dragValue = value;
  ButtonMouse.dragCallback = b.callback;
  ButtonMouse.dragOwner = b.owner;
}

// Right click on a slider with an entry format: opens the typed entry with
// the value shown through the format.
void OpenTypedEntry(const Button& b, float shown, TextEntryCallback result) {
  // Leaves dragMode alone, so no drag starts; only the target, limits and callback are stored for
  // the function that receives the text.
  ButtonMouse.dragValue = b.value.Ptr<void>();
  ButtonMouse.minFloat = b.text.Float();
  ButtonMouse.maxFloat = b.a.Float();
  ButtonMouse.dragCallback = b.callback;
  ButtonMouse.dragOwner = b.owner;
  ButtonMouse.typedKind = b.kind;
  char number[64];
  std::snprintf(number, sizeof number, b.b.Ptr<const char>(), shown);
  char title[160];
  std::snprintf(title, sizeof title, TXT_3a_newvalfx, number);
  AskText(b.owner, result, title, 16, b.kind, nullptr, 0, 0);
}

// Step of a scroll bar's first index by one entry.
void StepFirst(const Button& b, int step) {
  int* first = b.value.Ptr<int>();
  if (!first) return;
  // With 25 entries and 10 visible the first index stops at 15. If fewer entries exist than fit,
  // the upper limit is negative, so the test against 0 has to come last.
  int visible = b.a.Int() - b.text.Int();
  int v = *first + step;
  if (step > 0 && v > b.b.Int() - visible) v = b.b.Int() - visible;
  if (v < 0) v = 0;
  *first = v;
}

int ContinueDrag(MouseState* mouse) {
  ButtonMouseState& m = ButtonMouse;
  // The right button is tested first, so pressing it during a drag undoes the change, while
  // letting go of the left one keeps it.
  if (mouse->rightDown) {
    CancelDrag();
    return 1;
  }
  if (!mouse->leftDown) {
    m.dragMode = 0;
    return 0;
  }
  if (m.dragMode == 1) {
    int dx = mouse->x - m.dragPixel;
    if (dx == 0) return 1;
    // Sliders move by the distance since the last call, so after running into a limit they respond
    // as soon as the mouse turns back. For limits 0 to 10 over 200 pixels, 20 pixels add 1.
    m.dragPixel = mouse->x;
    float* v = static_cast<float*>(m.dragValue);
    *v = Clamp(*v + (m.maxFloat - m.minFloat) * dx / m.dragRange, m.minFloat, m.maxFloat);
    Call(m.dragCallback, m.dragOwner, 0, 0);
  } else if (m.dragMode == 2 || m.dragMode == 3) {
    int dx = mouse->x - m.dragPixel;
    if (dx == 0) return m.dragMode;
    m.dragPixel = mouse->x;
    int64_t current = m.dragMode == 2 ? *static_cast<uint8_t*>(m.dragValue) : *static_cast<uint16_t*>(m.dragValue);
    // Worked out in signed 64 bits so that a result below zero reaches the clamp instead of
    // wrapping round in the small unsigned type.
    int64_t v = current + static_cast<int64_t>(dx) * (m.maxInt - m.minInt) / m.dragRange;
    v = Clamp<int64_t>(v, m.minInt, m.maxInt);
    if (m.dragMode == 2)
      *static_cast<uint8_t*>(m.dragValue) = static_cast<uint8_t>(v);
    else
      *static_cast<uint16_t*>(m.dragValue) = static_cast<uint16_t>(v);
    Call(m.dragCallback, m.dragOwner, 0, 0);
  } else if (m.dragMode == 4) {
    int dy = mouse->y - m.dragPixel;
    if (dy == 0) return 4;
    int64_t change = static_cast<int64_t>(dy) * (m.maxInt - m.minInt) / m.dragRange;
    if (change == 0) return 4;
    // Scrolling counts from the index and pixel of the press, which stay fixed, so rounding does
    // not add up over a long drag. No callback is called here.
    int64_t first = m.savedInt + change;
    if (first < 0)
      first = 0;
    else if (first > m.dragTotal - (m.maxInt - m.minInt))
      first = m.dragTotal - (m.maxInt - m.minInt);
    *static_cast<int*>(m.dragValue) = static_cast<int>(first);
  }
  return m.dragMode;
}

// The button's own action on the release of a press that it received.
void Activate(const Button& b, int pressCode) {
  switch (b.kind) {
    case BUTTON_PLAIN: Call(b.callback, b.owner, pressCode, b.value.raw); break;
    case BUTTON_INT_BOX: Call(b.callback, b.owner, pressCode, b.a.raw); break;
    case BUTTON_TEXT_FIELD:
    case BUTTON_PASSWORD:
      AskValue(b.owner, b.a.Int(), b.value.Ptr<char>(), b.b.Ptr<const char>(), b.kind == BUTTON_PASSWORD ? 2 : 0);
      break;
    case BUTTON_SCROLL_UP: StepFirst(b, -1); break;
    case BUTTON_SCROLL_DOWN: StepFirst(b, 1); break;
    case BUTTON_CYCLE:
    case BUTTON_TOGGLE:
    case BUTTON_CHOICE:
      // The second callback, kept in the button's b word, runs after the first has returned.
      Call(b.callback, b.owner, b.a.Int(), b.value.raw);
      Call(b.b.Callback(), b.owner, 0, 0);
      break;
    default: Call(b.callback, b.owner, b.a.Int(), b.value.raw); break;
  }
}

}  // namespace

void ClearButtons() { Buttons.count = 0; }

void AddButton(Screen* owner, float x0, float y0, float x1, float y1, ButtonWord value, ButtonWord text,
               ButtonWord a, ButtonWord b, int32_t kind, const Colour* colour, ButtonCallback callback) {
  // A button beyond the limit is dropped without notice. Order matters: later buttons win where
  // rectangles overlap.
  if (Buttons.count >= MAX_BUTTONS) return;
  Buttons.buttons[Buttons.count++] = {x0, y0, x1, y1, value, text, a, b, kind, colour, owner, callback};
}

void PixelToScreenUnits(int px, int py, float* x, float* y) {
  float halfW = ScreenWidth > 0 ? ScreenWidth * 0.5f : 1.0f;
  float halfH = ScreenHeight > 0 ? ScreenHeight * 0.5f : 1.0f;
  *x = (px - halfW) / halfW;
  *y = (py - halfH) / halfH;
  if (IsWideScreen()) *x *= 3.0f;
}

// Edges do not count, so a point on the border shared by two neighbours hits neither.
bool ButtonContains(const Button& b, float x, float y) { return b.x0 < x && x < b.x1 && b.y0 < y && y < b.y1; }

int HandleButtonMouse(Screen*, MouseState* mouse) {
  ButtonMouseState& m = ButtonMouse;
  if (m.dragMode) return ContinueDrag(mouse);
  if (!mouse->press && !mouse->release && !mouse->wheel) return 0;
  if (Buttons.count > 0) {
    float x, y;
    PixelToScreenUnits(mouse->x, mouse->y, &x, &y);
    if (mouse->wheel) {
      for (int i = 0; i < Buttons.count; ++i) {
        const Button& b = Buttons.buttons[i];
        if (b.kind != BUTTON_SCROLL_AREA || !ButtonContains(b, x, y)) continue;
        StepFirst(b, mouse->wheel == 1 ? -1 : 1);
        return 1;
      }
    }
    if (!mouse->press && !mouse->release) return 0;
    int press = mouse->press;
    // Runs backwards so that the button added last is found first. A `break` in the switch only
    // leaves the switch and the search goes on to buttons beneath; a return ends it.
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const Button& b = Buttons.buttons[i];
      if (!ButtonContains(b, x, y)) continue;
      switch (b.kind) {
        case BUTTON_FLOAT_SLIDER:
        case BUTTON_MILLI_SLIDER:
        case BUTTON_ANGLE_SLIDER: {
          float* v = b.value.Ptr<float>();
          if (press == kLeftPress) {
            TakeDrag(b, 1, v);
            m.dragRange = SliderRange();
            m.dragPixel = mouse->x;
            m.savedFloat = *v;
            m.minFloat = b.text.Float();
            m.maxFloat = b.a.Float();
          } else if (press == kRightPress && b.b.raw) {
            // The entry shows converted units: a stored 1500 appears as 1.5 on a milli slider, and
            // radians appear as degrees. EnterFloatValue converts back.
            float shown = *v;
            if (b.kind == BUTTON_MILLI_SLIDER) shown *= 0.001f;
            if (b.kind == BUTTON_ANGLE_SLIDER) shown *= 57.295776f;
            OpenTypedEntry(b, shown, EnterFloatValue);
          } else if (press == kCopyPress) {
            m.floatClipboard = *v;
          } else if (press == kPastePress) {
            *v = Clamp(m.floatClipboard, b.text.Float(), b.a.Float());
            // A paste passes 10 to the callback, where a drag or a typed entry passes 0.
            Call(b.callback, b.owner, 10, 0);
          }
          return 1;
        }
        case BUTTON_BYTE_SLIDER: {
          uint8_t* v = b.value.Ptr<uint8_t>();
          if (press == kLeftPress) {
            TakeDrag(b, 2, v);
            m.dragRange = PixelRange(SliderRange() * 0.5f);
            m.dragPixel = mouse->x;
            m.savedInt = *v;
            m.minInt = b.text.Int();
            m.maxInt = b.a.Int();
          } else if (press == kCopyPress) {
            // Byte and short sliders share this clipboard, so the paste clamps: 40000 copied from
            // a short slider becomes 255 on a byte slider that runs to 255.
            m.intClipboard = *v;
          } else if (press == kPastePress) {
            *v = static_cast<uint8_t>(Clamp(m.intClipboard, b.text.Int(), b.a.Int()));
            Call(b.callback, b.owner, 10, 0);
          }
          break;
        }
        case BUTTON_SHORT_SLIDER: {
          uint16_t* v = b.value.Ptr<uint16_t>();
          if (press == kLeftPress) {
            TakeDrag(b, 3, v);
            m.dragRange = SliderRange();
            m.dragPixel = mouse->x;
            m.savedInt = *v;
            m.minInt = 0;
            m.maxInt = 65534;
          } else if (press == kRightPress && b.b.raw) {
            float lo = b.text.Float(), hi = b.a.Float();
            // Maps the stored 0 to 65534 onto the shown limits: 32767 with limits -10 and 10 shows
            // 0.
            OpenTypedEntry(b, lo + (hi - lo) * *v / 65534.0f, EnterShortValue);
          } else if (press == kCopyPress) {
            m.intClipboard = *v;
          } else if (press == kPastePress) {
            *v = static_cast<uint16_t>(Clamp(m.intClipboard, 0, 65534));
            Call(b.callback, b.owner, 10, 0);
          }
          break;
        }
        case BUTTON_SCROLL_TRACK:
          // The total must be above 0, as the drag range is divided by it.
          if (press == kLeftPress && b.b.Int() > 0 && b.value.raw) {
            TakeDrag(b, 4, b.value.Ptr<int>());
            m.dragPixel = mouse->y;
            m.savedInt = *b.value.Ptr<int>();
            m.minInt = b.text.Int();
            m.maxInt = b.a.Int();
            m.dragTotal = b.b.Int();
            // The range is the pixel height of the visible share: a 500 pixel track with 10 of 100
            // entries visible gives 50, so dragging 50 pixels scrolls 10 entries.
            m.dragRange = PixelRange((b.y1 - b.y0) * ((m.maxInt - m.minInt) * 0.5f / m.dragTotal) * ScreenHeight);
          }
          break;
        case BUTTON_SCROLL_AREA: break;
        case BUTTON_SWATCH:
          if (press == kCopyPress) {
            m.colourClipboard = *b.colour;
          } else if (press == kPastePress) {
            *const_cast<Colour*>(b.colour) = m.colourClipboard;
            Call(b.callback, b.owner, 10, 0);
          }
          break;
        default:
          if (!b.owner) break;
          if (press) {
            StartSound(kSampleButtonClick, 0.5f - 0.25f * x, 0.5f + 0.25f * x);
            m.pendingPress = press;
            m.pressX = x;
            m.pressY = y;
            return 1;
          }
          if (!m.pendingPress) return 1;
          // Press and release must fall in the same button; sliding off before letting go cancels
          // the click.
          if (!ButtonContains(b, m.pressX, m.pressY)) {
            m.pendingPress = 0;
            return 1;
          }
          {
            // The pending press is cleared before the action runs, so a callback that handles
            // mouse events itself does not find it still waiting.
            int code = m.pendingPress;
            m.pendingPress = 0;
            Activate(b, code);
          }
          return 1;
      }
    }
  }
  if (mouse->release) m.pendingPress = 0;
  // Reached when nothing above returned. The list stays empty, and clicks hit nothing, until
  // AddButton fills it again.
  Buttons.count = 0;
  return 0;
}

int CancelDrag() {
  ButtonMouseState& m = ButtonMouse;
  if (!m.dragMode) return 0;
  switch (m.dragMode) {
    case 1: *static_cast<float*>(m.dragValue) = m.savedFloat; break;
    case 2: *static_cast<uint8_t*>(m.dragValue) = static_cast<uint8_t>(m.savedInt); break;
    case 3: *static_cast<uint16_t*>(m.dragValue) = static_cast<uint16_t>(m.savedInt); break;
    case 4: *static_cast<int*>(m.dragValue) = m.savedInt; break;
  }
  // Slider owners were told of each change, so they are told of the restored value too; scrolling
  // had no callback to begin with.
  if (m.dragMode != 4) Call(m.dragCallback, m.dragOwner, 0, 0);
  m.dragMode = 0;
  return 1;
}

namespace {

// Parses the whole text as a number; false for text that is no number.
bool ParseNumber(const char* text, float* out) {
  if (!text) return false;
  char* end = nullptr;
  float v = std::strtof(text, &end);
  // Rejects text without a number at its start, and also "nan", "inf" and values too large for a
  // float.
  if (end == text || !std::isfinite(v)) return false;
  while (*end == ' ') ++end;
  // Trailing spaces are accepted, but "12 m" is not.
  if (*end) return false;
  *out = v;
  return true;
}

bool InTypedRange(Screen* owner, float v) {
  if (v < ButtonMouse.minFloat) {
    ShowMessage(owner, TXT_3a_valtoolo);
    return false;
  }
  if (v > ButtonMouse.maxFloat) {
    ShowMessage(owner, TXT_3a_valtoohi);
    return false;
  }
  return true;
}

}  // namespace

void EnterFloatValue(Screen* owner, const char* text, int kind) {
  float v;
  if (!ParseNumber(text, &v) || !ButtonMouse.dragValue) return;
  // Converted before the range test, because the limits are in stored units: "1.5" on a milli
  // slider is tested as 1500.
  if (kind == BUTTON_MILLI_SLIDER) v *= 1000.0f;
  if (kind == BUTTON_ANGLE_SLIDER) v *= 3.14159265f / 180.0f;
  if (!InTypedRange(owner, v)) return;
  *static_cast<float*>(ButtonMouse.dragValue) = v;
  Call(ButtonMouse.dragCallback, owner, 0, 0);
}

void EnterShortValue(Screen* owner, const char* text, int) {
  float v;
  if (!ParseNumber(text, &v) || !ButtonMouse.dragValue) return;
  // Here the limits are in shown units, so the typed number is tested before it is scaled.
  if (!InTypedRange(owner, v)) return;
  float range = ButtonMouse.maxFloat - ButtonMouse.minFloat;
  // Reverses the mapping used for showing: 0 between -10 and 10 is stored as 32767. Equal limits
  // would divide by zero, so they store 0.
  long stored = range != 0.0f ? std::lround((v - ButtonMouse.minFloat) * 65534.0f / range) : 0;
  *static_cast<uint16_t*>(ButtonMouse.dragValue) = static_cast<uint16_t>(Clamp(stored, 0L, 65534L));
  Call(ButtonMouse.dragCallback, owner, 0, 0);
}
