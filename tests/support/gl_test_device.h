// The engine's device on OpenGL in a hidden window under SDL's offscreen
// driver, for pixel checks: Open makes the window and the device at a
// size, Close takes both down. A machine without OpenGL 3.3 is reported
// through the reason, for the test to skip with.
#pragma once
#include <string>

class GlTestDevice {
 public:
  GlTestDevice() = default;
  ~GlTestDevice() { Close(); }
  GlTestDevice(const GlTestDevice&) = delete;
  GlTestDevice& operator=(const GlTestDevice&) = delete;

  // Selects the OpenGL backend, makes a hidden OpenGL window of the size and
  // the engine device in it (EngineInit, CreateEngineDevice). Returns true,
  // or false with the reason when no window or context can be had.
  bool Open(int width, int height, const char* title, std::string* reason);

  // Shuts the device down and destroys the window (nothing when closed).
  void Close();

  void* window() const { return window_; }

 private:
  void* window_ = nullptr;  // the SDL window
  bool videoStarted_ = false;
};
