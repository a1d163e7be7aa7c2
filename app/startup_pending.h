// Calls and settings of neighbouring areas that start-up, the frame loop and
// the window handlers use, declared here with minimal definitions until
// those areas are built; the call sites use their own names.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

// ---- Settings of "cfg.txt" and "card_cfg.txt" (plain globals) ----
void ReadConfig();      // every default set first, then "cfg.txt"
void WriteConfig();     // "cfg.txt"
void ReadCardConfig();  // "card_cfg.txt"
void WriteCardConfig();

// A display mode setting: "Screen Info" and "INFO_F9" to "INFO_F12".
struct ScreenModeSetting {
  int32_t format;
  int32_t refresh;  // Hz, 0 = the adapter's default
  int32_t width;    // pixels
  int32_t height;   // pixels
};

extern int32_t StartWindowed;             // "Start Windowed", 0 or 1
extern ScreenModeSetting ScreenInfo;      // "Screen Info"
extern ScreenModeSetting QuickModeInfo[4];// "INFO_F9" .. "INFO_F12"
extern int32_t ScreenOptions;             // "Screen Options", bits (0x100, 0x200, 0x800)
extern char Language[32];                 // "Language", empty = English
extern int32_t MinFrameTime;              // "Min Frame Time", ms, 10 to 100
extern int32_t GameLimitFps;              // "Game Limit FPS", 0 or 1
extern int32_t MinSleep;                  // "Min Sleep", ms, 0 to 20
extern int32_t ScreenLock;                // "Screen Lock", 0 or 1
extern int32_t WidthAffectsLod;           // "Width Affects LOD", 0 or 1
extern float UserLod;                     // "User LOD", 0.25 to 1
extern int32_t VerticalSync;              // "Vertical Sync", 0 or 1
extern int32_t EdCharSize;                // "Ed Char Size", 0 to 3
extern Colour GroundColour;               // "Ground"
extern Colour SkyHighColour;              // "Sky High"
extern Colour SkyLowColour;               // "Sky Low"
// The saved player choice.
extern char SavedPlyName[32];             // "Ply Name"
extern char SavedSelectedCar[32];         // "Selected Car"
extern char SavedMapName[32];             // "Map Name"
extern char SavedSetupName[16];           // "Setup Name"
extern char SavedColoursName[16];         // "Colours Name"
extern int32_t SavedSetupIndex;           // "Setup Index"
extern int32_t SavedColoursIndex;         // "Colours Index"
extern int32_t SavedDefaultLighting;      // "Default Lighting"
// "card_cfg.txt".
extern int32_t UseHvs;                    // "Use HVS"
extern int32_t ZbdSelect;                 // "ZBD Select", -1 = the engine decides
extern int32_t UseHaze;                   // "Use Haze", -1 = the engine decides

// Lowers the graphics settings to what the device can do.
void ApplyDeviceCaps();

// ---- Command line ----
constexpr int CL_ERROR = 0;
constexpr int CL_NONE = 1;
constexpr int CL_HOST = 2;
constexpr int CL_JOIN = 3;
constexpr int CL_KILL = 4;
constexpr int MODE_NORMAL = 0;
constexpr int MODE_DEDICATED = 1;
constexpr int MODE_NOGFX = 2;
constexpr int MODE_INVISIBLE = 3;
extern int32_t ProgramMode;
extern char CommandLineMessage[128];  // the refusal text when CL_ERROR
// Parses the command line into the settings; returns the command-line state.
int ParseCommandLine(const char* text);

// ---- Language texts ----
void BindLanguageSlots();
void LoadLanguage(const char* name);
void FreeLanguage();
void WriteEnglishFile();

// ---- Graphics engine and display ----
// The size the program draws at (pixels).
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
// Index of the chosen full-screen mode in the adapter's mode list.
extern int32_t DisplayModeIndex;
// Creates the Direct3D object; 0 on success, -1 on failure. The three card
// values are settled by the engine (a -1 is replaced by its choice).
int EngineInit(int32_t* useHardwareVertexProcessing, int32_t* depthClassPreference, int32_t* haze,
               int32_t verticalSync);
int StartGraphics();  // 1 on success
void StopGraphics();
int BeginGraphicsFrame();  // 1 when the frame is to be skipped
void EndGraphicsFrame();
int PresentGraphicsFrame();
int LockScreenPixels(void** pixels, int32_t* pitch);
int UnlockScreenPixels();
int SelectDisplayMode(int index);
int SelectWindowedMode();
int OnWindowSized();
int BeginScene();

// One full-screen mode of the chosen adapter as start-up's mode choice sees it.
struct AdapterModeView {
  int32_t width, height;  // pixels
  int32_t format;         // display format number
  int32_t refresh;        // Hz, 0 = the adapter's default
  int32_t unusable;       // 1 when the mode cannot be used
};
// Copies up to max modes of the chosen adapter; returns how many.
int GetAdapterModes(AdapterModeView* out, int max);

// ---- Controllers and head tracker ----
int StartDirectInput();
void StopDirectInput();
void ResetAxisRanges();
void SaveCalibration();
int LoadHeadTracker();   // 0 ready, 1 not installed, 2 not usable
int UnloadHeadTracker();

// ---- Sound ----
void LoadSoundSamples();
void InitSoundOutput();
void ShutdownSound();
void SyncMusicPosition();
void UpdateSound();
void StartSound(int sample, float leftGain, float rightGain);

// ---- Checksums and maths ----
void BuildCrcTable();
void BuildTrigTables();
void InitMathConstants();
