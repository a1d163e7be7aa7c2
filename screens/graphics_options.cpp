// The graphics options page: levels of detail, mip bias, shadows, the
// simplified drawing of wheels, trees, flags and rubber, the texture
// options, and the graphics card choices of "card_cfg.txt" (hardware vertex
// shading, Z-buffer depth, simple cars and track, haze). Choices the 3D
// device cannot follow are lowered again and a message says so; the vertex
// shading and Z-buffer choices take effect at the next start. Closing the
// page saves the settings.
#include <cstdio>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "gfx/device_caps.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "app/main_window.h"
#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "gfx/projected_shadow.h"
#include "screens/option_page_frame.h"
#include "world/world.h"

namespace {

constexpr int LABEL_SIZE = 64;
constexpr int DEPTH_CHOICES = 4;
constexpr int GREY = 8, LIGHT_YELLOW = 11, LIGHT_GREY = 18;
constexpr float FIRST_ROW_Y = -0.65f;

struct GraphicsOptions {
  Screen head;
  char hvsLabel[LABEL_SIZE];      // "Hardware Vertex Shading (On) :"
  char zBufferLabel[LABEL_SIZE];  // "Z-Buffer Depth (24) :"
};

const char* const* const offOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};
const char* const* const shadowTexts[] = {&TXT_3a_smalloff, &TXT_3a_optlores, &TXT_3a_opthires};
const char* const* const offMirrorAllTexts[] = {&TXT_3a_smalloff, &TXT_3a_optmirro, &TXT_3a_smallall};
const char* const* const offSceneryAllTexts[] = {&TXT_3a_smalloff, &TXT_3e_optscene, &TXT_3a_smallall};
const char* const* const hvsTexts[] = {&TXT_3a_capitlof, &TXT_3a_capitlon};

// The Z-buffer depths of "ZBD Select" 0 to 3, bits, and their button texts.
constexpr int DepthBits[DEPTH_CHOICES] = {15, 16, 24, 32};
const char* const depthNames[DEPTH_CHOICES] = {"15", "16", "24", "32"};
const char* const* const depthTexts[DEPTH_CHOICES] = {&depthNames[0], &depthNames[1], &depthNames[2],
                                                      &depthNames[3]};

// Row n (1 the first) of the page.
float RowY(int row) { return FIRST_ROW_Y + static_cast<float>(row - 1) * CurrentRowLayout->rowHeight; }

// The depth of the device's Z-buffer in bits; 0 for none or an unknown format.
int DepthInUse() {
  switch (PresentParams.AutoDepthStencilFormat) {
    case D3DFMT_D32: return 32;
    case D3DFMT_D15S1: return 15;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: return 24;
    case D3DFMT_D16: return 16;
    default: return 0;
  }
}

// Every mesh, material and texture goes and is built again, the textures
// at their new size.
void ReloadGraphics() {
  if (EngineState != 2) return;
  FreeGraphicsResources(1);
  RebuildAllGraphics();
}

void ApplyUserLod(Screen*, int32_t, intptr_t) { LodScale = 1.0f / CfgUserLOD; }

void CheckShadowMode(Screen* screen, int32_t, intptr_t) {
  int chosen = CfgShadowMode;
  ApplyDeviceCaps();
  if (CfgShadowMode < chosen) ShowMessage(screen, TXT_3a_crdnoshd);
  ShadowTextureSize = CfgShadowMode == 1 ? 32 : 64;
}

void CheckDoubleTextures(Screen* screen, int32_t, intptr_t) {
  int chosen = CfgUse2XTex;
  ApplyDeviceCaps();
  if (CfgUse2XTex == chosen) {
    ReloadGraphics();
  } else {
    ShowMessage(screen, TXT_3a_crdno2xm);
  }
}

void CheckMultiTexturing(Screen* screen, int32_t, intptr_t) {
  int chosen = CfgUseMultiTex;
  ApplyDeviceCaps();
  if (CfgUseMultiTex < chosen) ShowMessage(screen, TXT_3a_crdnomtx);
}

void ApplyHalfTextures(Screen*, int32_t, intptr_t) { ReloadGraphics(); }

void ChangeVertexShading(Screen* screen, int32_t, intptr_t) {
  if (CfgUseHvs != EngineUseHvs) ShowMessage(screen, TXT_3e_rszovhvs);
}

void ChangeDepth(Screen* screen, int32_t, intptr_t) {
  if (CfgZbdSelect >= 0 && CfgZbdSelect < DEPTH_CHOICES && DepthBits[CfgZbdSelect] != DepthInUse())
    ShowMessage(screen, TXT_3e_rszovzbd);
}

// The combined meshes of a loaded world are made again under the new
// choice; "all" draws the track without them. A world still loading builds
// its meshes under the new choice anyway.
void RebuildTrack(Screen*, int32_t, intptr_t) {
  if (!CurrentWorld || CurrentWorld->IsLoading()) return;
  CurrentWorld->FreeWorldMeshes();
  if (CfgSimpleTrack != 2) CurrentWorld->StartRebuild(0);
}

void ApplyHaze(Screen*, int32_t, intptr_t) {
  EngineHaze = CfgUseHaze;
  ResetDevice();
}

// A row of choice buttons across the value column, as AddChoiceRow lays
// them out; a choice the device cannot use is grey and has no owner, so it
// cannot be clicked.
void AddCardChoiceRow(Screen* screen, const char* label, float y, int* value, int count,
                      const char* const* const* texts, const bool* usable, ButtonCallback change) {
  const RowLayout& l = *CurrentRowLayout;
  AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, 0, label, 0, 0, BUTTON_LABEL, &Palette[LIGHT_GREY],
            nullptr);
  float width = (l.valueX1 - l.valueX0) / static_cast<float>(count);
  for (int i = 0; i < count; i++) {
    float x0 = l.valueX0 + width * static_cast<float>(i);
    float x1 = i == count - 1 ? l.valueX1 : x0 + width;
    bool chosen = *value == i;
    const Colour* colour = &Palette[!usable[i] ? GREY : chosen ? LIGHT_YELLOW : LIGHT_GREY];
    AddButton(usable[i] ? screen : nullptr, x0, y, x1, y + l.rowHeight, value, texts[i], i,
              chosen ? ButtonWord() : ButtonWord(change), BUTTON_CHOICE, colour, ChoiceStep);
  }
}

void AddDetailRows(Screen* s) {
  AddSliderRow(s, TXT_3a_usrldval, RowY(1), &CfgUserLOD, 0.25f, 1.0f, nullptr, ApplyUserLod);
  AddSliderRow(s, TXT_3a_dstldval, RowY(2), &CfgSmokeLOD, 0.25f, 1.0f, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_mirldval, RowY(3), &CfgMirrorLOD, 0.1f, 0.3f, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_widthlod, RowY(4), &CfgWidthAffectsLOD, 2, offOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3e_tracklod, RowY(5), &CfgUseTrackLOD, 2, offOnTexts, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_mbiasval, RowY(6), &CfgBiasMip, -4.0f, 0.0f, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_shtypopt, RowY(7), &CfgShadowMode, 3, shadowTexts, CheckShadowMode, nullptr);
  AddChoiceRow(s, TXT_3a_smplwopt, RowY(8), &CfgLowResWheels, 3, offMirrorAllTexts, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_notreopt, RowY(9), &CfgNoTrees, 3, offMirrorAllTexts, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_noflgopt, RowY(10), &CfgNoFlags, 3, offMirrorAllTexts, nullptr, nullptr);
  AddChoiceRow(s, TXT_3g_norbropt, RowY(11), &CfgNoRubber, 3, offMirrorAllTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_hlwhlopt, RowY(12), &CfgUseSpecular, 2, offOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_enditopt, RowY(13), &CfgEnableDither, 2, offOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_enmipopt, RowY(14), &CfgEnableMipFilter, 2, offOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_use2xopt, RowY(15), &CfgUse2XTex, 2, offOnTexts, CheckDoubleTextures, nullptr);
  AddCycleRow(s, TXT_3a_usemtopt, RowY(16), &CfgUseMultiTex, 2, offOnTexts, CheckMultiTexturing, nullptr);
  AddCycleRow(s, TXT_3a_hlftexrs, RowY(17), &CfgHalfTexRes, 2, offOnTexts, ApplyHalfTextures, nullptr);
}

void AddCardRows(GraphicsOptions* page) {
  Screen* s = &page->head;
  const RowLayout& l = *CurrentRowLayout;
  float y = RowY(19);
  AddButton(nullptr, l.labelX0, y, l.valueX1, y + l.rowHeight, 0, ChosenAdapterDescription(), 0, 0, BUTTON_LABEL,
            &Palette[LIGHT_YELLOW], nullptr);

  std::snprintf(page->hvsLabel, LABEL_SIZE, TXT_3e_hvsopt_s, EngineUseHvs ? TXT_3a_capitlon : TXT_3a_capitlof);
  const bool hvsUsable[2] = {true, HardwareShaders != 0};
  AddCardChoiceRow(s, page->hvsLabel, RowY(20), &CfgUseHvs, 2, hvsTexts, hvsUsable, ChangeVertexShading);

  std::snprintf(page->zBufferLabel, LABEL_SIZE, TXT_3e_zbdopt_d, DepthInUse());
  bool depthUsable[DEPTH_CHOICES];
  for (int i = 0; i < DEPTH_CHOICES; i++) depthUsable[i] = DepthClassFlags[i] != 0;
  AddCardChoiceRow(s, page->zBufferLabel, RowY(21), &CfgZbdSelect, DEPTH_CHOICES, depthTexts, depthUsable,
                   ChangeDepth);

  // Simple cars and track stay in the warning colour while they are on
  // under hardware vertex shading.
  AddChoiceRow(s, TXT_3a_smplcopt, RowY(22), &CfgSimpleCars, 3, offMirrorAllTexts, nullptr, nullptr,
               EngineUseHvs && CfgSimpleCars != 0);
  AddChoiceRow(s, TXT_3a_smpltopt, RowY(23), &CfgSimpleTrack, 3, offSceneryAllTexts, RebuildTrack, nullptr,
               EngineUseHvs && CfgSimpleTrack != 0);
  AddCycleRow(s, TXT_3e_hazetext, RowY(24), &CfgUseHaze, 2, offOnTexts, ApplyHaze, nullptr);
}

void AddRows(GraphicsOptions* page) {
  BeginRows(TXT_3a_tit_grfx, 4, 0.2f);
  AddDetailRows(&page->head);
  AddCardRows(page);
}

Screen* UpdateGraphicsOptions(Screen* screen) { return UpdateOptionPage<GraphicsOptions>(screen, AddRows); }

}  // namespace

Screen* CreateGraphicsOptions(Screen* parent) {
  return CreateOptionPage<GraphicsOptions>(parent, UpdateGraphicsOptions);
}
