#include "support/gl_test_device.h"

#include <SDL.h>

#include "gfx/engine/engine_device.h"
#include "platform/d3d_object.h"
#include "world/light_map_texture.h"

bool GlTestDevice::Open(int width, int height, const char* title, std::string* reason) {
  SetD3DBackend(D3D_BACKEND_GL);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *reason = std::string("no video: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    *reason = std::string("no OpenGL window: ") + SDL_GetError();
    return false;
  }
  window_ = window;
  if (EngineInit(1, -1, 0, 0) != 0) {
    *reason = "no graphics object";
    return false;
  }
  EngineWidth = width;
  EngineHeight = height;
  if (CreateEngineDevice(window_, 1, -1) != 0) {
    *reason = "no OpenGL 3.3 context (see deb.log)";
    return false;
  }
  // A light map left by an earlier test holds no texture of this device:
  // it is forgotten, as the program forgets it when it builds its graphics
  // on a new device.
  ForgetLightMapTexture();
  return true;
}

void GlTestDevice::Close() {
  ShutdownDevice();
  if (window_ != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}
