/*
 * Gives the fuzz targets a private working folder and a sample track to run against. Entering the
 * folder changes the working directory of the process once, and the relative data paths depend on
 * it, so it must come before a file is written or loaded. One sample world is kept for the whole
 * process, while the other loader builds and frees a world on each call. A missing folder, file or
 * sample track aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/plug_ins.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "platform/files.h"
#include "world/world.h"

namespace {

const char* const kDataFolders[] = {
    "data",          "data\\misc",  "data\\wld",   "data\\settings", "data\\spr",  "data\\mpr",
    "data\\knw",     "data\\drv",   "data\\hmn",   "data\\abc",      "data\\pic",  "data\\layout",
    "data\\skins",   "data\\skins_x", "data\\language", "data\\raf", "data\\move", "data\\ogg",
    "data\\snd",     "data\\smx",
};

}  // namespace

void EnterFuzzFolder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  PlugInFloors();
  // Under $TMPDIR when it is set: a memory-backed folder there keeps the
  // rewrite of each input's file from waiting on the disk.
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so the name must be
  // a writable string.
  std::string folder = std::string(base && *base ? base : "/tmp") + "/droventa-fuzz-XXXXXX";
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) {
    std::perror("fuzz folder");
    std::abort();
  }
  for (const char* f : kDataFolders) CreateFolder(f);
}

void CopySampleFile(const char* path) {
  const char* folder = std::getenv("DROVENTA_FUZZ_DATA");
  if (!folder) {
    std::fprintf(stderr, "DROVENTA_FUZZ_DATA names no sample data folder\n");
    std::abort();
  }
  // The working folder has changed by now, so the variable should hold an absolute path. It names
  // the parent of "data": "/s" and "data\wld\HV.lgh" give "/s/data/wld/HV.lgh".
  const std::string from = std::string(folder) + "/" + NativePath(path);
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) {
    std::perror(from.c_str());
    std::abort();
  }
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  std::fclose(in);
  WriteFuzzFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void WriteFuzzFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = OpenFile(path, "wb");
  if (!f) {
    std::perror(path);
    std::abort();
  }
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

World* SampleWorld() {
  static World* world = nullptr;
  if (world) return world;
  EnterFuzzFolder();
  CopySampleFile("data\\wld\\HV1.wld");
  CopySampleFile("data\\wld\\HV.lgh");
  world = new World;
  if (world->Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0))
    for (int n = 0; n < 100000 && !world->loadFailed; ++n)
      if (world->LoadStep() == 1) return world;
  std::fprintf(stderr, "the sample track does not load\n");
  std::abort();
}

void EmptyGraphicsLibraries() {
  FreeAllMaterials(0);
  FreeAllTextures(0);
}

void LoadFuzzWorld() {
  World* w = new World;
  if (w->Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0)) {
    for (int n = 0; n < 100000 && !w->loadFailed; ++n)
      if (w->LoadStep() == 1) break;
  }
  // The world goes first, while the materials and textures its load took still exist; the
  // libraries are emptied after it.
  delete w;
  EmptyGraphicsLibraries();
}
