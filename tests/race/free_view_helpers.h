// Helpers of the free view tests: the camera over a path node, a frame
// whose update builds the panels, and the button showing a text.
#pragma once
#include <cstdint>

#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/camera_motion.h"
#include "gfx/engine/display_setup.h"
#include "race/free_view.h"
#include "support/session_rig.h"
#include "ui/button_list.h"
#include "ui/screen.h"
#include "world/world.h"

// 2.6 m over a path node of the loaded world, looking steeply down (the
// pitch an angle), the mouse in the middle of the window.
inline void LookDownOverNode(FreeViewScreen* view, int node, int16_t pitch = 15474) {
  CurrentView->position = CurrentWorld->currentPath->nodes[node].centre;
  CurrentView->heading = 0;
  FreeViewConfine(view);
  CurrentView->pitch = pitch;
  UpdateCameraDirection();
  ResetCameraMotion();
  CameraMouse.x = ScreenWidth / 2;
  CameraMouse.y = ScreenHeight / 2;
}

// A frame of the race, then the owner's child (the free view) updated as a
// drawn frame runs it, on an empty button list.
inline void FreeViewPanelFrame(SessionRig& rig, Screen* owner) {
  rig.Frame();
  const int32_t noRender = NoRender;
  NoRender = 0;
  ClearButtons();
  UpdateChildScreen(owner);
  NoRender = noRender;
}

// The button showing the text (by its slot), or none.
inline const Button* ButtonShowing(const char* text) {
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].text.Ptr<const char>() == text) return &Buttons.buttons[i];
  return nullptr;
}
