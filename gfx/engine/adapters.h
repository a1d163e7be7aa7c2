// The display adapters, their hardware devices and the full-screen modes
// each device can drive, every mode already paired with the vertex
// processing and the depth format the device will be created with.
//
// Built once by EngineInit and freed by ShutdownDevice. Enumeration also
// settles the hardware-vertex-processing wish, the depth-class preference
// and, when undecided, the haze flag.
#pragma once
#include <vector>

#include "platform/d3d_types.h"

struct DisplayModeRecord {
  int width, height;          // pixels
  D3DFORMAT format;           // display format
  DWORD behaviour;            // D3DCREATE_MIXED_ or D3DCREATE_SOFTWARE_VERTEXPROCESSING
  D3DFORMAT depthFormat;
  unsigned char windowed;     // 0
  unsigned char aspect;       // 0 for 4:3, 1 for three 4:3 screens side by side, 2 other
  unsigned char is16Bit;      // 1 for R5G6B5, X1R5G5B5 and A1R5G5B5
  unsigned char refresh;      // Hz in 8 bits, 0 = the adapter's default
};

struct DeviceRecord {
  D3DDEVTYPE type;            // D3DDEVTYPE_HAL
  D3DCAPS8 caps;
  unsigned char windowed;     // 0
  std::vector<DisplayModeRecord> modes;
  int currentMode;
  D3DMULTISAMPLE_TYPE multisample;
};

struct AdapterRecord {
  D3DADAPTER_IDENTIFIER8 identifier;
  D3DDISPLAYMODE desktop;
  DeviceRecord devices[8];
  int deviceCount;
  int currentDevice;
};

constexpr int kMaxAdapters = 8;
extern AdapterRecord Adapters[kMaxAdapters];
extern int AdapterCount;
extern int CurrentAdapter;

// Fills the tables from the graphics object (EngineD3D); see the header.
void EnumerateAdapters();
// Frees every adapter's mode lists and empties the table.
void FreeAdapters();
// Finds the depth format for a display format by the "ZBD Select"
// preference list (a value outside -1..3 is taken as -1); sets the flags of
// the depth classes found and moves "ZBD Select" to the first class found.
bool SelectDepthFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT* depth);
// The mode-list order: width, height ascending, format descending, refresh
// ascending; true when a goes before b.
bool CompareDisplayModes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b);
// The aspect byte of a size.
unsigned char AspectOf(int width, int height);

// The current adapter's current device record, or null when there is none.
DeviceRecord* CurrentDeviceRecord();

// The description of the chosen adapter ("" before the adapters are listed).
const char* ChosenAdapterDescription();
