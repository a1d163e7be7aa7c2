#include "app/startup_pending.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/main_window.h"
#include "platform/files.h"
#include "platform/window.h"

int32_t StartWindowed = 0;
ScreenModeSetting ScreenInfo = {1, 0, 1024, 768};
ScreenModeSetting QuickModeInfo[4] = {{1, 0, 640, 480}, {1, 0, 800, 600}, {1, 0, 1024, 768}, {1, 0, 1280, 960}};
int32_t ScreenOptions = 6656;
char Language[32] = "";
int32_t MinFrameTime = 10;
int32_t GameLimitFps = 1;
int32_t MinSleep = 0;
int32_t ScreenLock = 0;
int32_t WidthAffectsLod = 1;
float UserLod = 1.0f;
int32_t VerticalSync = 0;
int32_t EdCharSize = 1;
Colour GroundColour = {100, 100, 100, 0};
Colour SkyHighColour = {150, 160, 200, 0};
Colour SkyLowColour = {210, 210, 180, 0};
char SavedPlyName[32] = "";
char SavedSelectedCar[32] = "";
char SavedMapName[32] = "";
char SavedSetupName[16] = "";
char SavedColoursName[16] = "";
int32_t SavedSetupIndex = 0;
int32_t SavedColoursIndex = 0;
int32_t SavedDefaultLighting = 0;
int32_t UseHvs = 1;
int32_t ZbdSelect = -1;
int32_t UseHaze = -1;

void ReadConfig() {}
void ReadCardConfig() {}

void WriteConfig() {
  FILE* f = OpenFile("cfg.txt.tmp", "w");
  if (!f) return;
  std::fprintf(f, "Start Windowed %d\nScreen Info %d %d %d %d\nScreen Options %d\nLanguage %s\n", StartWindowed,
               ScreenInfo.format, ScreenInfo.refresh, ScreenInfo.width, ScreenInfo.height, ScreenOptions,
               Language[0] ? Language : "English");
  std::fclose(f);
  MoveFileReplacing("cfg.txt.tmp", "cfg.txt");
}

void WriteCardConfig() {}
void ApplyDeviceCaps() {}

int32_t ProgramMode = MODE_NORMAL;
char CommandLineMessage[128] = "";

namespace {
int Refuse(const char* format, int parameter) {
  std::snprintf(CommandLineMessage, sizeof CommandLineMessage, format, parameter);
  return CL_ERROR;
}
}  // namespace

int ParseCommandLine(const char* text) {
  if (!text || !*text) return CL_NONE;
  if (*text != '/') return Refuse("Invalid command line", 0);
  static const char* dedicatedWords[] = {"no", "yes", "nogfx", "invisible"};
  int state = CL_NONE;
  int parameter = 0;
  const char* p = text;
  while (*p == '/') {
    ++p;
    ++parameter;
    char word[64] = "", value[64] = "";
    size_t n = 0;
    while (*p && *p != '=' && *p != '/' && n < 63) word[n++] = *p++;
    if (*p != '=') return Refuse("Parameter %d is invalid", parameter);
    ++p;
    n = 0;
    while (*p && *p != '/' && n < 63) value[n++] = *p++;
    while (n > 0 && value[n - 1] == ' ') value[--n] = 0;
    if (strcasecmp(word, "host") == 0) {
      state = CL_HOST;
      ProgramMode = MODE_NORMAL;
    } else if (strcasecmp(word, "dedicated") == 0) {
      int mode = -1;
      for (int i = 0; i < 4; ++i)
        if (strcasecmp(value, dedicatedWords[i]) == 0) mode = i;
      if (mode < 0) return Refuse("Unknown dedicated option", 0);
      ProgramMode = mode;
    } else if (strcasecmp(word, "windowed") == 0) {
      StartWindowed = strcasecmp(value, "yes") == 0;
    } else {
      return Refuse("Parameter %d is invalid", parameter);
    }
  }
  return state;
}

void BindLanguageSlots() {}
void LoadLanguage(const char*) {}
void FreeLanguage() {}
void WriteEnglishFile() {}

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t DisplayModeIndex = -1;

int EngineInit(int32_t* useHardwareVertexProcessing, int32_t* depthClassPreference, int32_t* haze, int32_t) {
  if (*useHardwareVertexProcessing < 0) *useHardwareVertexProcessing = 0;
  if (*depthClassPreference < 0) *depthClassPreference = 1;
  if (*haze < 0) *haze = 0;
  return 0;
}

int StartGraphics() {
  ApplyWindowStyle();
  ShowPlatformWindow(MainWindow, true);
  return 1;
}

void StopGraphics() {}
int BeginGraphicsFrame() { return 0; }
void EndGraphicsFrame() {}
int PresentGraphicsFrame() { return 1; }
int LockScreenPixels(void**, int32_t*) { return 0; }
int UnlockScreenPixels() { return 1; }
int SelectDisplayMode(int index) {
  DisplayModeIndex = index;
  StartWindowed = 0;
  return 1;
}
int SelectWindowedMode() {
  StartWindowed = 1;
  return 1;
}
int OnWindowSized() { return 0; }
int BeginScene() { return 1; }

int GetAdapterModes(AdapterModeView* out, int max) {
  static const AdapterModeView modes[] = {
      {640, 480, 1, 60, 0}, {800, 600, 1, 60, 0}, {1024, 768, 1, 60, 0}, {1280, 960, 1, 60, 0}};
  int n = 0;
  for (const AdapterModeView& m : modes)
    if (n < max) out[n++] = m;
  return n;
}

int StartDirectInput() { return 0; }
void StopDirectInput() {}
void ResetAxisRanges() {}
void SaveCalibration() {}
int LoadHeadTracker() { return 1; }
int UnloadHeadTracker() { return 0; }

void LoadSoundSamples() {}
void InitSoundOutput() {}
void ShutdownSound() {}
void SyncMusicPosition() {}
void UpdateSound() {}
void StartSound(int, float, float) {}

void BuildCrcTable() {}
void BuildTrigTables() {}
void InitMathConstants() {}
