// The GLSL translation of a decoded vertex program.
#include <cstdio>

#include "platform/d3d_vs_assembler.h"

namespace {

// Indexed by the VsFile value, so the order must follow that enum: file 4 gives oD, and with index
// 1 the register becomes oD1. RegisterName spells temporaries, inputs and constants itself and
// does not look here for them.
const char* kOutNames[] = {"", "", "", "oPos", "oD", "oT", "oFog"};

std::string RegisterName(uint8_t file, uint8_t index) {
  char buf[16];
  switch (file) {
    case VS_TEMP: std::snprintf(buf, sizeof buf, "r%d", index); break;
    case VS_INPUT: std::snprintf(buf, sizeof buf, "v%d", index); break;
    case VS_CONST: std::snprintf(buf, sizeof buf, "c[%d]", index); break;
    case VS_OUT_POS: case VS_OUT_FOG: return kOutNames[file];
    default: std::snprintf(buf, sizeof buf, "%s%d", kOutNames[file], index);
  }
  return buf;
}

std::string Source(const VsSource& s, int rowOffset = 0) {
  static const char kLetters[] = "xyzw";
  // The row offset is added to the register number before the name is made, so row 2 of a matrix
  // at c[10] reads c[12].
  std::string r = RegisterName(s.file, static_cast<uint8_t>(s.index + rowOffset));
  // The identity swizzle is left out because it changes nothing. A source of r1 with swizzle {3,
  // 3, 3, 3} becomes r1.wwww.
  if (!(s.swizzle[0] == 0 && s.swizzle[1] == 1 && s.swizzle[2] == 2 && s.swizzle[3] == 3)) {
    r += '.';
    for (int i = 0; i < 4; i++) r += kLetters[s.swizzle[i]];
  }
  // The parentheses keep a negated operand in one piece, so the caller can append .xyz or .w to it
  // or put it after another minus.
  return s.negate ? "(-" + r + ")" : r;
}

}  // namespace

// Inputs without a vertex attribute are declared as zero locals, so a program may name any of
// v0..v15 and the shader still compiles. Register indices must be in range, as DecodeVsProgram
// ensures, or the text names undeclared variables.
std::string VsProgramToGlsl(const VsProgram& program) {
  std::string g =
      "#version 330 core\n"
      "layout(location = 0) in vec4 v0;\n"
      "layout(location = 5) in vec4 v3;\n"
      "layout(location = 1) in vec4 v5;\n"
      "layout(location = 2) in vec4 v6;\n"
      "layout(location = 3) in vec4 v8;\n"
      "layout(location = 4) in vec4 v9;\n"
      "uniform vec4 c[96];\n"
      "uniform vec4 uViewport;\n"
      "out vec4 vDiffuse;\n"
      "out vec4 vSpecular;\n"
      "out vec2 vTex0;\n"
      "out vec2 vTex1;\n"
      "out float vEyeDepth;\n"
      "invariant gl_Position;\n"
      "void main() {\n"
      "  vec4 v1 = vec4(0.0), v2 = vec4(0.0), v4 = vec4(0.0), v7 = vec4(0.0);\n"
      "  vec4 v10 = vec4(0.0), v11 = vec4(0.0), v12 = vec4(0.0), v13 = vec4(0.0);\n"
      "  vec4 v14 = vec4(0.0), v15 = vec4(0.0);\n"
      "  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0), r3 = vec4(0.0);\n"
      "  vec4 r4 = vec4(0.0), r5 = vec4(0.0), r6 = vec4(0.0), r7 = vec4(0.0);\n"
      "  vec4 r8 = vec4(0.0), r9 = vec4(0.0), r10 = vec4(0.0), r11 = vec4(0.0);\n"
      "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0), oFog = vec4(1.0);\n"
      "  vec4 oD0 = vec4(1.0), oD1 = vec4(0.0);\n"
      "  vec4 oT0 = vec4(0.0, 0.0, 0.0, 1.0), oT1 = vec4(0.0, 0.0, 0.0, 1.0);\n"
      "  vec4 oT2 = oT0, oT3 = oT0, oT4 = oT0, oT5 = oT0, oT6 = oT0, oT7 = oT0;\n"
      "  vec4 t;\n";
  for (const VsInstruction& in : program.code) {
    std::string a = Source(in.src[0]), b = Source(in.src[1]), c = Source(in.src[2]);
    std::string e;
    switch (in.op) {
      case VS_MOV: e = a; break;
      case VS_ADD: e = a + " + " + b; break;
      case VS_SUB: e = a + " - " + b; break;
      case VS_MUL: e = a + " * " + b; break;
      case VS_MAD: e = a + " * " + b + " + " + c; break;
      case VS_DP3: e = "vec4(dot(" + a + ".xyz, " + b + ".xyz))"; break;
      case VS_DP4: e = "vec4(dot(" + a + ", " + b + "))"; break;
      case VS_MIN: e = "min(" + a + ", " + b + ")"; break;
      case VS_MAX: e = "max(" + a + ", " + b + ")"; break;
      // The .w applies after the source swizzle: r1.xxxx.w reads the x of r1. The vec4 spreads the
      // scalar over all components, so any write mask finds it.
      case VS_RSQ: e = "vec4(inversesqrt(abs(" + a + ".w)))"; break;
      case VS_RCP: e = "vec4(1.0 / " + a + ".w)"; break;
      case VS_M4X4: case VS_M4X3: case VS_M3X3: {
        int rows = in.op == VS_M4X4 ? 4 : 3;
        const char* dot = in.op == VS_M3X3 ? ".xyz" : "";
        e = "vec4(";
        // Each row is a dot product with the next register. VS_M4X3 on c[4] uses c[4], c[5] and
        // c[6], and the fourth component is 0.0.
        for (int r = 0; r < 4; r++) {
          if (r > 0) e += ", ";
          if (r < rows) {
            e += std::string("dot(") + a + dot + ", " + Source(in.src[1], r) + dot + ")";
          } else {
            e += "0.0";
          }
        }
        e += ")";
        break;
      }
    }
    std::string mask;
    for (int i = 0; i < 4; i++) {
      // Letters are added in x to w order, so mask 5 gives xz. The mask must not be zero, because
      // an empty swizzle is not valid GLSL.
      if (in.dst.mask & (1 << i)) mask += "xyzw"[i];
    }
    // The full result goes into t and only the masked components are copied on. A register can
    // thus be both source and destination, and its unmasked components keep their values.
    g += "  t = " + e + ";\n";
    g += "  " + RegisterName(in.dst.file, in.dst.index) + "." + mask + " = t." + mask + ";\n";
  }
  // Depth goes from 0..w to the -w..w of OpenGL: z = 0 gives -w and z = w gives w. The offsets are
  // multiplied by w so that they are constant after the perspective division. Fog travels in the
  // alpha of vSpecular, which replaces the alpha of oD1.
  g +=
      "  gl_Position = vec4(oPos.x + oPos.w / uViewport.z, -oPos.y + oPos.w / uViewport.w,\n"
      "                     2.0 * oPos.z - oPos.w, oPos.w);\n"
      "  vDiffuse = clamp(oD0, 0.0, 1.0);\n"
      "  vSpecular = vec4(clamp(oD1.rgb, 0.0, 1.0), clamp(oFog.x, 0.0, 1.0));\n"
      "  vTex0 = oT0.xy;\n"
      "  vTex1 = oT1.xy;\n"
      "  vEyeDepth = 0.0;\n"
      "}\n";
  return g;
}
