// The fake controller backend of tests.
#include "platform/input_fake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/input_backend.h"

namespace {

// Its id is its index in Fakes. Unplugging changes only attached, so raw and force carry over when
// the device is plugged in again.
struct FakeDevice {
  FakeDeviceLayout layout;
  bool attached = true;
  InputRawState raw{};
  FakeForceRecord force{};
  // Rises in OpenHandle and falls in CloseHandle, so a stale handle still counts until it is
  // closed.
  int32_t handles = 0;
};

// Names the device by id, not by pointer, because adding a device can reallocate Fakes and move
// its elements.
struct FakeHandle {
  int32_t id;
  bool stale;  // the device was unplugged since this handle opened
};

// Entries are not erased singly, since that would shift the ids of later devices; UseFakeInput
// empties the whole list.
std::vector<FakeDevice> Fakes;
// Lets SetFakeAttached reach the open handles of a device. OpenHandle allocates the entries;
// CloseHandle removes and deletes them.
std::vector<FakeHandle*> Handles;

// Gives null for an id out of range. The pointer holds only until Fakes next grows or is cleared.
FakeDevice* Find(int32_t id) {
  return id >= 0 && id < static_cast<int32_t>(Fakes.size()) ? &Fakes[id] : nullptr;
}

class FakeBackend : public InputBackend {
 public:
  int Open() override { return INPUT_OK; }
  void Close() override {}

  int ListDevices(std::vector<InputDeviceInfo>* out) override {
    out->clear();
    for (size_t i = 0; i < Fakes.size(); ++i) {
      // Skipped devices keep their index, so listed ids can have gaps: with device 1 of three
      // unplugged, 0 and 2 are reported.
      if (!Fakes[i].attached) continue;
      InputDeviceInfo info{};
      info.id = static_cast<int32_t>(i);
      std::snprintf(info.name, sizeof info.name, "%s", Fakes[i].layout.name.c_str());
      info.forceFeedback = Fakes[i].layout.forceAxes > 0;
      out->push_back(info);
    }
    return INPUT_OK;
  }

  void* OpenHandle(int32_t id, InputDeviceShape* shape) override {
    FakeDevice* d = Find(id);
    if (!d || !d->attached || d->layout.failOpen) return nullptr;
    std::memset(shape, 0, sizeof *shape);
    for (int k = 0; k < 6; ++k) shape->axisPresent[k] = k < d->layout.axes;
    shape->sliderCount = d->layout.sliders;
    shape->povCount = d->layout.povs;
    shape->buttonCount = d->layout.buttons;
    shape->forceAxes = d->layout.forceAxes;
    shape->deadZone = d->layout.deadZone;
    ++d->handles;
    FakeHandle* h = new FakeHandle{id, false};
    Handles.push_back(h);
    return h;
  }

  void CloseHandle(void* handle) override {
    FakeHandle* h = static_cast<FakeHandle*>(handle);
    if (FakeDevice* d = Find(h->id)) --d->handles;
    Handles.erase(std::remove(Handles.begin(), Handles.end(), h), Handles.end());
    delete h;
  }

  // A stale handle stays dead after the device is plugged in again; reading resumes only through a
  // new OpenHandle.
  bool Attached(void* handle) override {
    FakeHandle* h = static_cast<FakeHandle*>(handle);
    return !h->stale && Find(h->id) && Find(h->id)->attached;
  }

  bool Read(void* handle, InputRawState* raw) override {
    if (!Attached(handle)) return false;
    *raw = Find(static_cast<FakeHandle*>(handle)->id)->raw;
    return true;
  }

  int SetAutoCentre(void* handle, int32_t on) override {
    FakeDevice* d = Find(static_cast<FakeHandle*>(handle)->id);
    if (!d->layout.forceAxes) return INPUT_ERR_UNSUPPORTED;
    d->force.autoCentre = on;
    return INPUT_OK;
  }

  // The returned pointer serves as a non-null token: the other effect methods ignore it and find
  // the device through the handle.
  void* CreateEffect(void* handle, const InputConstantForce& params) override {
    FakeDevice* d = Find(static_cast<FakeHandle*>(handle)->id);
    ++d->force.effects;
    ++d->force.created;
    d->force.params = params;
    return d;
  }

  int UpdateEffect(void* handle, void*, const InputConstantForce& params, int start) override {
    if (!Attached(handle)) return INPUT_ERR_INPUT_LOST;
    FakeDevice* d = Find(static_cast<FakeHandle*>(handle)->id);
    d->force.params = params;
    ++d->force.updates;
    d->force.lastStart = start;
    if (start) ++d->force.starts;
    return INPUT_OK;
  }

  int StartEffect(void* handle, void*) override {
    if (!Attached(handle)) return INPUT_ERR_INPUT_LOST;
    ++Find(static_cast<FakeHandle*>(handle)->id)->force.starts;
    return INPUT_OK;
  }

  // Does not ask for an attached device, so effects on an unplugged one are still counted down.
  void ReleaseEffect(void* handle, void*) override { --Find(static_cast<FakeHandle*>(handle)->id)->force.effects; }
};

}  // namespace

InputBackend* FakeInputBackend() {
  static FakeBackend backend;
  return &backend;
}

// The switch comes before the clear: ReleaseEffect uses the result of Find unchecked, so a release
// during the switch must still find its device.
void UseFakeInput(bool on) {
  SelectInputBackend(on ? FakeInputBackend() : SdlInputBackend());
  Fakes.clear();
}

int32_t AddFakeDevice(const FakeDeviceLayout& layout) {
  FakeDevice d;
  d.layout = layout;
  // The clamps keep the counts within the fixed arrays of InputDeviceShape and InputRawState; 40
  // buttons become 32.
  d.layout.axes = std::clamp(layout.axes, 0, 6);
  d.layout.sliders = std::clamp(layout.sliders, 0, 2);
  d.layout.povs = std::clamp(layout.povs, 0, 4);
  d.layout.buttons = std::clamp(layout.buttons, 0, 32);
  d.layout.forceAxes = std::clamp(layout.forceAxes, 0, 2);
  // A zeroed hat would read as pointing up, which is 0 hundredths of a degree.
  for (uint32_t& p : d.raw.pov) p = INPUT_POV_CENTRED;
  d.force.autoCentre = -1;
  Fakes.push_back(d);
  return static_cast<int32_t>(Fakes.size() - 1);
}

void SetFakeAttached(int32_t id, bool attached) {
  FakeDevice* d = Find(id);
  if (!d) return;
  // Handles go stale only on the change from attached to unplugged; plugging in again does not
  // revive them.
  if (d->attached && !attached)
    for (FakeHandle* h : Handles)
      if (h->id == id) h->stale = true;
  d->attached = attached;
}

void SetFakeAxis(int32_t id, int axis, int32_t raw) {
  if (FakeDevice* d = Find(id); d && axis >= 0 && axis < 8) d->raw.axis[axis] = raw;
}

void SetFakePov(int32_t id, int pov, uint32_t hundredths) {
  if (FakeDevice* d = Find(id); d && pov >= 0 && pov < 4) d->raw.pov[pov] = hundredths;
}

void SetFakeButton(int32_t id, int button, bool down) {
  if (FakeDevice* d = Find(id); d && button >= 0 && button < 32) d->raw.buttons[button] = down ? 1 : 0;
}

// Returns a copy. An unknown id gives an all-zero record, whose autoCentre is 0 rather than the -1
// of a device never set.
FakeForceRecord FakeForce(int32_t id) {
  FakeDevice* d = Find(id);
  return d ? d->force : FakeForceRecord{};
}

int32_t FakeOpenHandles(int32_t id) {
  FakeDevice* d = Find(id);
  return d ? d->handles : 0;
}
