/*
 * Binds the head tracker's library at run time and forwards calls to it through a table of
 * function pointers. Library and Entries are set together at the end of a successful load and
 * cleared together on unload, so a non-null Library means the pointers in Entries can be called.
 * The start, stop and read calls rely on that one test and hand the library's own result back.
 */
#include "input/head_tracking.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "input/head_tracking.h"

char HeadTrackerLibrary[HEAD_TRACKER_PATH_MAX + 1] = "";
uint16_t HeadTrackerProfileId = 2307;

namespace {

// The library and its entry points; all null while none is loaded.
struct HeadTrackerEntries {
  HeadTrackerWindowFn registerWindow;
  HeadTrackerVoidFn unregisterWindow;
  HeadTrackerProfileFn registerProfile;
  HeadTrackerVersionFn queryVersion;
  HeadTrackerMaskFn requestData;
  HeadTrackerDataFn getData;
  HeadTrackerVoidFn startCursor;   // required, never called
  HeadTrackerVoidFn stopCursor;    // required, never called
  HeadTrackerVoidFn reCenter;      // required, never called
  HeadTrackerVoidFn startData;
  HeadTrackerVoidFn stopData;
};

void* Library = nullptr;
HeadTrackerEntries Entries = {};

template <typename Fn>
bool Find(void* library, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(FindHeadTrackerEntry(library, name));
  return *out != nullptr;
}

bool FindEntries(void* library, HeadTrackerEntries* e) {
  // &= does not short-circuit as && would: the lookups go on after a miss, so each field of e is
  // written, with null for a missing name.
  bool all = true;
  all &= Find(library, "HT_RegisterWindowHandle", &e->registerWindow);
  all &= Find(library, "HT_UnregisterWindowHandle", &e->unregisterWindow);
  all &= Find(library, "HT_RegisterProgramProfileID", &e->registerProfile);
  all &= Find(library, "HT_QueryVersion", &e->queryVersion);
  all &= Find(library, "HT_RequestData", &e->requestData);
  all &= Find(library, "HT_GetData", &e->getData);
  all &= Find(library, "HT_StartCursor", &e->startCursor);
  all &= Find(library, "HT_StopCursor", &e->stopCursor);
  all &= Find(library, "HT_ReCenter", &e->reCenter);
  all &= Find(library, "HT_StartDataTransmission", &e->startData);
  all &= Find(library, "HT_StopDataTransmission", &e->stopData);
  return all;
}

}  // namespace

int LoadHeadTracker() {
  if (Library) return 0;
  void* library = OpenHeadTrackerLibrary(HeadTrackerLibraryPath(HeadTrackerLibrary));
  if (!library) return 1;

  // Held in a local until the last step succeeds, so a failed load leaves Library null and the
  // next call starts afresh.
  HeadTrackerEntries e = {};
  if (!FindEntries(library, &e)) {
    CloseHeadTrackerLibrary(library);
    return 2;
  }
  if (e.registerWindow(MainWindow) != 0) {
    CloseHeadTrackerLibrary(library);
    return 2;
  }
  uint16_t version = 0;
  if (e.queryVersion(&version) != 0 || e.requestData(HEAD_FIELD_PITCH | HEAD_FIELD_YAW) != 0 ||
      e.registerProfile(HeadTrackerProfileId) != 0) {
    // The window was registered: take it back before the library goes.
    e.unregisterWindow();
    CloseHeadTrackerLibrary(library);
    return 2;
  }
  Library = library;
  Entries = e;
  return 0;
}

int UnloadHeadTracker() {
  if (!Library) return 0;
  // Must come before the close, since the pointer leads into the library's code.
  Entries.unregisterWindow();
  int result = CloseHeadTrackerLibrary(Library);
  // Cleared even when the close fails, so the old pointers are not called again.
  Library = nullptr;
  Entries = {};
  HeadTrackerState = 2;
  return result;
}

int StartHeadTracking() { return Library ? Entries.startData() : 1; }

int StopHeadTracking() { return Library ? Entries.stopData() : 1; }

int GetHeadTrackerData(HeadTrackerData* data) {
  if (!Library || !data) return 1;
  return Entries.getData(data);
}
