/*
 * Plays a scripted person against the whole program in one process. WinMain stays on the thread
 * that calls Run, the script has a second thread, and scriptTurn_, guarded by mutex_, says whose
 * turn it is. HandOver, called by the message read hook, gives the turn to the script and waits;
 * NextFrame gives it back and waits for the next one. The loop stands still during the script's
 * turn, so the script can read program state such as Buttons without a lock. ended_ and
 * scriptDone_ tell each side that the other has finished.
 */
#include "support/person_rig.h"

#include <cstring>
#include <thread>

#include "app/frame_loop.h"
#include "app/win_main.h"
#include "gfx/engine/display_setup.h"
#include "platform/window.h"
#include "support/picture_readback.h"
#include "ui/button_list.h"

namespace {

// The shown text of a button: its own text, the text of a text field, or
// for cycle and choice buttons the language slot they show; null for the
// kinds whose text word holds no text (sliders, scroll bars, formats ...).
const char* ShownText(const Button& b) {
  switch (b.kind) {
    case BUTTON_PLAIN:
    case BUTTON_CLICK:
    case BUTTON_TRANSLUCENT:
    case BUTTON_TITLE:
    case BUTTON_LABEL:
    case BUTTON_CURSOR_LABEL:
    case BUTTON_RIGHT_LABEL:
    case BUTTON_CENTRED_TEXT:
      return b.text.Ptr<const char>();
    case BUTTON_TEXT_FIELD:
      return b.value.Ptr<const char>();
    // Here the text word points to an array of slot pointers, value is the index and a the number
    // of choices. With a = 3 an index of 2 shows the last text, while 3 or -1 gives null instead
    // of a read outside the array.
    case BUTTON_CYCLE: {
      const int* value = b.value.Ptr<const int>();
      const char* const* const* slots = b.text.Ptr<const char* const* const>();
      if (!value || !slots || *value < 0 || *value >= b.a.Int()) return nullptr;
      return *slots[*value];
    }
    case BUTTON_CHOICE: {
      const char* const* slot = b.text.Ptr<const char* const>();
      return slot ? *slot : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

int PersonRig::Run(const char* commandLine, const Script& script) {
  buildFolder_ = std::filesystem::path(DROVENTA_PROGRAM).parent_path();
  SetMessageReadHook(OnMessages, this);
  std::thread person([this, &script] {
    bool started;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The script waits for the first hand-over. If the program ends before that, ended_ wakes
      // this wait and the script is not called at all.
      turn_.wait(lock, [this] { return scriptTurn_ || ended_; });
      started = !ended_;
    }
    if (started) script(*this);
    std::lock_guard<std::mutex> lock(mutex_);
    scriptDone_ = true;
    // HandOver may still be waiting for this turn to end; without this the frame loop would hang
    // after the script returns.
    scriptTurn_ = false;
    turn_.notify_all();
  });
  const int status = WinMain(nullptr, nullptr, commandLine, 1);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // This must come before the join: a script blocked in NextFrame wakes and gets false, where
    // otherwise the join would wait for ever.
    ended_ = true;
    turn_.notify_all();
  }
  person.join();
  // The hook holds a pointer to this rig, which may be destroyed once Run has returned.
  SetMessageReadHook(nullptr, nullptr);
  if (FrameHook == SavePicture) FrameHook = nullptr;
  return status;
}

void PersonRig::OnMessages(void* rig) { static_cast<PersonRig*>(rig)->HandOver(); }

// Run at every hook call of the frame: the race view calls the hook after
// its sky as well, so the frame loop's call after the interface, the last
// one of the frame, writes the picture that stays.
void PersonRig::SavePicture(void* rig) {
  PersonRig* self = static_cast<PersonRig*>(rig);
  SavePicturePng(self->buildFolder_, self->pictureName_.c_str(), ScreenWidth, ScreenHeight,
                 ReadBackBufferRgb(ScreenWidth, ScreenHeight));
}

void PersonRig::HandOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The hook was set at the previous hand-over and has had its whole frame, so the picture is
  // finished and the name can be cleared.
  if (FrameHook == SavePicture) {
    FrameHook = nullptr;
    FrameHookArgument = nullptr;
    pictureName_.clear();
  }
  // With the script gone nobody would give the turn back, so this path returns before the wait
  // below.
  if (scriptDone_) {
    if (!QuitRequested) {
      leftRunning = true;
      RequestQuit();
    }
    return;
  }
  ++framesSeen;
  scriptTurn_ = true;
  turn_.notify_all();
  turn_.wait(lock, [this] { return !scriptTurn_; });
  // A picture asked for during the turn just ended is taken in the coming frame. If another hook
  // is in place the name is kept, and the next hand-over tries again.
  if (!pictureName_.empty() && !FrameHook) {
    FrameHook = SavePicture;
    FrameHookArgument = this;
  }
}

bool PersonRig::NextFrame() {
  // Call this on the script's thread; on the loop's own thread it would wait for a turn that only
  // that thread can give.
  std::unique_lock<std::mutex> lock(mutex_);
  if (ended_) return false;
  scriptTurn_ = false;
  turn_.notify_all();
  turn_.wait(lock, [this] { return scriptTurn_ || ended_; });
  return !ended_;
}

bool PersonRig::Frames(int n) {
  for (int i = 0; i < n; ++i)
    if (!NextFrame()) return false;
  return true;
}

bool PersonRig::WaitFor(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (!NextFrame()) return false;
  }
  // Asked once more, so that a condition met by the last allowed frame still counts.
  return done();
}

void PersonRig::Press(int virtualKey, const char* text) {
  PushKeyEvent(virtualKey, true);
  if (text) PushTextEvent(text);
  PushKeyEvent(virtualKey, false);
}

void PersonRig::Hold(int virtualKey, bool down, const char* text) {
  PushKeyEvent(virtualKey, down);
  if (down && text) PushTextEvent(text);
}

void PersonRig::MoveMouse(int x, int y) {
  if (x == mouseX && y == mouseY) return;
  // The event carries the movement too: from (100, 50) to (130, 40) it sends 30 and -10.
  PushMouseMotionEvent(x, y, x - mouseX, y - mouseY);
  mouseX = x;
  mouseY = y;
}

void PersonRig::MouseButton(int button, bool down) { PushMouseButtonEvent(button, down, mouseX, mouseY); }

void PersonRig::ClickAt(int x, int y) {
  MoveMouse(x, y);
  MouseButton(1, true);
  MouseButton(1, false);
}

const Button* PersonRig::Shown(const char* text) {
  if (!text) return nullptr;
  // The result points into the Buttons list, so use it before the next frame rebuilds that list.
  for (int i = Buttons.count - 1; i >= 0; --i) {
    const char* t = ShownText(Buttons.buttons[i]);
    if (t && std::strcmp(t, text) == 0) return &Buttons.buttons[i];
  }
  return nullptr;
}

void PersonRig::Centre(const Button& b, int* x, int* y) {
  float sx = (b.x0 + b.x1) * 0.5f, sy = (b.y0 + b.y1) * 0.5f;
  // Button units run from -1 to 1 across the window, but from -3 to 3 on a wide screen. On an 800
  // pixel wide window 0 becomes pixel 400 either way.
  if (IsWideScreen()) sx /= 3.0f;
  *x = static_cast<int>((sx + 1.0f) * ScreenWidth * 0.5f);
  *y = static_cast<int>((sy + 1.0f) * ScreenHeight * 0.5f);
}

bool PersonRig::Click(const char* text) {
  const Button* b = Shown(text);
  if (!b) return false;
  Click(*b);
  return true;
}

void PersonRig::Click(const Button& button) {
  int x, y;
  Centre(button, &x, &y);
  ClickAt(x, y);
}

void PersonRig::Picture(const char* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  pictureName_ = name;
}
