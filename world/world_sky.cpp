// The sky of the selected light scheme: its two materials, its horizon
// colour taken from the picture, and its environment picture.
#include <cstdio>

#include "base/binary_file.h"
#include "app/command_line.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/palette.h"
#include "world/world.h"

void World::LoadSky() {
  skyMaterial = skyMaterialAlt = nullptr;
  skyEnvTexture = nullptr;
  LightScheme* s = GetLightScheme();
  if (ProgramMode >= MODE_NOGFX || !s || !s->skyName[0]) return;
  char sky[17];
  std::snprintf(sky, sizeof sky, "%.16s", s->skyName);
  skyMaterial = GetMaterial(sky, 0, 0, 0, 0, nullptr);
  skyMaterialAlt = GetMaterial(sky, 0, 1, 0, 0, nullptr);
  if (skyMaterial && skyMaterial != DefaultMaterial && skyMaterial->texture)
    s->skyColour = skyMaterial->texture->averageColour;
  char env[24], path[48];
  std::snprintf(env, sizeof env, "%s_E", sky);
  std::snprintf(path, sizeof path, "data\\pic\\%s.raw", env);
  if (FileExists(path)) {
    skyEnvTexture = GetTexture(env, D3DFMT_R5G6B5);
  } else {
    AddMessagePair(TXT_3a_cantopen, env, &Palette[18]);
  }
}
