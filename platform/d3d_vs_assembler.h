// The "vs.1.1" vertex-shader assembler and its GLSL translation.
//
// Text: a first statement "vs.1.1", then one instruction per line:
// an opcode (mov add sub mul mad dp3 dp4 min max rsq rcp m4x4 m4x3 m3x3),
// a destination with an optional write mask (".xyz", letters in order) and
// comma-separated sources with an optional "-" and an optional swizzle
// (".x" replicates, ".xyzw" and partial forms repeat their last letter).
// ";" and "//" start comments; blanks and tabs are free around every token.
// Scalar opcodes (rsq, rcp) read the swizzle's w component. The matrix
// forms read their second source and the registers after it as rows.
#pragma once
#include <string>

#include "platform/d3d_types.h"
#include "platform/d3d_vs_program.h"

// Assembles text (length bytes, stopping early at a zero byte). false with
// a message naming the line on any error; out is then empty.
bool AssembleVsText(const char* text, size_t length, VsProgram* out, std::string* error);

// A block of bytes handed out by the assembler (the compiled code or the
// error text); freed by Release.
class ID3DXBuffer {
 public:
  explicit ID3DXBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void* GetBufferPointer() { return bytes_.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(bytes_.size()); }
  UINT Release() {
    delete this;
    return 0;
  }

 private:
  ~ID3DXBuffer() = default;
  std::vector<uint8_t> bytes_;
};

// Assembles shader text into the device's token code. flags and constants
// are accepted and unused (no flags, no constant table). On success
// *code holds the tokens (DWORDs); on failure the result is
// D3DERR_INVALIDCALL, *code is null and *errors (when asked for) holds
// the message.
HRESULT D3DXAssembleShader(const void* text, UINT length, DWORD flags, ID3DXBuffer** constants,
                           ID3DXBuffer** code, ID3DXBuffer** errors);

// The GLSL 3.30 vertex shader that runs the program for the device's
// OpenGL backend. Inputs v0, v3, v5, v6, v8, v9 are attribute locations 0,
// 5, 1, 2, 3, 4 (colours arrive as normalised bytes in their memory order
// B, G, R, A swapped to x = red); the constants are "uniform vec4 c[96]";
// gl_Position is invariant, so two programs with the same position code
// give the same depth, and it is moved from the device's conventions
// (depth 0..w, rows downward, pixel centres at whole coordinates using
// "uniform vec4 uViewport") to OpenGL's. The colour outputs are saturated;
// the fog factor travels as the specular alpha.
std::string VsProgramToGlsl(const VsProgram& program);
