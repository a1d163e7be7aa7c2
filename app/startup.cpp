/*
 * Brings the program up and takes it down again. StartUp reads the settings into PlayerChoice,
 * lets the command line act on top of them, then builds window, graphics, tables, sound and
 * controllers, each step relying on earlier ones, and hands back the intro screen as root.
 * ProgramMode decides which steps run: the console modes skip the engine, graphics and
 * controllers, and sound starts in the normal mode alone. ShutDown releases the subsystems and
 * stores the settings through SaveSettings, which reverses the PlayerChoice copies. The mouse clip
 * functions share one option bit per window mode.
 */
#include "app/startup.h"

#include "app/plug_ins.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "base/binary_file.h"
#include "base/debug_log.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "app/main_window.h"
#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "app/startup_data_folder.h"
#include "app/startup_display_mode.h"
#include "app/command_line.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "base/crc32.h"
#include "gfx/device_caps.h"
#include "base/fixed_math.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "app/window_messages.h"
#include "gfx/camera.h"
#include "gfx/display_mode_stack.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/puffs.h"
#include "net/bans.h"
#include "net/host_console.h"
#include "net/host_lists.h"
#include "net/insim.h"
#include "net/master_account.h"
#include "net/net_start.h"
#include "platform/files.h"
#include "platform/fpu.h"
#include "platform/window.h"
#include "vehicle/car_class_presets.h"
#include "race/credits.h"
#include "race/game_state.h"
#include "screens/intro_screen.h"
#include "gfx/draw_3d_shapes.h"
#include "vehicle/helmet_colour.h"
#include "vehicle/human_model.h"
#include "vehicle/tyre_curves.h"
#include "world/ai_names.h"
#include "ui/fkey_messages.h"
#include "world/light_map_texture.h"
#include "world/tree_sway.h"

namespace {

// The head tracker is tried at the first StartControllers only, whatever
// its result.
bool headTrackerTried = false;

bool ConsoleMode() { return ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE; }
bool GraphicsMode() { return ProgramMode == MODE_NORMAL || ProgramMode == MODE_DEDICATED; }

// Copies the shorter of the two array sizes and always leaves a terminated text. From 32 bytes to
// 24 the text is cut and to[23] becomes 0; from 24 to 32 both to[31] and to[23] become 0. In that
// second case bytes 24 to 30 keep their old contents.
template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
  size_t n = N < M ? N : M;
  std::memcpy(to, from, n);
  to[N - 1] = 0;
  if (M < N) to[M - 1] = 0;
}

// Returns 0, StartUp's failure value, so a failing step can report and leave in one statement.
int Fatal(const char* text) {
  FatalError(text);
  return 0;
}

// Converts to 16.16 fixed point, rounding to nearest: 0.5 becomes 32768 and 10.0 becomes 655360.
int32_t ToFixed(float v) { return static_cast<int32_t>(std::lround(v * 65536.0f)); }

// Needs the settings, the desktop size and the final ProgramMode, and has to run before anything
// uses ScreenWidth or ScreenHeight.
void ChooseScreenSize() {
  if (GraphicsMode()) {
    AdapterModeView modes[256];
    int count = GetAdapterModes(modes, 256);
    ScreenModeSetting screenInfo = ModeSettingFromQuad(CfgScreenInfo);
    const ScreenModeSetting quick[4] = {ModeSettingFromQuad(CfgInfoF9), ModeSettingFromQuad(CfgInfoF10),
                                        ModeSettingFromQuad(CfgInfoF11), ModeSettingFromQuad(CfgInfoF12)};
    // May rewrite screenInfo when the saved mode is not on offer, which is why the setting is
    // stored back on the next line.
    int selected = ChooseDisplayMode(modes, count, &screenInfo, quick, QuickModeIndex);
    ModeSettingToQuad(screenInfo, CfgScreenInfo);
    DisplayModeIndex = selected;
    // With an empty mode list selected is -1; the size then becomes 0 and the array is not
    // indexed.
    ScreenWidth = selected >= 0 ? modes[selected].width : 0;
    ScreenHeight = selected >= 0 ? modes[selected].height : 0;
  } else {
    DisplayModeIndex = 0;
    ScreenWidth = 0;
    ScreenHeight = 0;
  }
  // Leaves room on the desktop for the window's frame: on a 1920 x 1080 desktop the size is held
  // to 1792 x 984. Width and height are limited separately, so the proportions can change.
  if (CfgStartWindowed) {
    if (ScreenWidth > DesktopWidth - 128) ScreenWidth = DesktopWidth - 128;
    if (ScreenHeight > DesktopHeight - 96) ScreenHeight = DesktopHeight - 96;
  }
}

}  // namespace

void InitDefaultCameras() {
  // At (10, 10, 3) m looking along the unit vector of (10, 10, 5), with the
  // sun towards (0.5, -1, 2).
  const FixedVec position = {ToFixed(10.0f), ToFixed(10.0f), ToFixed(3.0f)};
  FixedVec direction = {ToFixed(10.0f), ToFixed(10.0f), ToFixed(5.0f)};
  // The vector (10, 10, 5) has length 15, so the direction becomes about (0.667, 0.667, 0.333).
  NormaliseVec(&direction);
  const FixedVec sun = {ToFixed(0.5f), ToFixed(-1.0f), ToFixed(2.0f)};
  // The preview camera (the lobby's and the garage's turning car) starts
  // as the default one; its owner places it for every picture.
  for (Camera* camera : {&PreviewCamera, &DefaultCamera}) {
    CameraInit(camera, position, direction, ToFixed(1.0f), ToFixed(10.0f), sun);
    camera->groundColour = CfgGround;
    camera->skyHighColour = CfgSkyHigh;
    camera->skyLowColour = CfgSkyLow;
  }
}

int StartUp(const char* commandLine, int showCommand, Screen** root) {
  *root = nullptr;
  PlugInFloors();
  // A second instance is not refused; the flag only leads to a warning at the end of start-up.
  AnotherInstanceFound = AcquireInstanceLock() ? 0 : 1;
  int desktopWidth = 0, desktopHeight = 0;
  GetDesktopSize(&desktopWidth, &desktopHeight);
  DesktopWidth = desktopWidth;
  DesktopHeight = desktopHeight;

  DeleteDebugLog();

  WriteDebugLog("read config");
  ReadConfig();
  ReadCardConfig();
  // This copy ends by zeroing the array's last byte, so the plate bytes go in after it.
  CopyText(PlayerChoice.playerName, CfgPlyName);
  // The name record is the name (24 bytes) and the number plate (8 bytes,
  // no terminator): the local player's record carries the saved plate.
  std::memcpy(PlayerChoice.playerName + 24, CfgPlate, 8);
  CopyText(PlayerChoice.selectedCar, CfgSelectedCar);
  CopyText(PlayerChoice.mapName, CfgMapName);
  CopyText(PlayerChoice.setupName, CfgSetupName);
  CopyText(PlayerChoice.coloursName, CfgColoursName);
  PlayerChoice.setupIndex = CfgSetupIndex;
  PlayerChoice.coloursIndex = CfgColoursIndex;
  PlayerChoice.defaultLighting = CfgDefaultLighting;

  BindLanguageSlots();

  WriteDebugLog("get command line");
  // Parsed after the settings are read, so the stored values cannot overwrite what an option sets.
  // The mode tests below also depend on it having run.
  if (commandLine && *commandLine && ParseCommandLine(commandLine) == CL_ERROR) return Fatal(CommandLineMessage);

  if (ConsoleMode()) {
    // The console modes count as windowed, so later tests of this setting take the windowed
    // branch.
    CfgStartWindowed = 1;
  } else {
    WriteDebugLog("preinit d3d");
    // Success is 0 here, the reverse of CreateMainWindow and StartGraphics below.
    if (EngineInit(CfgUseHvs, CfgZbdSelect, CfgUseHaze, CfgVerticalSync) != 0) return Fatal(TXT_3a_nopreidd);
    // The engine settles the card values it was left to choose.
    CfgUseHvs = EngineUseHvs;
    CfgZbdSelect = EngineDepthPreference;
    CfgUseHaze = EngineHaze;
  }

  // Must come before the move, which puts files into folders that this call may have to create.
  if (const char* failure = PrepareDataFolder()) return Fatal(failure);
  MoveOlderLayoutFiles();
  // Tested after the move, because an older layout still has this picture in the program folder
  // until then.
  if (!FileExists("data\\pic\\SKY_semisun_E.raw")) return Fatal(TXT_3a_misspatg);

  LoadCredits();
  ChooseScreenSize();
  // Registered before the window exists, since Windows already sends messages while a window is
  // being created.
  RegisterMessageHandlers();

  // The invisible mode runs without a window, so code that uses MainWindow has to accept null, as
  // ClipMouseToWindow does.
  if (ProgramMode == MODE_INVISIBLE) {
    MainWindow = nullptr;
  } else if (!CreateMainWindow(nullptr, showCommand, ProgramMode == MODE_NOGFX)) {
    return Fatal(TXT_3a_nocrtwin);
  }

  BuildCrcTable();
  SetupPalette();
  if (ConsoleMode()) ConsoleInit();

  WriteDebugLog("load bans");
  LoadBans();
  LoadMasterAccount();

  WriteDebugLog("load font");
  if (ProgramMode != MODE_INVISIBLE && !LoadGlyphs()) return Fatal(TXT_3a_noldfont);

  BuildDiscTable();
  if (ProgramMode == MODE_NOGFX) ConsolePaint();

  if (GraphicsMode()) {
    // Needs the window made above; the device's limits can be applied only once the device is
    // running.
    if (!StartGraphics()) return Fatal(TXT_3a_noinitgf);
    ApplyDeviceCaps();
  }

  WriteDebugLog("create english file");
  // Written before LoadLanguage, so a chosen language has not yet been loaded over the texts.
  WriteEnglishFile();
  if (CfgLanguage[0]) {
    WriteDebugLog("load language");
    LoadLanguage(CfgLanguage);
  }

  WriteDebugLog("initialisations");
  FpuReset();
  FpuSetControlWord(0xA001F);
  InitGripTable();
  BuildTyreCurves();
  BuildTreeSwayTable();
  InitDefaultHelmetColour();
  InitCarClasses();
  ClearPuffs();
  LoadAiNames("data\\misc\\drv.nam");
  LoadFKeyMessages("data\\misc\\fkeys.msg");

  WriteDebugLog("human system");
  if (GraphicsMode()) HumanModel::Load();
  // The view starts at the full height picked by ChooseScreenSize, which is 0 in the console
  // modes.
  ViewTop = 0;
  ViewBottom = ScreenHeight;
  CfgEdCharSize = 1;

  // MODE_DEDICATED draws but has no sound, so this test is narrower than GraphicsMode.
  if (ProgramMode == MODE_NORMAL) {
    WriteDebugLog("init sound");
    LoadSoundSamples();
    InitSoundOutput();
  }

  WriteDebugLog("tables");
  BuildTrigTables();
  InitMathConstants();
  ClearDisplayModeStack();

  WriteDebugLog("init controllers");
  ResetAxisRanges();
  StartControllers();

  StartClocks();

  FpuReset();
  InitDefaultCameras();

  WriteDebugLog("default light map");
  CreateFlatLightMapTexture();

  WriteDebugLog("start intro");
  *root = CreateIntroScreen(nullptr);
  if (ProgramMode == MODE_NORMAL) SyncMusicPosition();

  if (AnotherInstanceFound) AddErrorMessage(TXT_3a_wrninsta);
  // The same test as in ApplyMouseClip, without the freeing branch, as start-up has set no clip
  // before this point.
  if (CfgScreenOptions & (CfgStartWindowed ? 0x100 : 0x200)) ClipMouseToWindow();

  WriteDebugLog("end of initialisation");
  return 1;
}

void ShutDown() {
  DeleteFileA("data\\spr\\temp_spr.spr");
  DeleteFileA("data\\mpr\\temp_mpr.mpr");
  InSimShutdown();
  ShutdownNetwork();
  FreeLanguage();
  StopControllers();
  FreeLightMapTexture();
  ShutdownSound();
  // State 0 means the tracker was loaded; in other states there is nothing to unload.
  if (HeadTrackerState == 0) UnloadHeadTracker();
  HumanModel::Unload();
  FreeGlyphs();
  SaveBans();
  FreeHostLists();
  StopGraphics();
  // The calibration is only in memory where the controllers ran; saving it
  // elsewhere would overwrite the stored one with empty ranges.
  if (!ConsoleMode()) SaveCalibration();
  FreeMouseClip();
  SaveSettings();
  // Comes last, so the settings files are written before the instance lock is given up.
  ReleaseInstanceLock();
}

// Mirrors the copies at the top of StartUp: a choice added to one list needs its partner in the
// other, or it will not survive a restart.
void SaveSettings() {
  CopyText(CfgPlyName, PlayerChoice.playerName);
  CopyText(CfgSelectedCar, PlayerChoice.selectedCar);
  CopyText(CfgMapName, PlayerChoice.mapName);
  CopyText(CfgSetupName, PlayerChoice.setupName);
  CopyText(CfgColoursName, PlayerChoice.coloursName);
  CfgSetupIndex = PlayerChoice.setupIndex;
  CfgColoursIndex = PlayerChoice.coloursIndex;
  CfgDefaultLighting = PlayerChoice.defaultLighting;
  // A value the InSim controller set lasts only while the program runs.
  const int32_t liveSpeedup = std::exchange(CfgMPSpeedup, InSimUserSpeedup());
  WriteConfig();
  // The user's own value is in place only while the file is written. If the user chose 1 and the
  // controller set 4, the file gets 1 and the running game goes on with 4.
  CfgMPSpeedup = liveSpeedup;
  WriteCardConfig(ChosenAdapterDescription());
  SaveMasterAccount();
}

void StartControllers() {
  // State 2 means not loaded, before and after a failed try; the separate flag is what stops a
  // later StartControllers from trying again.
  if (HeadTrackerState == 2 && !headTrackerTried) {
    headTrackerTried = true;
    HeadTrackerState = LoadHeadTracker();
    if (HeadTrackerState == 0) {
      WriteDebugLog("TrackIR initialised");
      StartSessionHeadTracking();
    } else if (HeadTrackerState == 2) {
      WriteDebugLog("TrackIR not initialised");
    }
  }
  // The pedals are read as the "Dual Axis" setting says: one combined axis,
  // two axes, or buttons.
  Bindings.pedalMode = CfgDualAxis;
  // The pedal mode is set before this call, so the controllers start with the current setting.
  if (!ConsoleMode()) StartDirectInput();
}

void StopControllers() {
  if (!ConsoleMode()) StopDirectInput();
}

void ClipMouseToWindow() {
  if (!MainWindow) return;
  RECT r;
  // The rectangle is in screen coordinates, as a cursor clip needs, and includes the title bar and
  // borders.
  GetWindowRect(MainWindow, &r);
  ClipCursorToRect(&r);
}

void FreeMouseClip() { ClipCursorToRect(nullptr); }

void ApplyMouseClip() {
  if (CfgScreenOptions & (CfgStartWindowed ? 0x100 : 0x200)) ClipMouseToWindow();
  else FreeMouseClip();
}

void ToggleMouseClip() {
  int32_t bit = CfgStartWindowed ? 0x100 : 0x200;
  // Flips the present mode's bit alone. With 0x300 in windowed mode the result is 0x200: the
  // cursor is freed now but still clipped in full screen.
  CfgScreenOptions ^= bit;
  ApplyMouseClip();
  AddMessagePair((CfgScreenOptions & bit) ? TXT_3a_ctrcclip : TXT_3a_ctrcfree,
                 CfgStartWindowed ? TXT_3a_windotxt : TXT_3a_fullstxt, &Palette[18]);
}
