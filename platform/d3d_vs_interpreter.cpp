/*
 * Runs a decoded vertex program on the CPU for one vertex. RunVsProgram builds a fresh Machine,
 * computes each instruction in order into a four-float temporary, copies the masked components to
 * the destination and finally fills the outputs. Machine owns the writable registers, while inputs
 * and constants are read through a pointer to the caller's VsRegisters. Register indices are used
 * as they come, so the program must already satisfy the ranges DecodeVsProgram checks.
 */
#include "platform/d3d_vs_interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Machine {
  const VsRegisters* in;
  float r[VS_TEMPS][4] = {};
  float pos[4] = {0, 0, 0, 1};
  float colour[2][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}};
  float tex[VS_TEXCOORDS][4] = {};
  float fog[4] = {1, 1, 1, 1};

  const float* Register(uint8_t file, int index) const {
    switch (file) {
      case VS_TEMP: return r[index];
      case VS_INPUT: return in->v[index];
      default: return in->c[index];
    }
  }
  float* Out(const VsDest& d) {
    switch (d.file) {
      case VS_TEMP: return r[d.index];
      case VS_OUT_POS: return pos;
      case VS_OUT_COLOUR: return colour[d.index];
      case VS_OUT_TEX: return tex[d.index];
      default: return fog;
    }
  }
  void Read(const VsSource& s, float out[4], int rowOffset = 0) const {
    const float* reg = Register(s.file, s.index + rowOffset);
    // The swizzle picks the component first and the sign is applied to what it picked.
    for (int i = 0; i < 4; i++) out[i] = s.negate ? -reg[s.swizzle[i]] : reg[s.swizzle[i]];
  }
};

float Dot(const float* a, const float* b, int n) {
  float s = 0.0f;
  for (int i = 0; i < n; i++) s += a[i] * b[i];
  return s;
}

// The argument order matters for NaN: std::max(0.0f, x) returns its first argument when the
// comparison is false, so NaN becomes 0.
float Saturate(float x) { return std::min(1.0f, std::max(0.0f, x)); }

}  // namespace

void RunVsProgram(const VsProgram& program, const VsRegisters& in, VsOutputs* out) {
  Machine m;
  m.in = &in;
  // Texture coordinates default to (0, 0, 0, 1), so a program that writes only x and y leaves w at
  // 1.
  for (int t = 0; t < VS_TEXCOORDS; t++) m.tex[t][3] = 1.0f;
  for (const VsInstruction& op : program.code) {
    float a[4], b[4], c[4], t[4];
    m.Read(op.src[0], a);
    // Operands beyond this count stay uninitialised, so a case below may use b or c only when
    // VsSourceCount covers them.
    int n = VsSourceCount(op.op);
    if (n > 1) m.Read(op.src[1], b);
    if (n > 2) m.Read(op.src[2], c);
    switch (op.op) {
      case VS_MOV: std::memcpy(t, a, sizeof t); break;
      case VS_ADD: for (int i = 0; i < 4; i++) t[i] = a[i] + b[i]; break;
      case VS_SUB: for (int i = 0; i < 4; i++) t[i] = a[i] - b[i]; break;
      case VS_MUL: for (int i = 0; i < 4; i++) t[i] = a[i] * b[i]; break;
      case VS_MAD: for (int i = 0; i < 4; i++) t[i] = a[i] * b[i] + c[i]; break;
      case VS_DP3: std::fill(t, t + 4, Dot(a, b, 3)); break;
      case VS_DP4: std::fill(t, t + 4, Dot(a, b, 4)); break;
      case VS_MIN: for (int i = 0; i < 4; i++) t[i] = std::min(a[i], b[i]); break;
      case VS_MAX: for (int i = 0; i < 4; i++) t[i] = std::max(a[i], b[i]); break;
      case VS_RSQ: std::fill(t, t + 4, 1.0f / std::sqrt(std::fabs(a[3]))); break;
      case VS_RCP: std::fill(t, t + 4, 1.0f / a[3]); break;
      case VS_M4X4: case VS_M4X3: case VS_M3X3: {
        // VS_M3X3 ignores w in both operands; components past the row count become 0.
        int rows = op.op == VS_M4X4 ? 4 : 3, width = op.op == VS_M3X3 ? 3 : 4;
        for (int r = 0; r < 4; r++) {
          float row[4];
          m.Read(op.src[1], row, r);
          t[r] = r < rows ? Dot(a, row, width) : 0.0f;
        }
        break;
      }
    }
    // Writing only after t is complete lets an instruction overwrite its own source.
    float* d = m.Out(op.dst);
    for (int i = 0; i < 4; i++) {
      if (op.dst.mask & (1 << i)) d[i] = t[i];
    }
  }
  std::memcpy(out->pos, m.pos, sizeof m.pos);
  for (int i = 0; i < 4; i++) {
    out->diffuse[i] = Saturate(m.colour[0][i]);
    out->specular[i] = Saturate(m.colour[1][i]);
  }
  std::memcpy(out->tex, m.tex, sizeof m.tex);
  out->fog = Saturate(m.fog[0]);
}
