/*
 * Draws the marked groups of a mesh in several passes over the same pixels. BeginDraw sets the
 * world matrix and the light, and a base pass draws each part with as many shadows as its texture
 * stages can take. RenderWithShadows notes in passData which casters are left and which extra pass
 * a part needs; multiply passes then darken the target for the remaining casters, and an additive
 * pass puts more light on top. These later passes test for equal depth and so rely on the depth
 * left by the base pass. Both draws end by clearing the marks.
 */
#include "gfx/engine/mesh_passes.h"

#include <bit>

#include "base/config.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/texture_stages.h"
#include "gfx/engine/vertex_shader.h"

LightSetup* MeshLightSetup = nullptr;

namespace {

bool Haze() { return EngineHaze == 1; }

// The case of 32 or more is split off because shifting a 32-bit value by 32 is undefined. Three
// active casters give the mask 7.
uint32_t ActiveCasters() {
  if (ActiveCasterCount >= 32) return 0xFFFFFFFFu;
  if (ActiveCasterCount <= 0) return 0;
  return (1u << ActiveCasterCount) - 1u;
}

int Lowest(uint32_t mask) { return mask == 0 ? NO_CASTER : std::countr_zero(mask); }

// NO_CASTER gives no bit, so clearing the bit of an absent caster leaves a mask as it is.
uint32_t Bit(int caster) { return caster < NO_CASTER ? 1u << caster : 0u; }

// The material becomes current: its texture on stage 0 with its alpha
// test, or stage 0 unbound and the alpha test off.
void MakeCurrent(Material* m) {
  CurrentMaterial = m;
  if (m != nullptr && m->texture != nullptr) {
    m->texture->Bind(0);
  } else {
    BindTexture(0, nullptr);
    SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
  }
}

void Stage(int stage, DWORD op, DWORD arg1, DWORD arg2) {
  SetTextureStageStateCached(stage, D3DTSS_COLOROP, op);
  SetTextureStageStateCached(stage, D3DTSS_COLORARG1, arg1);
  SetTextureStageStateCached(stage, D3DTSS_COLORARG2, arg2);
}

void AlphaFrom(int stage, DWORD arg) {
  SetTextureStageStateCached(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  SetTextureStageStateCached(stage, D3DTSS_ALPHAARG1, arg);
}

// Stage 1 multiplies the current colour by its texture, alpha from current.
void ModulateStage1() {
  Stage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
  AlphaFrom(1, D3DTA_CURRENT);
}

bool Textured(const Material* m) { return m != nullptr && m->texture != nullptr; }

// Draws a group of a part from slot 0 with the current material.
void DrawGroup(MeshPart* part, int group, int slot = 0) {
  if (part->GroupEmpty(group) || part->vertexBuffers[slot] == nullptr || part->indexBuffer == nullptr) {
    return;
  }
  const MeshGroupRange& r = part->groups[static_cast<size_t>(group)];
  SetVertexSource(part->vertexBuffers[slot]);
  SetIndexSource(part->indexBuffer, 0);
  // MakeCurrent stores null for a part without a material, and the default material then stands
  // in.
  Material* m = CurrentMaterial != nullptr ? CurrentMaterial : DefaultMaterial;
  if (m == nullptr) return;
  m->Draw(D3DPT_TRIANGLELIST, static_cast<unsigned>(r.firstVertex),
          static_cast<unsigned>(r.endVertex - r.firstVertex), static_cast<unsigned>(r.firstIndex),
          static_cast<unsigned>((r.endIndex - r.firstIndex) / 3));
}

// The reflection-map constants of the current world.
void ReflectionMapConstants() {
  Matrix4 wv, wvInverse;
  MatrixMultiply(&WorldMatrix, &wv, &ViewMatrix);
  InvertMatrix(&wvInverse, &wv);
  // The last row of the inverse is where the view-space origin lands in object space, which is the
  // eye.
  SetShaderConstant(30, wvInverse.m[3][0], wvInverse.m[3][1], wvInverse.m[3][2], 1.0f);
  Matrix4 r;
  SetIdentityMatrix(&r);
  // A direction (x, y, z) gives u = 0.5 (SU x + SV y) + 0.5 and v = 0.5 (SU y - SV x) + 0.5, while
  // z drops out. With SU 1 and SV 0, (1, 0, 0) maps to (1, 0.5) and (0, -1, 0) to (0.5, 0).
  r.m[0][0] = r.m[1][1] = 0.5f * EnvMapSU;
  r.m[0][1] = -0.5f * EnvMapSV;
  r.m[1][0] = 0.5f * EnvMapSV;
  r.m[2][2] = 0.0f;
  r.m[3][0] = 0.5f;
  r.m[3][1] = 0.5f;
  r.m[3][2] = 0.0f;
  Matrix4 rotation = WorldMatrix, m;
  // Directions must turn with the object but not move with it, so the translation is removed.
  rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
  MatrixMultiply(&rotation, &m, &r);
  SetShaderConstantMatrix(31, &m);
  SetShaderConstant(35, 1.0f, 1.0f, EnvMapDepth, 1.0f);
}

// Null when the light is not an EnvLightSetup, has no atlas or has an index out of range. The
// chosen index is an output of the light's Apply, so BeginDraw has to come first.
Texture* AtlasTexture() {
  auto* env = dynamic_cast<EnvLightSetup*>(MeshLightSetup);
  if (env == nullptr || env->atlas == nullptr || env->atlas->textures == nullptr) return nullptr;
  if (env->chosenTexture < 0 || env->chosenTexture >= env->atlas->textureCount) return nullptr;
  return env->atlas->textures[env->chosenTexture];
}

// Sets the same inverted limits as Finish, so that the next mark moves both to its own group.
void ClearMarks(std::vector<uint32_t>& bits, int* first, int* last, int groups) {
  std::fill(bits.begin(), bits.end(), 0u);
  *first = groups;
  *last = 0;
}

void RestoreBlend() {
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, FALSE);
  SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  if (Haze()) SetFogColourMode(1);
}

// Adds the drawn colour to what is there: 0.3 in the target plus 0.4 drawn gives 0.7. The equal
// depth test limits this to the surfaces the base pass left visible, so hidden ones add nothing.
void AdditiveEqual() {
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_ONE);
  SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_ONE);
  SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_EQUAL);
  if (Haze()) SetFogColourMode(3);
}

// Start of both draws.
void BeginDraw(Mesh* mesh, const Matrix4* world, LightSetup* light) {
  // The world matrix goes first because Apply sends constants computed from it.
  SetWorldMatrix(world);
  if (world != nullptr) mesh->lastWorld = *world;
  else SetIdentityMatrix(&mesh->lastWorld);
  MeshLightSetup = light != nullptr ? light : &DefaultLightSetup;
  MeshLightSetup->Apply();
}

}  // namespace

// Projects a caster's shadow texture onto the mesh: object positions go through the world matrix
// and then the caster's texture matrix. The product goes to c80 for stage 0 and to c84 for stage
// 1.
void SetupShadowStage(int stage, int caster) {
  BindTexture(stage, GetCasterTexture(caster));
  Matrix4 m;
  const Matrix4* projection = caster >= 0 && caster < kShadowCasters ? &ShadowCasters[caster].textureMatrix
                                                                      : &WorldMatrix;
  MatrixMultiply(&WorldMatrix, &m, projection);
  SetShaderConstantMatrix(stage == 0 ? 80 : 84, &m);
  DWORD mode = (DeviceCaps.TextureAddressCaps & D3DPTADDRESSCAPS_BORDER) ? D3DTADDRESS_BORDER
                                                                        : D3DTADDRESS_CLAMP;
  SetTextureStageStateCached(stage, D3DTSS_ADDRESSU, mode);
  SetTextureStageStateCached(stage, D3DTSS_ADDRESSV, mode);
  // White outside the shadow texture multiplies by 1 and darkens nothing. With clamping the edge
  // texels are repeated there instead.
  if (mode == D3DTADDRESS_BORDER) SetTextureStageStateCached(stage, D3DTSS_BORDERCOLOR, 0xFFFFFFFFu);
}

// Here a and b are the two lowest casters, or NO_CASTER, and k is the number of casters the group
// has in this round. The result says how many of them, counted from a, went into this pass; the
// caller leaves the others to the multiply passes. A textured track-lit part fills both stages
// with the atlas and its own texture, so it takes none.
int SetupPartStages(MeshPart* part, int a, int b, int k) {
  Material* m = part->material != nullptr ? part->material : DefaultMaterial;
  int d = (a < NO_CASTER) + (b < NO_CASTER);
  int applied = 0;
  int type = 0;
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  bool textured = Textured(m);
  if (m != nullptr && m->trackLit) {
    BindTexture(0, AtlasTexture());
    Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    if (!textured) {
      type = d == 0 ? 9 : 10;
      if (d > 0) {
        SetupShadowStage(1, a);
        ModulateStage1();
        applied = 1;
      }
    } else {
      type = 12;
      BindTexture(1, m->texture);
      Stage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
      AlphaFrom(1, D3DTA_TEXTURE);
    }
  } else if (m != nullptr && m->reflectionMapped) {
    type = 8;
    ReflectionMapConstants();
  } else {
    bool stage1Caster = false;
    // Without multitexturing the base pass applies no shadow, and all of them wait for the
    // multiply passes.
    if (!CfgUseMultiTex && d > 0) {
      type = 16;
    } else if (textured) {
      if (d > 0) {
        type = 6;
        SetupShadowStage(1, a);
        stage1Caster = true;
        applied = 1;
      } else {
        type = 0;
      }
    } else if (d == 0) {
      type = 0;
    } else if (d == 1) {
      BindTexture(0, nullptr);
      type = 1;
      SetupShadowStage(0, a);
      applied = 1;
      // Stage 0 multiplies the diffuse colour by the shadow and stage 1 then adds the specular
      // colour, so the shadow does not darken that share.
      Stage(1, D3DTOP_ADD, D3DTA_CURRENT, D3DTA_SPECULAR);
      AlphaFrom(1, D3DTA_CURRENT);
    } else {
      SetupShadowStage(0, a);
      SetupShadowStage(1, b);
      applied = 2;
      stage1Caster = true;
      // With two casters both stages are taken, so the device adds the specular colour after the
      // stages. With more, shadows are still to come, and RenderWithShadows plans an ambient pass
      // instead.
      if (k == 2) {
        type = 2;
        SetRenderStateCached(D3DRS_SPECULARENABLE, TRUE);
      } else {
        type = 3;
      }
    }
    // Doubling waits until the last shadow of the round is in, because colours clamp at 1: 0.8
    // doubled and then halved by a shadow gives 0.5, while 0.8 halved and then doubled gives 0.8.
    // When casters remain, the last multiply pass doubles instead.
    bool doubling = m != nullptr && m->doubleModulate && applied == k;
    bool stage0Texture = textured || (!textured && d > 0 && CfgUseMultiTex);
    if (stage0Texture) {
      Stage(0, doubling ? D3DTOP_MODULATE2X : D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    } else if (doubling) {
      Stage(0, D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_DIFFUSE);
    } else {
      Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE);
    }
    if (stage1Caster) ModulateStage1();
  }
  SelectVertexShader(type, m != nullptr ? m->preLit : 1, m != nullptr ? m->doubleModulate : 0);
  FlushStates();
  return applied;
}

void DrawPartGroup(MeshPart* part, int group, int withMaterial, int slot, int a, int b, int k) {
  // Cleared before the early return because RenderWithShadows reads it for empty groups too.
  part->appliedShadows = 0;
  if (part->GroupEmpty(group)) return;
  if (withMaterial) {
    MakeCurrent(part->material);
    part->appliedShadows = SetupPartStages(part, a, b, k);
  }
  DrawGroup(part, group, slot);
  if (withMaterial) ResetTextureStages();
}

// The caller sets additive blending first, so each draw here adds to the target. Kind 1, or a
// material without an environment, gets one draw of type 7 or 5. Otherwise a textured part gets
// the type 7 draw and then one with its environment, and an untextured part gets a single
// environment draw with the specular colour on.
void DrawExtraPass(MeshPart* part, int group, int kind) {
  Material* m = part->material != nullptr ? part->material : DefaultMaterial;
  if (m == nullptr || part->GroupEmpty(group)) return;
  MakeCurrent(m);
  auto draw = [&](int type) {
    SelectVertexShader(type, m->preLit, m->doubleModulate);
    FlushStates();
    DrawGroup(part, group);
  };
  auto ambient = [&]() {
    if (Textured(m)) {
      Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
      draw(7);
    } else {
      Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE);
      draw(5);
    }
  };
  if (m->environment == nullptr || kind == 1) {
    ambient();
    return;
  }
  if (Textured(m)) {
    Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    draw(7);
  }
  m->environment->Bind(0);
  BindTexture(1, nullptr);
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  SetTextureStageStateCached(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  if (kind == 2) {
    SetRenderStateCached(D3DRS_SPECULARENABLE, TRUE);
    draw(11);
    SetRenderStateCached(D3DRS_SPECULARENABLE, FALSE);
  } else {
    draw(13);
  }
}

// Each sweep takes one caster, or up to two with multitexturing, from what passData holds for a
// group and part and multiplies the target by its shadow. Sweeps repeat until none of the given
// casters is left. With casters 7 and 13 remaining, c is 5, which is casters 0 and 2;
// multitexturing puts both in one draw, and 8 stays in passData for a later call.
void ApplyShadowMultiplyPasses(Mesh* mesh, uint32_t casters, int doubling) {
  bool applied = true;
  while (applied) {
    applied = false;
    for (int g = mesh->shadowFirst; g <= mesh->shadowLast; g++) {
      if (!TestBit(mesh->shadowBits, g)) continue;
      for (MeshPart& p : mesh->parts) {
        uint32_t remaining = p.passData[static_cast<size_t>(g) * 2];
        uint32_t c = casters & remaining;
        if (c == 0) continue;
        MakeCurrent(DefaultMaterial);
        SetRenderStateCached(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_EQUAL);
        if (Haze()) SetFogColourMode(4);
        FlushStates();
        int first = Lowest(c);
        SetupShadowStage(0, first);
        c &= ~Bit(first);
        int type = 15;
        if (CfgUseMultiTex && c != 0) {
          int second = Lowest(c);
          SetupShadowStage(1, second);
          c &= ~Bit(second);
          ModulateStage1();
          type = 4;
        } else {
          SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
          SetTextureStageStateCached(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        }
        Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        // No caster of this round is left after this draw, so the doubling is due. The two factors
        // add source x target twice: 0.8 in the target and a shadow of 0.5 give 0.8.
        if (doubling && c == 0 && p.material != nullptr && p.material->doubleModulate) {
          SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
          SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
          if (Haze()) SetFogColourMode(5);
        }
        Material* d = DefaultMaterial;
        SelectVertexShader(type, d != nullptr ? d->preLit : 1, d != nullptr ? d->doubleModulate : 0);
        FlushStates();
        DrawGroup(&p, g);
        SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        if (Haze()) SetFogColourMode(4);
        p.passData[static_cast<size_t>(g) * 2] = c | (remaining & ~casters);
        applied = true;
      }
    }
  }
}

// Joins neighbouring marked groups into one draw: groups 2, 3, 4 and 7 take two draws. This works
// because EndGroup appends groups in order, so one group's range ends where the next begins.
void DrawPartRuns(MeshPart* part, const Mesh* mesh) {
  bool started = false, drew = false;
  int runStart = -1;
  auto flush = [&](int runEnd) {
    if (runStart < 0) return;
    const MeshGroupRange& a = part->groups[static_cast<size_t>(runStart)];
    const MeshGroupRange& b = part->groups[static_cast<size_t>(runEnd)];
    runStart = -1;
    // When the whole run is empty in this part, the set-up below is put off and may not be needed
    // at all.
    if (b.endIndex == a.firstIndex || part->vertexBuffers[0] == nullptr || part->indexBuffer == nullptr) {
      return;
    }
    if (!started) {
      SetVertexSource(part->vertexBuffers[0]);
      SetIndexSource(part->indexBuffer, 0);
      MakeCurrent(part->material);
      SetupPartStages(part, NO_CASTER, NO_CASTER, 0);
      started = true;
    }
    Material* m = part->material != nullptr ? part->material : DefaultMaterial;
    if (m == nullptr) return;
    m->Draw(D3DPT_TRIANGLELIST, static_cast<unsigned>(a.firstVertex),
            static_cast<unsigned>(b.endVertex - a.firstVertex), static_cast<unsigned>(a.firstIndex),
            static_cast<unsigned>((b.endIndex - a.firstIndex) / 3));
    drew = true;
  };
  int g = mesh->renderFirst;
  for (; g <= mesh->renderLast; g++) {
    if (TestBit(mesh->renderBits, g)) {
      if (runStart < 0) runStart = g;
    } else {
      flush(g - 1);
    }
  }
  // A run that reaches the last marked group has no unmarked one after it to close it.
  flush(mesh->renderLast);
  if (drew) ResetTextureStages();
}

void Mesh::Render(const Matrix4* world, LightSetup* light, int perGroup) {
  if (!built) return;
  BeginDraw(this, world, light);
  int trackLit = 0;
  // Drawing per group keeps the groups in order but sets up the stages for each group and part;
  // otherwise a part is set up at most once.
  if (perGroup) {
    for (int g = renderFirst; g <= renderLast; g++) {
      if (!TestBit(renderBits, g)) continue;
      for (MeshPart& p : parts) DrawPartGroup(&p, g, 1, 0, NO_CASTER, NO_CASTER, 0);
    }
  } else {
    for (MeshPart& p : parts) DrawPartRuns(&p, this);
  }
  for (MeshPart& p : parts) trackLit += p.material != nullptr && p.material->trackLit;
  if (trackLit > 0) {
    AdditiveEqual();
    for (int g = renderFirst; g <= renderLast; g++) {
      if (!TestBit(renderBits, g)) continue;
      for (MeshPart& p : parts) {
        if (p.material != nullptr && p.material->trackLit) {
          DrawExtraPass(&p, g, Textured(p.material) ? 3 : 2);
        }
      }
    }
    ResetTextureStages();
    RestoreBlend();
  }
  SetWorldMatrix(nullptr);
  ClearMarks(renderBits, &renderFirst, &renderLast, groupCount);
}

// Casters fall into two rounds. The first casterCount active ones go into the base pass or are
// multiplied in before the additive pass, so they do not darken the light it adds. The other
// active ones are multiplied in at the end and darken everything drawn up to then.
void Mesh::RenderWithShadows(int casterCount, const Matrix4* world, LightSetup* light) {
  if (!built) return;
  BeginDraw(this, world, light);
  uint32_t active = ActiveCasters();
  uint32_t first = (casterCount >= 32 ? 0xFFFFFFFFu
                                      : casterCount <= 0 ? 0u : (1u << casterCount) - 1u) & active;
  bool late = false, multiply = false, extra = false, drew = false;
  for (int g = shadowFirst; g <= shadowLast; g++) {
    if (!TestBit(shadowBits, g)) continue;
    uint32_t m = casterMasks[static_cast<size_t>(g)];
    for (MeshPart& p : parts) {
      if (m & active & ~first) late = true;
      // With casterCount 2, four active casters and mask 14, first is 3 and f is 2: a is 1, b is
      // NO_CASTER and k is 1. The remaining bits, 12 together, go into passData for the last
      // round.
      uint32_t f = first & m;
      int a = Lowest(f);
      int b = Lowest(f & ~Bit(a));
      int k = std::popcount(f);
      DrawPartGroup(&p, g, 1, 0, a, b, k);
      drew = drew || !p.GroupEmpty(g);
      if (p.appliedShadows >= 1) f &= ~Bit(a);
      if (p.appliedShadows >= 2) f &= ~Bit(b);
      p.passData[static_cast<size_t>(g) * 2] = f | (m & active & ~first);
      if (f != 0) multiply = true;
      const Material* mat = p.material != nullptr ? p.material : DefaultMaterial;
      bool textured = Textured(mat);
      uint32_t kind = 0;
      // With multitexturing, an untextured part with one or two casters already gets its
      // undarkened share through the specular colour of the base pass, so it needs no ambient
      // pass.
      if (mat != nullptr && mat->trackLit) kind = textured ? 3 : 2;
      else if ((textured && k > 0) || (!textured && (k > 2 || (!CfgUseMultiTex && k > 0)))) kind = 1;
      p.passData[static_cast<size_t>(g) * 2 + 1] = kind;
      if (kind != 0) extra = true;
    }
  }
  if (multiply) ApplyShadowMultiplyPasses(this, first, 1);
  if (extra) {
    ResetTextureStages();
    AdditiveEqual();
    for (int g = shadowFirst; g <= shadowLast; g++) {
      if (!TestBit(shadowBits, g)) continue;
      for (MeshPart& p : parts) {
        uint32_t kind = p.passData[static_cast<size_t>(g) * 2 + 1];
        if (kind != 0) DrawExtraPass(&p, g, static_cast<int>(kind));
      }
    }
  }
  if (late) {
    ResetTextureStages();
    // Doubling is off here because it belongs to the base pass and the first round; doing it again
    // would brighten the surface twice.
    ApplyShadowMultiplyPasses(this, active & ~first, 0);
  }
  if (drew || multiply || extra || late) {
    ResetTextureStages();
    RestoreBlend();
  }
  SetWorldMatrix(nullptr);
  ClearMarks(shadowBits, &shadowFirst, &shadowLast, groupCount);
}
