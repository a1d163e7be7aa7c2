// PersonRig: the program run in this process as its main runs it (WinMain:
// start-up, the frame loop, shutdown), with a person's script at the
// window. The script runs on a thread of its own in lockstep with the frame
// loop: at the end of every frame, when the program begins to read its
// window messages, the loop waits while the script looks at the frame (its
// state and this frame's buttons) and acts, then goes on. The script acts
// only through the platform's input events (keys, typed text, mouse moves
// and buttons), so everything it does travels the road of a person's
// input; it may read the program's state to decide what to do next.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

struct Button;

class PersonRig {
 public:
  using Script = std::function<void(PersonRig&)>;

  // Runs the program with the command-line text until it ends; the script
  // starts at the end of the first frame. When the script returns while the
  // program still runs, the rig asks the program to quit (leftRunning is
  // then set). Returns WinMain's result, the program's exit status.
  int Run(const char* commandLine, const Script& script);

  // The script's clock. NextFrame lets the program run one more frame;
  // false once the program has ended. Frames runs n of them. WaitFor runs
  // frames until done() holds (true) or maxFrames have run (false); done()
  // is asked first in the present frame.
  bool NextFrame();
  bool Frames(int n);
  bool WaitFor(const std::function<bool()>& done, int maxFrames);
  bool Ended() const { return ended_; }

  // A key pressed and let go within one frame (enough for the keys the
  // screens read as typed keys); with text, the text it types comes between.
  void Press(int virtualKey, const char* text = nullptr);
  // A key held down or let go; with text, the text it types as it goes down.
  void Hold(int virtualKey, bool down, const char* text = nullptr);
  // The mouse moved to the client pixel.
  void MoveMouse(int x, int y);
  // A mouse button (1 left, 2 right) pressed or let go where the mouse is.
  void MouseButton(int button, bool down);
  // A left click at the client pixel.
  void ClickAt(int x, int y);

  // The shown button (the last one drawn, the topmost) whose text is text;
  // null when this frame shows none. Cycle and choice buttons count with
  // the text they show.
  static const Button* Shown(const char* text);
  // The client pixel at the middle of a button.
  static void Centre(const Button& button, int* x, int* y);
  // A left click in the middle of the shown button with the text; false
  // (and nothing clicked) when it is not shown.
  bool Click(const char* text);
  void Click(const Button& button);

  // The next frame, as drawn, is saved as pictures/<name>.png under the
  // build folder.
  void Picture(const char* name);

  int mouseX = 0, mouseY = 0;  // where the script's mouse is, client pixels
  int framesSeen = 0;          // frames the script was given
  bool leftRunning = false;    // the script returned before the program ended

 private:
  static void OnMessages(void* rig);
  static void SavePicture(void* rig);
  void HandOver();

  std::mutex mutex_;
  std::condition_variable turn_;
  bool scriptTurn_ = false;
  bool scriptDone_ = false;
  bool ended_ = false;
  std::string pictureName_;
  std::filesystem::path buildFolder_;
};
