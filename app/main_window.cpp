#include "app/main_window.h"

#include <cstring>

#include "app/frame_loop.h"
#include "base/main_window_handle.h"
#include "base/config.h"
#include "base/fixed_math.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "app/window_messages.h"
#include "gfx/camera.h"
#include "gfx/mesh_object.h"
#include "gfx/special_textures.h"
#include "platform/window.h"
#include "race/game_state.h"
#include "screens/garage.h"
#include "screens/main_menu.h"
#include "screens/player_options.h"
#include "screens/race_setup.h"
#include "screens/track_selection.h"
#include "vehicle/human_model.h"
#include "world/light_map_texture.h"
#include "world/world.h"

HWND MainWindow = nullptr;
uint8_t KeyState[KEY_STATE_SIZE];

int CreateMainWindow(HINSTANCE, int showCommand, int console) {
  SetWindowProcedure(WindowProc);
  HWND window = CreatePlatformWindow("Droventa", 64, 32, console ? 200 : 0, console ? 352 : 0, !console);
  if (!window) return 0;
  MainWindow = window;
  SetMainWindowNativeHandle(window);
  if (!console && CfgStartWindowed) ApplyWindowStyle();
  ShowPlatformWindow(window, showCommand != 0);
  std::memset(KeyState, 0, 256);
  return 1;
}

void ApplyWindowStyle() {
  if (!MainWindow) return;
  SetWindowFramed(MainWindow, CfgStartWindowed != 0);
  ShowPlatformWindow(MainWindow, true);
  SetWindowClientSize(MainWindow, ScreenWidth, ScreenHeight);
  if (!CfgStartWindowed) SetWindowPosition(MainWindow, 0, 0);
}

void CentreCursor() {
  if (MainWindow) {
    RECT r;
    GetWindowRect(MainWindow, &r);
    SetCursorPosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  Mouse.x = ScreenWidth / 2;
  Mouse.y = ScreenHeight / 2;
}

void SelectQuickMode(int modeIndex) {
  if (modeIndex != -1 && (CfgStartWindowed || modeIndex != DisplayModeIndex)) SelectDisplayMode(modeIndex);
}

namespace {

constexpr int32_t MODEL_REBUILT_WITH_BODIES = 2;  // model table flag bit 1

// The graphics layer has freed every mesh, material and texture: the
// world's model-table meshes are made again (the others when first drawn),
// its textures reloaded, its combined "World%d" meshes forgotten and built
// anew by a rebuild (unless it is still loading), and every object drops
// its own built mesh.
void RebuildWorldGraphics(World* world) {
  for (int i = 0; i < world->duplicatorCount; ++i) {
    Duplicator& d = world->duplicators[i];
    if (!d.mesh) continue;
    if (d.flags & MODEL_REBUILT_WITH_BODIES) {
      d.BuildMesh();
    } else {
      delete static_cast<MeshObject*>(d.mesh);
      d.mesh = nullptr;
    }
  }
  world->ReloadTextures();
  UpdateEnvMapMaterial();
  if (!world->IsLoading()) {
    world->FreeWorldMeshes();
    world->StartRebuild(1);
  }
  world->ReleaseObjectMeshes();
}

}  // namespace

void RebuildAllGraphics() {
  BeginScene();
  // The special textures first: the world, the cars and the screens
  // rebuild on them.
  CreateSpecialTextures();
  ViewTop = 0;
  ViewBottom = ScreenHeight;
  HumanModel::Rebuild();
  ForgetLightMapTexture();
  if (CurrentWorld) RebuildWorldGraphics(CurrentWorld);
  ReloadPlayerOptionsPreview();
  ResetSessionGraphics();
  ReloadMainMenuPicture();
  ReloadRaceSetupCar();
  ReloadTrackThumbnails();
  ReloadGarageCar();
  NoRender = 1;
}
