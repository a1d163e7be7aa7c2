/*
 * Attaches software joysticks to SDL and keeps each one open, so the setters can change its
 * readings through the stored pointer. A controller number is an index into Virtuals; detaching
 * nulls the entry instead of erasing it, so other numbers stay valid and calls on a detached one
 * do nothing. New readings show after the next SDL_JoystickUpdate.
 */
#include "platform/input_sdl_virtual.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

std::vector<SDL_Joystick*> Virtuals;  // by controller number; null once detached

SDL_Joystick* Get(int controller) {
  return controller >= 0 && controller < static_cast<int>(Virtuals.size()) ? Virtuals[controller] : nullptr;
}

}  // namespace

int AttachVirtualController(const char* name, int axes, int hats, int buttons) {
  SDL_VirtualJoystickDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_WHEEL;
  desc.naxes = static_cast<Uint16>(axes);
  desc.nhats = static_cast<Uint16>(hats);
  desc.nbuttons = static_cast<Uint16>(buttons);
  desc.name = name;
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) {
    // Undoes the attach, so a failed call leaves no listed joystick without a number.
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  Virtuals.push_back(joystick);
  return static_cast<int>(Virtuals.size() - 1);
}

void DetachVirtualController(int controller) {
  SDL_Joystick* joystick = Get(controller);
  if (!joystick) return;
  // Detaching needs a device index, which may have shifted since the attach. The instance id is
  // stable, so it is read before the close and then searched for.
  SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  SDL_JoystickClose(joystick);
  Virtuals[controller] = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  SDL_JoystickUpdate();
}

void SetVirtualAxis(int controller, int axis, int16_t value) {
  if (SDL_Joystick* j = Get(controller)) SDL_JoystickSetVirtualAxis(j, axis, value);
}

// Translates bit by bit, so up with right becomes SDL's diagonal, which the backend reads as 4500.
void SetVirtualHat(int controller, int hat, uint8_t directions) {
  Uint8 bits = 0;
  if (directions & VIRTUAL_HAT_UP) bits |= SDL_HAT_UP;
  if (directions & VIRTUAL_HAT_RIGHT) bits |= SDL_HAT_RIGHT;
  if (directions & VIRTUAL_HAT_DOWN) bits |= SDL_HAT_DOWN;
  if (directions & VIRTUAL_HAT_LEFT) bits |= SDL_HAT_LEFT;
  if (SDL_Joystick* j = Get(controller)) SDL_JoystickSetVirtualHat(j, hat, bits);
}

void SetVirtualButton(int controller, int button, bool down) {
  if (SDL_Joystick* j = Get(controller)) SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED);
}
