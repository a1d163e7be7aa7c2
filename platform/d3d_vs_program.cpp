/*
 * Converts vertex programs between instruction records and a token stream, and vertex formats to
 * and from declaration tokens. EncodeVsProgram and DecodeVsProgram share the bit layout set by
 * DestToken and SourceToken, and both ask VsSourceCount how many source tokens follow an opcode,
 * so a new opcode needs an entry there. The two declaration functions mirror each other, so a
 * register or type changed in one must change in the other.
 */
#include "platform/d3d_vs_program.h"

namespace {

constexpr DWORD kVersion = D3DVS_VERSION(1, 1);
constexpr DWORD kEnd = 0x0000FFFFu;

// Bit 31 marks an operand token, the file sits in bits 24 to 30, the index in bits 16 to 23 and
// the mask in bits 0 to 3. Writing all of oD1 gives 0x8401000F.
DWORD DestToken(const VsDest& d) {
  return 0x80000000u | (static_cast<DWORD>(d.file) << 24) | (static_cast<DWORD>(d.index) << 16) |
         d.mask;
}

DWORD SourceToken(const VsSource& s) {
  DWORD sw = 0;
  // Two bits per component, x lowest: the identity swizzle {0, 1, 2, 3} packs to 0xE4.
  for (int i = 0; i < 4; i++) sw |= static_cast<DWORD>(s.swizzle[i] & 3) << (2 * i);
  return 0x80000000u | (static_cast<DWORD>(s.file) << 24) | (static_cast<DWORD>(s.index) << 16) |
         (static_cast<DWORD>(s.negate) << 8) | sw;
}

int FileLimit(int file) {
  switch (file) {
    case VS_TEMP: return VS_TEMPS;
    case VS_INPUT: return VS_INPUTS;
    case VS_CONST: return VS_CONSTANTS;
    case VS_OUT_POS: case VS_OUT_FOG: return 1;
    case VS_OUT_COLOUR: return 2;
    case VS_OUT_TEX: return VS_TEXCOORDS;
  }
  // A limit of 0 makes every index of an unknown file fail the range check in DecodeVsProgram.
  return 0;
}

}  // namespace

int VsSourceCount(VsOpcode op) {
  switch (op) {
    case VS_MOV: case VS_RSQ: case VS_RCP: return 1;
    case VS_ADD: case VS_SUB: case VS_MUL: case VS_DP3: case VS_DP4: case VS_MIN: case VS_MAX:
    case VS_M4X4: case VS_M4X3: case VS_M3X3: return 2;
    case VS_MAD: return 3;
  }
  return 0;
}

std::vector<DWORD> EncodeVsProgram(const VsProgram& program) {
  std::vector<DWORD> t{kVersion};
  for (const VsInstruction& in : program.code) {
    t.push_back(in.op);
    t.push_back(DestToken(in.dst));
    for (int i = 0; i < VsSourceCount(in.op); i++) t.push_back(SourceToken(in.src[i]));
  }
  t.push_back(kEnd);
  return t;
}

bool DecodeVsProgram(const DWORD* tokens, size_t count, VsProgram* out) {
  // A failure further on leaves the instructions decoded so far in out, so its contents count only
  // when the result is true.
  out->code.clear();
  if (tokens == nullptr || count < 2 || tokens[0] != kVersion) return false;
  size_t i = 1;
  while (i < count && tokens[i] != kEnd) {
    VsInstruction in;
    if (tokens[i] == 0 || tokens[i] > VS_M3X3) return false;
    in.op = static_cast<VsOpcode>(tokens[i++]);
    int n = VsSourceCount(in.op);
    // The destination and all sources must fit before any of them is read; VS_MAD needs four more
    // tokens here.
    if (i + 1 + n > count) return false;
    DWORD d = tokens[i++];
    if (!(d & 0x80000000u)) return false;
    in.dst.file = static_cast<uint8_t>((d >> 24) & 0x7F);
    in.dst.index = static_cast<uint8_t>((d >> 16) & 0xFF);
    in.dst.mask = static_cast<uint8_t>(d & 15);
    // Inputs and constants are read-only to a program, and an empty mask would write nothing.
    if (in.dst.file == VS_INPUT || in.dst.file == VS_CONST ||
        in.dst.index >= FileLimit(in.dst.file) || in.dst.mask == 0) {
      return false;
    }
    for (int s = 0; s < n; s++) {
      DWORD t = tokens[i++];
      if (!(t & 0x80000000u)) return false;
      VsSource& src = in.src[s];
      src.file = static_cast<uint8_t>((t >> 24) & 0x7F);
      src.index = static_cast<uint8_t>((t >> 16) & 0xFF);
      src.negate = static_cast<uint8_t>((t >> 8) & 1);
      for (int c = 0; c < 4; c++) src.swizzle[c] = static_cast<uint8_t>((t >> (2 * c)) & 3);
      // Output files are numbered above VS_CONST, so this comparison also keeps a program from
      // reading its outputs.
      if (src.file > VS_CONST || src.index >= FileLimit(src.file)) return false;
    }
    // The matrix forms read consecutive constants from their second source.
    if (in.op == VS_M4X4 || in.op == VS_M4X3 || in.op == VS_M3X3) {
      int rows = in.op == VS_M4X4 ? 4 : 3;
      // With four rows the last valid base is c92: 93 + 4 = 97 exceeds 96.
      if (in.src[1].index + rows > FileLimit(in.src[1].file)) return false;
    }
    out->code.push_back(in);
  }
  return i < count;  // the end token was found
}

int VsDeclarationFromFvf(DWORD fvf, DWORD out[8]) {
  int n = 0;
  out[n++] = D3DVSD_STREAM(0);
  // The position type is a value in a shared bit field, so the masked field is compared as a whole
  // instead of testing one bit.
  out[n++] = D3DVSD_REG(0, (fvf & 0x00E) == D3DFVF_XYZRHW ? D3DVSDT_FLOAT4 : D3DVSDT_FLOAT3);
  if (fvf & D3DFVF_NORMAL) out[n++] = D3DVSD_REG(3, D3DVSDT_FLOAT3);
  if (fvf & D3DFVF_DIFFUSE) out[n++] = D3DVSD_REG(5, D3DVSDT_D3DCOLOR);
  if (fvf & D3DFVF_SPECULAR) out[n++] = D3DVSD_REG(6, D3DVSDT_D3DCOLOR);
  DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // Two sets at most keep the total within out: stream, position, normal, two colours, two
  // coordinate pairs and the end make 8.
  for (DWORD t = 0; t < sets && t < 2; t++) out[n++] = D3DVSD_REG(8 + t, D3DVSDT_FLOAT2);
  out[n++] = D3DVSD_END;
  return n;
}

DWORD VsFvfFromDeclaration(const DWORD* d) {
  if (d == nullptr || d[0] != D3DVSD_STREAM(0)) return 0;
  DWORD fvf = 0;
  int sets = 0;
  // Reading stops at the end token or after eight tokens; without an end among them the result is
  // 0.
  for (int i = 1; i < 8; i++) {
    if (d[i] == D3DVSD_END) return fvf != 0 ? (fvf | static_cast<DWORD>(sets) << D3DFVF_TEXCOUNT_SHIFT) : 0;
    DWORD reg = d[i] & 0xFFFF, type = (d[i] >> 16) & 0xFFF;
    if ((d[i] & 0xF0000000u) != 0x20000000u) return 0;
    // Texture coordinates must arrive in register order, since the expected register is 8 plus the
    // sets seen so far: v9 without v8 before it is refused.
    if (reg == 0 && type == D3DVSDT_FLOAT3) fvf |= D3DFVF_XYZ;
    else if (reg == 0 && type == D3DVSDT_FLOAT4) fvf |= D3DFVF_XYZRHW;
    else if (reg == 3 && type == D3DVSDT_FLOAT3) fvf |= D3DFVF_NORMAL;
    else if (reg == 5 && type == D3DVSDT_D3DCOLOR) fvf |= D3DFVF_DIFFUSE;
    else if (reg == 6 && type == D3DVSDT_D3DCOLOR) fvf |= D3DFVF_SPECULAR;
    else if (reg == 8u + static_cast<DWORD>(sets) && type == D3DVSDT_FLOAT2) sets++;
    else return 0;
  }
  return 0;
}
