/*
 * Checks the vs.1.1 shader path from text to result: the assembler turns text into a program, the
 * token codec turns a program into DWORDs and back, the interpreter runs it on a set of registers,
 * and the GLSL translator writes it out as source. The interpreter tests go through RunText, which
 * assembles and runs in one step. Vertex declarations are checked against format codes as well.
 */
#include "platform/d3d_vs_assembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d_vs_interpreter.h"

namespace {

VsProgram Assemble(const char* text) {
  VsProgram p;
  std::string error;
  EXPECT_TRUE(AssembleVsText(text, std::strlen(text), &p, &error)) << error << "\n" << text;
  return p;
}

VsOutputs RunText(const char* text, const VsRegisters& regs) {
  VsOutputs out;
  RunVsProgram(Assemble(text), regs, &out);
  return out;
}

void Set(float* r, float x, float y, float z, float w) {
  r[0] = x;
  r[1] = y;
  r[2] = z;
  r[3] = w;
}

TEST(VsAssembler, RefusesBadTextNamingTheLine) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"mov oPos,v0", "line 1"},                      // no version
      {"vs.1.1\nfoo r0,v0", "line 2"},               // unknown instruction
      {"vs.1.1\nmov r0,c96", "line 2"},              // constant past the last
      {"vs.1.1\nmov r12,v0", "line 2"},              // temporary past the last
      {"vs.1.1\n\nmov v0,r0", "line 3"},             // writing an input
      {"vs.1.1\nmov c0,r0", "line 2"},               // writing a constant
      {"vs.1.1\nmov r0,oPos", "line 2"},             // reading an output
      {"vs.1.1\nmov r0.yx,v0", "line 2"},            // mask letters out of order
      {"vs.1.1\nmov r0.xx,v0", "line 2"},            // repeated mask letter
      {"vs.1.1\nmov r0,v0.q", "line 2"},             // no such component
      {"vs.1.1\nmad r0,v0,c1", "line 2"},            // too few operands
      {"vs.1.1\nmov r0,v0,v1", "line 2"},            // too many operands
      {"vs.1.1\nm4x4 oPos,v0,c93", "line 2"},        // rows past c95
      {"vs.1.1\nmov oD2,v0", "line 2"},              // no third colour output
      {"", "line"},                                  // empty
  };
  for (const Case& c : cases) {
    VsProgram p;
    std::string error;
    EXPECT_FALSE(AssembleVsText(c.text, std::strlen(c.text), &p, &error)) << c.text;
    EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
    EXPECT_TRUE(p.code.empty());
  }
}

TEST(VsAssembler, BlanksTabsCommentsAndBracketsAreFree) {
  VsProgram p = Assemble(
      "; a comment line\n"
      "vs.1.1    \t\n"
      "  m4x4\toPos , v0 ,c[0]\t; the position\n"
      "mad\toFog,r0.z,c90.x,c90.y // fog\n"
      "\n"
      "mov oD1.xyz,-v6.zyx\n");
  ASSERT_EQ(p.code.size(), 3u);
  EXPECT_EQ(p.code[0].op, VS_M4X4);
  EXPECT_EQ(p.code[0].dst.file, VS_OUT_POS);
  EXPECT_EQ(p.code[0].src[1].file, VS_CONST);
  EXPECT_EQ(p.code[1].dst.file, VS_OUT_FOG);
  // Mask bits are 1 for x, 2 for y and 4 for z, so a scalar output has mask 1 and .xyz has 7.
  EXPECT_EQ(p.code[1].dst.mask, 1);  // oFog is a scalar
  EXPECT_EQ(p.code[1].src[0].swizzle[3], 2);  // .z replicates
  EXPECT_EQ(p.code[2].dst.mask, 7);
  EXPECT_EQ(p.code[2].src[0].negate, 1);
  // Components are numbered from x as 0, so .zyx becomes 2, 1, 0 and then 0 again.
  EXPECT_EQ(p.code[2].src[0].swizzle[0], 2);
  EXPECT_EQ(p.code[2].src[0].swizzle[3], 0);  // a short swizzle repeats its last letter
}

TEST(VsAssembler, TokenCodeRoundTripsAndCorruptCodeIsRefused) {
  const char* text = "vs.1.1\nm4x4 r0,v0,c0\nmad oD0.xyz,-r0.x,c9,r1.wzyx\nrsq r2.w,r0.w\n";
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ASSERT_EQ(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), 0, nullptr, &code, &errors),
            D3D_OK);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(errors, nullptr);
  size_t count = code->GetBufferSize() / sizeof(DWORD);
  std::vector<DWORD> tokens(count);
  std::memcpy(tokens.data(), code->GetBufferPointer(), code->GetBufferSize());
  code->Release();
  VsProgram decoded;
  ASSERT_TRUE(DecodeVsProgram(tokens.data(), count, &decoded));
  EXPECT_EQ(EncodeVsProgram(decoded), tokens);
  // Each corruption of the code is caught.
  for (size_t at : {size_t{0}, size_t{1}, size_t{2}}) {
    std::vector<DWORD> bad = tokens;
    bad[at] = at == 2 ? (bad[at] & 0x80FFFFFFu) | (VS_CONST << 24) : 0x7777u;  // writes a constant
    EXPECT_FALSE(DecodeVsProgram(bad.data(), bad.size(), &decoded)) << at;
  }
  // Without the end token the decoder has to stop at the given count and refuse the code instead
  // of reading on.
  std::vector<DWORD> noEnd(tokens.begin(), tokens.end() - 1);
  EXPECT_FALSE(DecodeVsProgram(noEnd.data(), noEnd.size(), &decoded));

  const char* broken = "vs.1.1\nmov r0,q0\n";
  EXPECT_EQ(D3DXAssembleShader(broken, 18, 0, nullptr, &code, &errors), D3DERR_INVALIDCALL);
  // code still pointed at the buffer released above, so the call must clear it on failure.
  EXPECT_EQ(code, nullptr);
  ASSERT_NE(errors, nullptr);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("line 2"),
            std::string::npos);
  errors->Release();
}

TEST(VsInterpreter, InstructionsSwizzlesAndMasks) {
  VsRegisters regs;
  // The expected values follow from these registers. For m4x4, x is 2 * 1 + 10 * 1 = 12 and y is 3
  // * 2 = 6; for mad, v0.y is 2 in all four places, so w is 2 * 8 + 1 = 17.
  Set(regs.v[0], 1, 2, 3, 1);
  Set(regs.v[3], 0, 0, 1, 0);
  Set(regs.c[0], 2, 0, 0, 10);  // rows of a matrix: x' = 2x + 10
  Set(regs.c[1], 0, 3, 0, 0);
  Set(regs.c[2], 0, 0, 1, 0);
  Set(regs.c[3], 0, 0, 0, 1);
  Set(regs.c[9], 0.5f, 0.25f, 4, 8);
  Set(regs.c[95], 0, 0, 0, 0);
  // In the mask row -c9.wzyx is -8, -4, -0.25, -0.5, and .yw lets only -4 and -0.5 through. In the
  // rsq row c9.z is 4, giving 0.5, and c9.w is 8, giving 0.125.
  struct Case {
    const char* text;
    float want[4];
    const char* what;
  } cases[] = {
      {"vs.1.1\nm4x4 oPos,v0,c0\nmov oD0,c95", {12, 6, 3, 1}, "m4x4 reads rows c0..c3"},
      {"vs.1.1\nmad r1,v0.y,c9,v0\nmov oPos,r1", {2, 2.5f, 11, 17}, "mad with a replicated source"},
      {"vs.1.1\ndp3 r1.x,v0,v0\nmov oPos,r1.x", {14, 14, 14, 14}, "dp3"},
      {"vs.1.1\ndp4 oPos,v0,c9", {21, 21, 21, 21}, "dp4"},
      {"vs.1.1\nmov oPos,v0\nmov oPos.yw,-c9.wzyx", {1, -4, 3, -0.5f}, "mask keeps the rest"},
      {"vs.1.1\nsub r0,v0,c9\nmax r0,r0,c95\nmin oPos,r0,v3", {0, 0, 0, 0}, "sub max min"},
      {"vs.1.1\nrsq r0.w,c9.z\nrcp r1.x,c9.w\nmov oPos,r0.w\nmov oPos.x,r1.x", {0.125f, 0.5f, 0.5f, 0.5f},
       "rsq and rcp read w"},
      {"vs.1.1\nmul r0,v0,c9\nadd oPos,r0,r0", {1, 1, 24, 16}, "mul add"},
  };
  for (const Case& c : cases) {
    VsOutputs out = RunText(c.text, regs);
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(out.pos[i], c.want[i]) << c.what << " " << i;
  }
}

TEST(VsInterpreter, ColourOutputsAreSaturatedAndDefaultsHold) {
  VsRegisters regs;
  Set(regs.c[0], -0.5f, 0.25f, 1.5f, 2);
  VsOutputs out = RunText("vs.1.1\nmov oD0,c0\nmov oD1.xy,c0\nmov oFog,c0.w\nmov oT1.xy,c0", regs);
  EXPECT_FLOAT_EQ(out.diffuse[0], 0.0f);
  EXPECT_FLOAT_EQ(out.diffuse[1], 0.25f);
  EXPECT_FLOAT_EQ(out.diffuse[2], 1.0f);
  EXPECT_FLOAT_EQ(out.specular[2], 0.0f);  // not written
  EXPECT_FLOAT_EQ(out.fog, 1.0f);
  EXPECT_FLOAT_EQ(out.tex[1][0], -0.5f);   // texture coordinates are not saturated
  EXPECT_FLOAT_EQ(out.tex[1][3], 1.0f);    // w starts at 1
  // The shader never writes oPos, so this is the starting w.
  EXPECT_FLOAT_EQ(out.pos[3], 1.0f);
}

TEST(VsDeclaration, FormatsRoundTrip) {
  for (DWORD fvf : {0x012u, 0x152u, 0x1C2u, 0x2D2u, 0x144u}) {
    DWORD decl[8];
    VsDeclarationFromFvf(fvf, decl);
    EXPECT_EQ(VsFvfFromDeclaration(decl), fvf) << std::hex << fvf;
  }
  DWORD bad[3] = {D3DVSD_STREAM(0), D3DVSD_REG(7, D3DVSDT_FLOAT3), D3DVSD_END};
  EXPECT_EQ(VsFvfFromDeclaration(bad), 0u);
  EXPECT_EQ(VsFvfFromDeclaration(nullptr), 0u);
}

TEST(VsGlsl, TranslationCarriesEveryInstructionAndTheOutputConventions) {
  std::string g = VsProgramToGlsl(Assemble("vs.1.1\nm4x4 oPos,v0,c0\nmad oD0.xyz,-r0.x,c9,v5\n"));
  // Invariance makes two programs with the same position arithmetic give the same depth, which
  // drawing the same surface in several passes depends on.
  EXPECT_NE(g.find("invariant gl_Position;"), std::string::npos);
  EXPECT_NE(g.find("uniform vec4 c[96];"), std::string::npos);
  EXPECT_NE(g.find("dot(v0, c[3])"), std::string::npos);
  EXPECT_NE(g.find("(-r0.xxxx) * c[9] + v5"), std::string::npos);
  // The result goes through t before the masked write, so a destination that is also a source is
  // read whole first.
  EXPECT_NE(g.find("oD0.xyz = t.xyz;"), std::string::npos);
  EXPECT_NE(g.find("vDiffuse = clamp(oD0, 0.0, 1.0);"), std::string::npos);
  EXPECT_NE(g.find("2.0 * oPos.z - oPos.w"), std::string::npos);  // depth 0..w to -w..w
}

}  // namespace
