// The vertex shaders of mesh drawing.
//
// A shader is "vs.1.1" text put together from a header and fragments by
// shader type (0..16, see VertexShaderText) and variant (0 lit, 1 pre-lit,
// 2 lit doubled, 3 pre-lit doubled), assembled, created on the device and
// cached by type x 4 + variant. When assembly or creation fails, a message
// box says so and the cache keeps the fixed-function format code of vertex
// type 10 (pre-lit) or 4 instead, so drawing goes on without the shader.
// Shaders are deleted before every device reset and rebuilt on first use,
// because the text depends on the haze flag.
//
// Main thread only.
#pragma once
#include <string>

#include "platform/d3d_types.h"

constexpr int VERTEX_SHADER_CACHE = 128;
constexpr int VERTEX_SHADER_TYPES = 17;

// Handles (or fallback format codes) by type x 4 + variant; 0 = not built.
extern DWORD VertexShaderCache[VERTEX_SHADER_CACHE];
// Shaders built since start (for tests and benchmarks).
extern int VertexShadersBuilt;

// The text of a shader type and variant with haze on or off; empty for a
// type outside 0..16.
std::string VertexShaderText(int type, int variant, int haze);

// Builds the shader of (type, preLit, doubleModulate) on first use and
// makes it current.
void SelectVertexShader(int type, int preLit, int doubleModulate);

// Sends SetVertexShader only when the value (handle or format code)
// differs from the current one.
void SetVertexShaderCached(DWORD handle);
// The current shader becomes none (the next set is always sent), and the
// current material none.
void ForgetVertexShader();
// Deletes every cached shader from the device and empties the cache; the
// current shader and material become none.
void DeleteVertexShaders();

// Test hook: while set, every shader is built from this text instead of
// its own (null: the shader's own text).
void SetVertexShaderTextOverride(const char* text);
