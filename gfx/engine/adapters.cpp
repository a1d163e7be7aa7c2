/*
 * Builds the table of display adapters, each with its hardware device and the full-screen modes
 * that device can drive. For each adapter it gathers and sorts the modes, tests every display
 * format for device support and a depth format, then copies the modes whose format passed into the
 * device record. The tests also write the shared engine settings for vertex processing and depth,
 * so the result for one format influences the formats and adapters after it. The lookups at the
 * end read the table through CurrentAdapter and give null or an empty string when it points
 * outside the table.
 */
#include "gfx/engine/adapters.h"

#include <algorithm>
#include <cstring>

#include "gfx/engine/engine_device.h"

AdapterRecord Adapters[kMaxAdapters];
int AdapterCount = 0;
int CurrentAdapter = 0;

namespace {

struct DepthChoice {
  D3DFORMAT format;
  int depthClass;
};

// One row per preferred class, 0 to 3. Each row starts with its own class but holds all six
// formats, so a device without the preferred depth can still get another. Row 1, for example,
// tries D16 first, then the 24-bit formats, D32 and finally D15S1.
const DepthChoice kPreferences[4][6] = {
    {{D3DFMT_D15S1, 0}, {D3DFMT_D16, 1}, {D3DFMT_D24X8, 2}, {D3DFMT_D24S8, 2},
     {D3DFMT_D24X4S4, 2}, {D3DFMT_D32, 3}},
    {{D3DFMT_D16, 1}, {D3DFMT_D24X8, 2}, {D3DFMT_D24S8, 2}, {D3DFMT_D24X4S4, 2},
     {D3DFMT_D32, 3}, {D3DFMT_D15S1, 0}},
    {{D3DFMT_D24X8, 2}, {D3DFMT_D24S8, 2}, {D3DFMT_D24X4S4, 2}, {D3DFMT_D32, 3},
     {D3DFMT_D16, 1}, {D3DFMT_D15S1, 0}},
    {{D3DFMT_D32, 3}, {D3DFMT_D24X8, 2}, {D3DFMT_D24S8, 2}, {D3DFMT_D24X4S4, 2},
     {D3DFMT_D16, 1}, {D3DFMT_D15S1, 0}},
};

bool Is16Bit(D3DFORMAT f) {
  return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format &&
         a.RefreshRate == b.RefreshRate;
}

// The usable display formats of one device, with what they were given.
struct FormatChoice {
  D3DFORMAT format;
  DWORD behaviour;
  D3DFORMAT depth;
};

}  // namespace

// The divisions are whole-number ones. 1024 x 768 gives 3 * 1024 / 4 = 768, so 0; 3072 x 768 gives
// 2304 / 3 = 768, so 1; 1280 x 1024 matches neither 960 nor 320, so 2.
unsigned char AspectOf(int width, int height) {
  if (height == 3 * width / 4) return 0;
  if (height == (3 * width / 4) / 3) return 1;
  return 2;
}

bool CompareDisplayModes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
  if (a.Width != b.Width) return a.Width < b.Width;
  if (a.Height != b.Height) return a.Height < b.Height;
  // The larger format number goes first, which puts R5G6B5 (23) ahead of X8R8G8B8 (22) at the same
  // size.
  if (a.Format != b.Format) return a.Format > b.Format;
  return a.RefreshRate < b.RefreshRate;
}

bool SelectDepthFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT* depth) {
  if (EngineDepthPreference < -1 || EngineDepthPreference > 3) EngineDepthPreference = -1;
  // -1 is settled before formats are tried; should it reach here, it tries
  // the list of class 1.
  int pref = EngineDepthPreference < 0 ? 1 : EngineDepthPreference;
  bool found = false;
  // The loop runs on after the first hit because every usable class needs its flag set. The row is
  // picked before the loop, so moving the preference inside it does not change the list being
  // walked. With preference 3 and D32 refused, an accepted D24X8 is returned and the preference
  // becomes 2, which is the row the next call starts from.
  for (const DepthChoice& c : kPreferences[pref]) {
    if (D3D_FAILED(EngineD3D->CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL,
                                                D3DRTYPE_SURFACE, c.format)) ||
        D3D_FAILED(EngineD3D->CheckDepthStencilMatch(adapter, type, display, display, c.format))) {
      continue;
    }
    DepthClassFlags[c.depthClass] = 1;
    if (!found) {
      *depth = c.format;
      EngineDepthPreference = c.depthClass;
      found = true;
    }
  }
  return found;
}

void FreeAdapters() {
  for (AdapterRecord& a : Adapters) {
    for (DeviceRecord& d : a.devices) d.modes.clear();
    a.deviceCount = 0;
  }
  AdapterCount = 0;
  CurrentAdapter = 0;
}

void EnumerateAdapters() {
  FreeAdapters();
  if (EngineDepthPreference < -1 || EngineDepthPreference > 3) EngineDepthPreference = -1;
  UINT count = EngineD3D->GetAdapterCount();
  for (UINT ad = 0; ad < count && AdapterCount < kMaxAdapters; ad++) {
    // The slot is claimed only when AdapterCount goes up at the end of the pass. An adapter that
    // yields no usable mode leaves the count alone, and the next adapter overwrites its slot.
    AdapterRecord& a = Adapters[AdapterCount];
    a = AdapterRecord{};
    EngineD3D->GetAdapterIdentifier(ad, 0, &a.identifier);
    EngineD3D->GetAdapterDisplayMode(ad, &a.desktop);

    // Modes of at least 512 x 384, each once, each also at refresh 0.
    std::vector<D3DDISPLAYMODE> modes;
    // The desktop format is tested even if no listed mode uses it.
    std::vector<D3DFORMAT> formats = {a.desktop.Format};
    UINT modeCount = EngineD3D->GetAdapterModeCount(ad);
    for (UINT m = 0; m < modeCount; m++) {
      D3DDISPLAYMODE mode;
      if (D3D_FAILED(EngineD3D->EnumAdapterModes(ad, m, &mode))) continue;
      if (mode.Width < 512 || mode.Height < 384) continue;
      auto has = [&](const D3DDISPLAYMODE& x) {
        return std::any_of(modes.begin(), modes.end(),
                           [&](const D3DDISPLAYMODE& k) { return SameMode(k, x); });
      };
      if (has(mode)) continue;
      modes.push_back(mode);
      // 800 x 600 at 60 and 75 Hz becomes three entries, 0, 60 and 75 after sorting; the check
      // keeps the 0 entry from being added twice.
      if (mode.RefreshRate != 0) {
        D3DDISPLAYMODE any = mode;
        any.RefreshRate = 0;
        if (!has(any)) modes.push_back(any);
      }
      if (std::find(formats.begin(), formats.end(), mode.Format) == formats.end()) {
        formats.push_back(mode.Format);
      }
    }
    // The records are later copied in this order, so it fixes what a mode index means.
    std::stable_sort(modes.begin(), modes.end(), CompareDisplayModes);

    // The hardware device.
    DeviceRecord& d = a.devices[a.deviceCount];
    d = DeviceRecord{};
    d.type = D3DDEVTYPE_HAL;
    d.multisample = D3DMULTISAMPLE_NONE;
    if (D3D_FAILED(EngineD3D->GetDeviceCaps(ad, D3DDEVTYPE_HAL, &d.caps))) continue;
    std::vector<FormatChoice> usable;
    for (D3DFORMAT f : formats) {
      if (D3D_FAILED(EngineD3D->CheckDeviceType(ad, D3DDEVTYPE_HAL, f, f, FALSE))) continue;
      DWORD behaviour = 0;
      if (d.caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) &&
          (d.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) {
        HardwareShaders = 1;
        if (EngineUseHvs) behaviour = D3DCREATE_MIXED_VERTEXPROCESSING;
      } else {
        // The wish stays cleared for the formats and adapters that follow, which then get software
        // vertex processing.
        EngineUseHvs = 0;
      }
      // This must come after the hardware check, because the default depends on its outcome: class
      // 2 with hardware vertex processing, class 1 without. It also has to be settled before
      // SelectDepthFormat picks a row.
      if (EngineDepthPreference == -1) EngineDepthPreference = EngineUseHvs ? 2 : 1;
      if (behaviour == 0) behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
      D3DFORMAT depth;
      // A format with no matching depth format is dropped, and with it every mode that uses it.
      if (!SelectDepthFormat(ad, D3DDEVTYPE_HAL, f, &depth)) continue;
      usable.push_back(FormatChoice{f, behaviour, depth});
    }
    for (const D3DDISPLAYMODE& m : modes) {
      auto it = std::find_if(usable.begin(), usable.end(),
                             [&](const FormatChoice& c) { return c.format == m.Format; });
      if (it == usable.end()) continue;
      DisplayModeRecord r{};
      r.width = static_cast<int>(m.Width);
      r.height = static_cast<int>(m.Height);
      r.format = m.Format;
      r.behaviour = it->behaviour;
      r.depthFormat = it->depth;
      r.windowed = 0;
      r.aspect = AspectOf(r.width, r.height);
      r.is16Bit = Is16Bit(m.Format) ? 1 : 0;
      r.refresh = static_cast<unsigned char>(m.RefreshRate & 0xFF);
      d.modes.push_back(r);
    }
    if (!d.modes.empty()) a.deviceCount++;
    if (a.deviceCount > 0) AdapterCount++;
  }
  CurrentAdapter = 0;
  // Only an undecided flag (-1) is settled here, from the first listed adapter's description; the
  // text match is case-sensitive. With no adapter listed it stays -1.
  if (EngineHaze == -1 && AdapterCount > 0) {
    const char* description = Adapters[0].identifier.Description;
    EngineHaze = (std::strstr(description, "RADEON") != nullptr ||
                  std::strstr(description, "Parhelia") != nullptr)
                     ? 1
                     : 0;
  }
  EngineWidth = 800;
  EngineHeight = 600;
}

// The record lives in the static table, but its mode list is emptied by FreeAdapters, so pointers
// to single modes must not be kept across a new enumeration.
DeviceRecord* CurrentDeviceRecord() {
  if (CurrentAdapter < 0 || CurrentAdapter >= AdapterCount) return nullptr;
  AdapterRecord& a = Adapters[CurrentAdapter];
  if (a.currentDevice < 0 || a.currentDevice >= a.deviceCount) return nullptr;
  return &a.devices[a.currentDevice];
}

const char* ChosenAdapterDescription() {
  if (CurrentAdapter < 0 || CurrentAdapter >= AdapterCount) return "";
  return Adapters[CurrentAdapter].identifier.Description;
}
