/*
 * Locates, loads and closes a shared library through the system's dynamic loader. The handle from
 * OpenHeadTrackerLibrary serves the lookups until CloseHeadTrackerLibrary; entry points found
 * through it must not be called once the library is unloaded.
 */
#include "platform/headtracker.h"

#include <dlfcn.h>

#include <cstdlib>

std::string HeadTrackerLibraryPath(const char* setting) {
  if (setting && setting[0]) return setting;
  const char* env = std::getenv("DROVENTA_HEAD_TRACKER");
  return env ? env : "";
}

void* OpenHeadTrackerLibrary(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.size() > static_cast<size_t>(HEAD_TRACKER_PATH_MAX)) return nullptr;
  // RTLD_LOCAL: its symbols serve only this handle.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindHeadTrackerEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

int CloseHeadTrackerLibrary(void* library) {
  if (!library) return 0;
  return dlclose(library) == 0 ? 1 : 0;
}
