// A "vs.1.1" vertex program in decoded form: the records the assembler
// writes, the device keeps for each vertex shader, the CPU interpreter runs
// and the OpenGL backend turns into GLSL.
//
// Registers: v0..v15 inputs, r0..r11 temporaries, c0..c95 constants, and the
// outputs oPos (clip-space position), oD0 / oD1 (diffuse / specular colour,
// saturated to 0..1 when they leave the program), oT0..oT7 (texture
// coordinates) and oFog (fog factor in x, 1 = no fog).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d_types.h"

enum VsFile : uint8_t {
  VS_TEMP = 0, VS_INPUT = 1, VS_CONST = 2, VS_OUT_POS = 3, VS_OUT_COLOUR = 4, VS_OUT_TEX = 5,
  VS_OUT_FOG = 6,
};

enum VsOpcode : uint8_t {
  VS_MOV = 1, VS_ADD, VS_SUB, VS_MUL, VS_MAD, VS_DP3, VS_DP4, VS_MIN, VS_MAX, VS_RSQ, VS_RCP,
  VS_M4X4, VS_M4X3, VS_M3X3,
};

constexpr int VS_TEMPS = 12;
constexpr int VS_INPUTS = 16;
constexpr int VS_CONSTANTS = 96;
constexpr int VS_TEXCOORDS = 8;

// A source operand: register, optional negation and a swizzle (for each of
// x, y, z, w the component 0..3 it reads).
struct VsSource {
  uint8_t file = VS_TEMP;
  uint8_t index = 0;
  uint8_t negate = 0;
  uint8_t swizzle[4] = {0, 1, 2, 3};
};

// A destination: register and write mask (bit 0 x .. bit 3 w).
struct VsDest {
  uint8_t file = VS_TEMP;
  uint8_t index = 0;
  uint8_t mask = 15;
};

struct VsInstruction {
  VsOpcode op = VS_MOV;
  VsDest dst;
  VsSource src[3];
};

struct VsProgram {
  std::vector<VsInstruction> code;
};

// Number of source operands of an opcode (0 for an unknown one).
int VsSourceCount(VsOpcode op);

// The compiled code as tokens: a version token (D3DVS_VERSION(1, 1)), per
// instruction an opcode token, a destination token and one token per
// source, and an end token. Decode checks every token and range; false for
// any code the encoder would not write.
std::vector<DWORD> EncodeVsProgram(const VsProgram& program);
bool DecodeVsProgram(const DWORD* tokens, size_t count, VsProgram* out);

// Shader declaration tokens: the stream, then one token per input register
// with its data type, then the end.
constexpr DWORD D3DVSD_END = 0xFFFFFFFFu;
enum : DWORD { D3DVSDT_FLOAT2 = 1, D3DVSDT_FLOAT3 = 2, D3DVSDT_FLOAT4 = 3, D3DVSDT_D3DCOLOR = 4 };
inline constexpr DWORD D3DVSD_STREAM(DWORD stream) { return 0x10000000u | stream; }
inline constexpr DWORD D3DVSD_REG(DWORD reg, DWORD type) { return 0x20000000u | (type << 16) | reg; }

// The declaration of a fixed-function vertex format: position v0 (three
// floats, four with XYZRHW), normal v3, diffuse v5, specular v6 (packed
// colours), texture-coordinate pairs v8, v9. Writes at most 8 tokens.
int VsDeclarationFromFvf(DWORD fvf, DWORD out[8]);
// The vertex format a declaration describes (0 when the declaration is not
// one VsDeclarationFromFvf writes).
DWORD VsFvfFromDeclaration(const DWORD* declaration);
