#include "world/ai_names.h"

#include <cstdio>

#include "app/binary_file.h"

char AiNames[AI_NAME_COUNT][AI_NAME_SIZE];

void LoadAiNames(const char* path) {
  for (int i = 0; i < AI_NAME_COUNT; ++i) std::snprintf(AiNames[i], AI_NAME_SIZE, "AI %d", i + 1);
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVAINM", &extra, &version, 246);
  if (!f.file) return;
  int count = version < 241 ? 8 : AI_NAME_COUNT;
  for (int i = 0; i < count; ++i) {
    ReadBytes(&f, AiNames[i], AI_NAME_SIZE);
    AiNames[i][AI_NAME_SIZE - 1] = 0;
  }
  CloseBinaryFile(&f);
}
