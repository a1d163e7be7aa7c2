/*
 * Builds the mesh vertex shaders as assembler text, creates them on the device on first use and
 * tracks which one is set. SelectVertexShader looks up the cache slot of a type and variant, fills
 * it when it is zero, and passes the value to SetVertexShaderCached, which skips a repeated set.
 * The haze flag is read only while a shader is built, so a change of it reaches cached slots only
 * after DeleteVertexShaders has emptied them. Code that sets a shader on the device directly must
 * call ForgetVertexShader, or the next set may be skipped.
 */
#include "gfx/engine/vertex_shader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/vertex_buffer.h"
#include "platform/d3d_vs_assembler.h"
#include "platform/message_box.h"

DWORD VertexShaderCache[VERTEX_SHADER_CACHE] = {};
int VertexShadersBuilt = 0;

namespace {

// Wider than a DWORD so that -1 can't equal a handle or format code, and the next set is sent.
int64_t g_currentShader = -1;
const char* g_textOverride = nullptr;

void Line(std::string& s, const char* text) {
  s += text;
  s += '\n';
}

void Linef(std::string& s, const char* format, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, n);
  Line(s, buf);
}

bool PreLit(int variant) { return (variant & 1) != 0; }

void LitColour(std::string& s, int variant) {
  if (PreLit(variant)) {
    Line(s, "mov oD0,v5");
    return;
  }
  // The colour is (c6 x max(v3 . c10, c95) + (v3 . c7) x c9 + c8) x v5, sun and hemisphere in one.
  // c8 goes through r1 because a vs.1.1 instruction can read just one constant register.
  Line(s, "dp3\tr3.x,v3,c10");
  Line(s, "max\tr3.x,r3.x,c95");
  Line(s, "dp3\tr0.x,v3,c7");
  Line(s, "mov\tr1,c8");
  Line(s, "mad\tr2.xyz,r0.x,c9,r1");
  Line(s, "mad\tr4.xyz,r3.x,c6.xyz,r2.xyz");
  Line(s, "mul\toD0.xyz,r4.xyz,v5.xyz");
  Line(s, "mov\toD0.w,v5.w");
}

// The sun's share of the colour: what shadows take away.
void SunOnly(std::string& s, int variant) {
  if (PreLit(variant)) {
    // Together with Ambient in oD1 this adds up to the full colour again: v5 = 0.8 and v6 = 0.3
    // put 0.5 here and 0.3 there. The copy to r2 is needed because a vs.1.1 instruction can read
    // just one input register.
    Line(s, "mov r2,v5");
    Line(s, "sub oD0.xyz, r2.xyz, v6.xyz");
    Line(s, "mov oD0.w,v5.w");
    return;
  }
  Line(s, "dp3\tr3.x,v3,c10");
  Line(s, "max\tr3.x,r3.x,c95");
  Line(s, "mul\tr4.xyz,c6.xyz,r3.x");
  Line(s, "mul\toD0.xyz,r4.xyz,v5.xyz");
  Line(s, "mov\toD0.w,v5.w");
}

// The hemisphere's share (the light shadows leave) into oD<n>.
void Ambient(std::string& s, int variant, int n, int haze) {
  // Pre-lit vertices carry the share in v6; variant 3 adds it to itself to double it, as variant 2
  // does with the computed colour. With haze, oD1.w is left unwritten.
  if (variant == 1 || variant == 3) {
    const char* add = variant == 1 ? "mov" : "add";
    const char* sources = variant == 1 ? "v6" : "v6,v6";
    char buf[48];
    if (haze && n == 1) std::snprintf(buf, sizeof buf, "%s oD1.xyz,%s", add, sources);
    else std::snprintf(buf, sizeof buf, "%s oD%d,%s", add, n, sources);
    Line(s, buf);
    return;
  }
  Line(s, "dp3 r0.x,v3,c7");
  Line(s, "mov\tr1,c8");
  Line(s, "mad\tr2.xyzw,r0.x,c9,r1");
  if (variant == 2) {
    Line(s, "mul\tr2,v5,r2");
    Linef(s, "add\toD%d.xyz,r2,r2", n);
  } else {
    Linef(s, "mul\toD%d.xyz,v5,r2", n);
  }
  if (!haze || n == 0) Linef(s, "mov oD%d.w,c92.w", n);
}

void ClampedProjection(std::string& s) {
  Line(s, "m4x4\tr5,v0,c12");
  Line(s, "max\tr5,r5,c16");
  Line(s, "min\toT0,r5,c17");
}

// r3 = the reflection of the unit eye vector r8 about the normal v3, with
// w = 1 so that the texture matrix's fourth row applies.
void Reflect(std::string& s) {
  Line(s, "dp3 r7.w, r8, r8");
  Line(s, "rsq r7.w, r7.w");
  Line(s, "mul r8.xyz, r8.xyz, r7.w");
  Line(s, "; Calculate E - 2*(E dot N)*N");
  Line(s, "dp3 r7.x, r8, v3");
  Line(s, "add r7.x, r7.x, r7.x");
  Line(s, "mad r3.xyz, -r7.x, v3, r8");
  Line(s, "mov r3.w, c92.w");
}

void ReflectionWithColour(std::string& s) {
  Line(s, "mov oD0, c36");
  Line(s, "sub r8, c30, v0");
  Reflect(s);
  Line(s, "m4x4\tr4,r3,c31");
  Line(s, "mov oT0,r4");
  Line(s, "min r3.z,r4.z,c92.z");
  Line(s, "max r3.z,r3.z,c95.z");
  Line(s, "mul oD0.xyz,c36.w,r3.z");
  Line(s, "mov oT0.w, c92.x");
}

void ReflectionMap(std::string& s) {
  Line(s, "mov\toD0,v5");
  Line(s, ";------------------- ENV MAP CODE");
  Line(s, "sub r8, v0, c30");
  Line(s, "mul r8,r8,c35");
  Reflect(s);
  Line(s, "m4x4\toT0,r3,c31");
  Line(s, "mov oT0.w, c92.x");
}

void Stage0(std::string& s) { Line(s, "m4x4\toT0,v0,c80"); }
void Stage1(std::string& s) { Line(s, "m4x4\toT1,v0,c84"); }
void Tex0(std::string& s) { Line(s, "mov oT0,v8"); }
void Tex1(std::string& s) { Line(s, "mov oT1,v8"); }
void White(std::string& s) { Line(s, "mov oD0,c92"); }

void ShowShaderError(const char* text) { ShowErrorMessageBox(nullptr, text); }

}  // namespace

std::string VertexShaderText(int type, int variant, int haze) {
  std::string s;
  if (type < 0 || type >= VERTEX_SHADER_TYPES) return s;
  if (type == 14) {
    // Here c80..c83 hold the whole position transform and c84 a colour, where Stage0 and Stage1
    // read them as texture matrices, so the constants must be loaded to match the type being
    // drawn.
    Line(s, "vs.1.1");
    Line(s, "m4x4 oPos,v0,c80");
    Line(s, "mov oT0,c95");
    Line(s, "mov oD0,c84");
    if (haze) Line(s, "mov oFog,c95.x");
    return s;
  }
  Line(s, "vs.1.1");
  if (haze) {
    // Output registers can't be read back, so the position goes through r0 to give the fog its z.
    Line(s, "m4x4\tr0,v0,c0");
    Line(s, "mov\toPos,r0");
    Line(s, "mad\toFog,r0.z,c90.x,c90.y");
  } else {
    Line(s, "m4x4\toPos,v0,c0");
  }
  switch (type) {
    case 0: LitColour(s, variant); Tex0(s); break;
    case 1: SunOnly(s, variant); Ambient(s, variant, 1, haze); Stage0(s); break;
    case 2: SunOnly(s, variant); Ambient(s, variant, 1, haze); Stage0(s); Stage1(s); break;
    case 3: SunOnly(s, variant); Stage0(s); Stage1(s); break;
    case 4: Stage0(s); Stage1(s); White(s); break;
    case 5: Ambient(s, variant, 0, haze); break;
    case 6: SunOnly(s, variant); Tex0(s); Stage1(s); break;
    case 7: Ambient(s, variant, 0, haze); Tex0(s); break;
    case 8: ReflectionMap(s); break;
    case 9: ClampedProjection(s); SunOnly(s, variant); break;
    case 10: ClampedProjection(s); SunOnly(s, variant); Stage1(s); break;
    case 11: ReflectionWithColour(s); Ambient(s, variant, 1, haze); break;
    case 12: ClampedProjection(s); SunOnly(s, variant); Tex1(s); break;
    case 13: ReflectionWithColour(s); break;
    case 15: Stage0(s); White(s); break;
    case 16: SunOnly(s, variant); Tex0(s); break;
  }
  return s;
}

void SelectVertexShader(int type, int preLit, int doubleModulate) {
  if (type < 0 || type >= VERTEX_SHADER_TYPES) return;
  int variant = (preLit ? 1 : 0) + (doubleModulate ? 2 : 0);
  int index = type * 4 + variant;
  if (VertexShaderCache[index] == 0) {
    DWORD fallback = VertexFormat(preLit ? 10 : 4);
    DWORD entry = fallback;
    std::string text = g_textOverride != nullptr ? std::string(g_textOverride)
                                                 : VertexShaderText(type, variant, EngineHaze == 1);
    ID3DXBuffer* code = nullptr;
    // Counted before assembly, so failed builds count too.
    VertexShadersBuilt++;
    if (D3D_FAILED(D3DXAssembleShader(text.c_str(), static_cast<UINT>(text.size()), 0, nullptr,
                                      &code, nullptr))) {
      ShowShaderError(TXT_vs_nocompil);
    } else {
      DWORD declaration[8];
      // The declaration comes from the fallback format, so the shader and its fallback take the
      // same vertex layout.
      VsDeclarationFromFvf(fallback, declaration);
      DWORD handle = 0;
      if (EngineDevice == nullptr ||
          D3D_FAILED(EngineDevice->CreateVertexShader(
              declaration, static_cast<const DWORD*>(code->GetBufferPointer()), &handle, 0))) {
        ShowShaderError(TXT_vs_nocreate);
      } else {
        entry = handle;
      }
      code->Release();
    }
    // A fallback is stored like a handle, so the error box appears once for a slot, not at every
    // draw, until the cache is emptied.
    VertexShaderCache[index] = entry;
  }
  SetVertexShaderCached(VertexShaderCache[index]);
}

void SetVertexShaderCached(DWORD handle) {
  if (EngineDevice == nullptr || g_currentShader == static_cast<int64_t>(handle)) return;
  EngineDevice->SetVertexShader(handle);
  g_currentShader = handle;
}

void ForgetVertexShader() {
  g_currentShader = -1;
  CurrentMaterial = nullptr;
}

void DeleteVertexShaders() {
  for (DWORD& entry : VertexShaderCache) {
    // Slots may hold format codes, which were not created as shaders on the device; those are only
    // cleared.
    if (entry != 0 && IsVertexShaderHandle(entry) && EngineDevice != nullptr) {
      EngineDevice->DeleteVertexShader(entry);
    }
    entry = 0;
  }
  // The device no longer knows the current handle.
  ForgetVertexShader();
}

// Keeps the pointer, not a copy, so the text must live as long as it is set. Slots already filled
// keep their shader.
void SetVertexShaderTextOverride(const char* text) { g_textOverride = text; }
