// The real controller backend: SDL joysticks and haptic devices.
//
// SDL numbers a joystick's axes without saying what they are; the first six
// are taken as X, Y, Z and the three rotations, the next two as the two
// sliders. Hats are turned into hundredths of a degree. A device keeps its
// id while the program runs: it is known by its GUID and its rank among the
// attached devices with the same GUID, so a wheel that is unplugged and
// plugged in again gets its old id back.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input_backend.h"
#include "platform/text_encoding.h"

namespace {

// Owns both SDL objects until CloseHandle. haptic stays null until Haptic() first opens it.
struct SdlHandle {
  SDL_Joystick* joystick;
  SDL_Haptic* haptic;  // opened on demand for force feedback
};

// Boxes the effect id because SDL can hand out id 0, which as a bare pointer would look like the
// null that CreateEffect returns on failure.
struct SdlEffect {
  int id;
};

// Steps of 45 degrees clockwise from up. Centred and impossible combinations, such as up with
// down, both fall to the default.
uint32_t HatToPov(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return INPUT_POV_CENTRED;
  }
}

// Level -10000..10000 to SDL's -32767..32767.
Sint16 ToSdlLevel(int32_t magnitude) {
  // Clamping first keeps the product within 32 bits (10000 * 32767 = 327670000) and the result
  // within Sint16. 5000 gives 16383, and -10000 gives -32767.
  return static_cast<Sint16>(std::clamp(magnitude, -10000, 10000) * 32767 / 10000);
}

void FillConstant(SDL_HapticEffect* e, const InputConstantForce& p) {
  // Zeroing leaves the delay, the attack and the fade at none. Gain is not part of the effect;
  // CreateEffect sets it on the device.
  std::memset(e, 0, sizeof *e);
  e->type = SDL_HAPTIC_CONSTANT;
  e->constant.direction.type = SDL_HAPTIC_CARTESIAN;
  e->constant.direction.dir[0] = p.direction[0];
  e->constant.direction.dir[1] = p.axisCount > 1 ? p.direction[1] : 0;
  // SDL counts in milliseconds: 1500000 us becomes 1500. The infinite value needs its own case, as
  // dividing it would give 4294967 ms, about 71 minutes.
  e->constant.length = p.durationUs == INPUT_INFINITE ? SDL_HAPTIC_INFINITY : p.durationUs / 1000;
  e->constant.button = 0;
  e->constant.level = ToSdlLevel(p.magnitude);
}

class SdlBackend : public InputBackend {
 public:
  int Open() override {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return INPUT_ERR_GENERIC;
    // Failing to start haptics is not an error: controllers still work, but without force. The
    // flag also lets Close quit only what was started.
    hapticOn_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    return INPUT_OK;
  }

  void Close() override {
    if (hapticOn_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    hapticOn_ = false;
  }

  int ListDevices(std::vector<InputDeviceInfo>* out) override {
    SDL_JoystickUpdate();
    out->clear();
    int n = SDL_NumJoysticks();
    if (n < 0) return INPUT_ERR_GENERIC;
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      // Ranks depend on scanning from index 0 with an empty list: two identical wheels become rank
      // 0 and rank 1 of one GUID.
      std::string key = KeyOf(i, &seen);
      InputDeviceInfo info{};
      info.id = IdFor(key);
      std::string name = Utf8ToCp1252(SDL_JoystickNameForIndex(i) ? SDL_JoystickNameForIndex(i) : "");
      std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
      info.forceFeedback = HasConstantForce(i);
      out->push_back(info);
    }
    return INPUT_OK;
  }

  void* OpenHandle(int32_t id, InputDeviceShape* shape) override {
    // SDL indices shift as devices come and go, so the index is looked up afresh from the id at
    // each open.
    int index = IndexOf(id);
    if (index < 0) return nullptr;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) return nullptr;
    std::memset(shape, 0, sizeof *shape);
    int axes = std::max(0, SDL_JoystickNumAxes(j));
    for (int k = 0; k < 6; ++k) shape->axisPresent[k] = k < axes;
    // Axes past the sixth become sliders: 8 axes give 2, 7 give 1, and 4 give -2, clamped to 0.
    shape->sliderCount = std::clamp(axes - 6, 0, 2);
    shape->povCount = std::clamp(SDL_JoystickNumHats(j), 0, 4);
    shape->buttonCount = std::clamp(SDL_JoystickNumButtons(j), 0, 32);
    shape->forceAxes = 0;
    if (hapticOn_ && SDL_JoystickIsHaptic(j) == SDL_TRUE) {
      // Opened here only to query its abilities, then closed; Haptic() opens it again when force
      // feedback is first used.
      SDL_Haptic* h = SDL_HapticOpenFromJoystick(j);
      if (h) {
        if (SDL_HapticQuery(h) & SDL_HAPTIC_CONSTANT) shape->forceAxes = std::clamp(SDL_HapticNumAxes(h), 1, 2);
        SDL_HapticClose(h);
      }
    }
    shape->deadZone = 0;  // SDL hands readings over untouched
    return new SdlHandle{j, nullptr};
  }

  void CloseHandle(void* handle) override {
    SdlHandle* h = static_cast<SdlHandle*>(handle);
    // The haptic device was opened from the joystick, so it is closed first.
    if (h->haptic) SDL_HapticClose(h->haptic);
    SDL_JoystickClose(h->joystick);
    delete h;
  }

  bool Attached(void* handle) override {
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(static_cast<SdlHandle*>(handle)->joystick) == SDL_TRUE;
  }

  bool Read(void* handle, InputRawState* raw) override {
    SDL_Joystick* j = static_cast<SdlHandle*>(handle)->joystick;
    SDL_JoystickUpdate();
    if (SDL_JoystickGetAttached(j) != SDL_TRUE) return false;
    // Axes and buttons the device lacks must read 0. Hats need the explicit centred value below,
    // because 0 means up.
    std::memset(raw, 0, sizeof *raw);
    // SDL returns -1 on error; min keeps it and the loop then runs zero times. Entries 6 and 7 are
    // the sliders.
    int axes = std::min(SDL_JoystickNumAxes(j), 8);
    for (int k = 0; k < axes; ++k) raw->axis[k] = SDL_JoystickGetAxis(j, k);
    int hats = std::min(SDL_JoystickNumHats(j), 4);
    for (int i = 0; i < 4; ++i) raw->pov[i] = i < hats ? HatToPov(SDL_JoystickGetHat(j, i)) : INPUT_POV_CENTRED;
    int buttons = std::min(SDL_JoystickNumButtons(j), 32);
    for (int i = 0; i < buttons; ++i) raw->buttons[i] = SDL_JoystickGetButton(j, i) ? 1 : 0;
    return true;
  }

  int SetAutoCentre(void* handle, int32_t on) override {
    SDL_Haptic* h = Haptic(handle);
    if (!h) return INPUT_ERR_UNSUPPORTED;
    if (!(SDL_HapticQuery(h) & SDL_HAPTIC_AUTOCENTER)) return INPUT_OK;  // has none to turn off
    // SDL takes a strength of 0 to 100, so on means full strength.
    return SDL_HapticSetAutocenter(h, on ? 100 : 0) == 0 ? INPUT_OK : INPUT_ERR_GENERIC;
  }

  void* CreateEffect(void* handle, const InputConstantForce& params) override {
    SDL_Haptic* h = Haptic(handle);
    if (!h || !(SDL_HapticQuery(h) & SDL_HAPTIC_CONSTANT)) return nullptr;
    // Scales 0..10000 to SDL's 0..100, so 5050 gives 50. The gain belongs to the whole device and
    // is not sent again by UpdateEffect.
    if (SDL_HapticQuery(h) & SDL_HAPTIC_GAIN) SDL_HapticSetGain(h, std::clamp(params.gain, 0, 10000) / 100);
    SDL_HapticEffect e;
    FillConstant(&e, params);
    int id = SDL_HapticNewEffect(h, &e);
    if (id < 0) return nullptr;
    return new SdlEffect{id};
  }

  int UpdateEffect(void* handle, void* effect, const InputConstantForce& params, int start) override {
    SDL_Haptic* h = Haptic(handle);
    if (!h) return INPUT_ERR_INPUT_LOST;
    SDL_HapticEffect e;
    FillConstant(&e, params);
    int id = static_cast<SdlEffect*>(effect)->id;
    if (SDL_HapticUpdateEffect(h, id, &e) != 0) return INPUT_ERR_GENERIC;
    // Without start, only the parameters change; a stopped effect stays stopped.
    if (start && SDL_HapticRunEffect(h, id, SDL_HAPTIC_INFINITY) != 0) return INPUT_ERR_GENERIC;
    return INPUT_OK;
  }

  int StartEffect(void* handle, void* effect) override {
    SDL_Haptic* h = Haptic(handle);
    if (!h) return INPUT_ERR_INPUT_LOST;
    return SDL_HapticRunEffect(h, static_cast<SdlEffect*>(effect)->id, SDL_HAPTIC_INFINITY) == 0 ? INPUT_OK
                                                                                               : INPUT_ERR_GENERIC;
  }

  // Reads the haptic pointer directly instead of calling Haptic(), so a release never opens the
  // device. It must run before CloseHandle, which frees the handle.
  void ReleaseEffect(void* handle, void* effect) override {
    SdlEffect* e = static_cast<SdlEffect*>(effect);
    SDL_Haptic* h = static_cast<SdlHandle*>(handle)->haptic;
    if (h) SDL_HapticDestroyEffect(h, e->id);
    delete e;
  }

 private:
  // "GUID#rank": the rank counts earlier attached devices with that GUID.
  static std::string KeyOf(int index, std::vector<std::string>* seen) {
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    int rank = static_cast<int>(std::count(seen->begin(), seen->end(), std::string(guid)));
    // Recorded after counting, so a device does not count itself and the first of its GUID gets
    // rank 0.
    seen->push_back(guid);
    return std::string(guid) + "#" + std::to_string(rank);
  }

  // Keys are only appended, never removed, so a returning device finds its old position and an id
  // is not passed on to another key.
  int32_t IdFor(const std::string& key) {
    auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it != keys_.end()) return static_cast<int32_t>(it - keys_.begin());
    keys_.push_back(key);
    return static_cast<int32_t>(keys_.size() - 1);
  }

  // Rebuilds the ranks in the same order as ListDevices, or the keys would not match. Gives -1 for
  // an id never listed or a device not attached now.
  int IndexOf(int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(keys_.size())) return -1;
    std::vector<std::string> seen;
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
      if (KeyOf(i, &seen) == keys_[id]) return i;
    return -1;
  }

  // The abilities can be queried only on an opened device. SDL counts opens of the same joystick,
  // so closing here leaves a handle from OpenHandle usable.
  bool HasConstantForce(int index) {
    if (!hapticOn_) return false;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) return false;
    bool yes = false;
    if (SDL_JoystickIsHaptic(j) == SDL_TRUE) {
      SDL_Haptic* h = SDL_HapticOpenFromJoystick(j);
      if (h) {
        yes = (SDL_HapticQuery(h) & SDL_HAPTIC_CONSTANT) != 0;
        SDL_HapticClose(h);
      }
    }
    SDL_JoystickClose(j);
    return yes;
  }

  // Opens the haptic device on first use and keeps it in the handle. Callers must check for null;
  // a failed open is tried again on the next call.
  SDL_Haptic* Haptic(void* handle) {
    SdlHandle* h = static_cast<SdlHandle*>(handle);
    if (!h->haptic && hapticOn_ && SDL_JoystickIsHaptic(h->joystick) == SDL_TRUE)
      h->haptic = SDL_HapticOpenFromJoystick(h->joystick);
    return h->haptic;
  }

  bool hapticOn_ = false;
  // Close leaves this list alone, so ids also survive closing and reopening the input system.
  std::vector<std::string> keys_;  // index = device id
};

}  // namespace

InputBackend* SdlInputBackend() {
  static SdlBackend backend;
  return &backend;
}
