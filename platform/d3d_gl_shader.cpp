/*
 * Holds the GLSL source of the fixed-function pipeline and builds programs from it. Build compiles
 * a vertex stage, either the built-in one or the caller's, pairs it with the single fragment stage
 * here, links them and then looks up the uniform locations. A caller's vertex stage must therefore
 * write the outputs the fragment stage reads: vDiffuse, vSpecular, vTex0, vTex1 and vEyeDepth.
 * Everything needs a current context and a loaded function table.
 */
#include "platform/d3d_gl_shader.h"

#include <cstdio>

namespace {

// For pixel-space vertices the position is multiplied by w so that the later divide cancels out
// while the varyings still interpolate with perspective. With a viewport of 0, 0, 640, 480, x = 0
// gives 0.5 / 640 * 2 - 1 = -0.9984, the centre of the first column. In the other branch c.w /
// width becomes 1 / 640 after the divide, which is the same half pixel. Both branches must keep
// this shift equal, or the two kinds of vertex stop lining up.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aTex0;
layout(location = 4) in vec2 aTex1;
uniform int uTransformed;      // 1: x, y in target pixels, z 0..1, rhw
uniform vec4 uViewport;        // x, y, width, height in pixels
uniform mat4 uWorldViewProj;   // rows of the row-vector matrix as columns
uniform mat4 uWorldView;
uniform int uTexIndex[2];      // coordinate set of stages 0 and 1
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex0;
out vec2 vTex1;
out float vEyeDepth;
void main() {
  vTex0 = uTexIndex[0] == 1 ? aTex1 : aTex0;
  vTex1 = uTexIndex[1] == 1 ? aTex1 : aTex0;
  vDiffuse = aDiffuse;
  vSpecular = aSpecular;
  if (uTransformed == 1) {
    // Pixel centres sit on whole coordinates; images are stored top row
    // first, so pixel rows need no flip.
    float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
    vec2 ndc = ((aPos.xy + 0.5 - uViewport.xy) / uViewport.zw) * 2.0 - 1.0;
    gl_Position = vec4(ndc * w, (2.0 * aPos.z - 1.0) * w, w);
    vEyeDepth = 0.0;
  } else {
    vec4 p = vec4(aPos.xyz, 1.0);
    vec4 c = uWorldViewProj * p;
    // Depth 0..w becomes -w..w; y points down the stored rows; the half
    // pixel moves centres onto whole coordinates.
    gl_Position = vec4(c.x + c.w / uViewport.z, -c.y + c.w / uViewport.w, 2.0 * c.z - c.w, c.w);
    vEyeDepth = (uWorldView * p).z;
  }
}
)";

// Both operations of a stage read the same current value, which is replaced only at the end of the
// stage; colour operation 1 ends the chain. In Arg the low four bits select the source, then 32
// spreads its alpha, then 16 inverts: 50 = 2 + 16 + 32 gives 1 - tex.a. The alpha test compares
// whole numbers, so alpha 0.5 becomes 128. Fog comes last and leaves alpha alone: with range 10 to
// 50, depth 30 keeps half the colour, and equal start and end mean no fog.
const char* kFragmentSource = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTex0;
in vec2 vTex1;
in float vEyeDepth;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform int uHasTex[2];
uniform int uColourOp[2];
uniform int uColourArg1[2];
uniform int uColourArg2[2];
uniform int uAlphaOp[2];
uniform int uAlphaArg1[2];
uniform int uAlphaArg2[2];
uniform vec4 uTextureFactor;
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform int uAlphaRef;
uniform int uSpecularAdd;
uniform int uFogOn;
uniform int uFogFromSpecular;
uniform vec4 uFogColour;
uniform vec4 uFogRange;        // start, end
out vec4 fragColour;

vec4 Arg(int a, vec4 current, vec4 tex) {
  int sel = a & 15;
  vec4 v = current;
  if (sel == 0) v = vDiffuse;
  else if (sel == 2) v = tex;
  else if (sel == 3) v = uTextureFactor;
  else if (sel == 4) v = vSpecular;
  if ((a & 32) != 0) v = vec4(v.a);
  if ((a & 16) != 0) v = vec4(1.0) - v;
  return v;
}

vec4 Op(int op, vec4 a1, vec4 a2, vec4 current) {
  if (op == 2) return a1;
  if (op == 3) return a2;
  if (op == 4) return a1 * a2;
  if (op == 5) return clamp(a1 * a2 * 2.0, 0.0, 1.0);
  if (op == 6) return clamp(a1 * a2 * 4.0, 0.0, 1.0);
  if (op == 7) return clamp(a1 + a2, 0.0, 1.0);
  if (op == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
  if (op == 10) return clamp(a1 - a2, 0.0, 1.0);
  return current;
}

bool Passes(int func, int a, int ref) {
  if (func == 1) return false;
  if (func == 2) return a < ref;
  if (func == 3) return a == ref;
  if (func == 4) return a <= ref;
  if (func == 5) return a > ref;
  if (func == 6) return a != ref;
  if (func == 7) return a >= ref;
  return true;
}

void main() {
  vec4 current = vDiffuse;
  for (int s = 0; s < 2; s++) {
    if (uColourOp[s] == 1) break;
    // A stage without a texture reads opaque white.
    vec4 tex = vec4(1.0);
    if (uHasTex[s] == 1) tex = s == 0 ? texture(uTex0, vTex0) : texture(uTex1, vTex1);
    vec4 c = Op(uColourOp[s], Arg(uColourArg1[s], current, tex), Arg(uColourArg2[s], current, tex), current);
    float alpha = current.a;
    if (uAlphaOp[s] != 1) {
      alpha = Op(uAlphaOp[s], Arg(uAlphaArg1[s], current, tex), Arg(uAlphaArg2[s], current, tex), current).a;
    }
    current = vec4(c.rgb, alpha);
  }
  if (uSpecularAdd == 1) current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);
  if (uAlphaTest == 1) {
    int a = int(floor(current.a * 255.0 + 0.5));
    if (!Passes(uAlphaFunc, a, uAlphaRef)) discard;
  }
  if (uFogOn == 1) {
    float f = 1.0;
    if (uFogFromSpecular == 1) f = vSpecular.a;
    else if (uFogRange.y != uFogRange.x) f = (uFogRange.y - vEyeDepth) / (uFogRange.y - uFogRange.x);
    f = clamp(f, 0.0, 1.0);
    current.rgb = mix(uFogColour.rgb, current.rgb, f);
  }
  fragColour = current;
}
)";

// Returns 0 on failure, a name GL never gives a real shader, with the compiler's text in log. On
// success log is untouched and the caller owns the shader.
GLuint Compile(const D3DGlFunctions& gl, GLenum kind, const char* source, char* log, int logSize) {
  GLuint shader = gl.glCreateShader(kind);
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
  GLint ok = 0;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The text has to be read before the shader is deleted, as it goes away with it.
    gl.glGetShaderInfoLog(shader, logSize, nullptr, log);
    gl.glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool D3DGlProgram::Build(const D3DGlFunctions& gl, char* log, int logSize,
                         const char* vertexSource) {
  // Leaves an empty string for a successful build; the later log calls write only on failure.
  if (logSize > 0) log[0] = 0;
  GLuint vs = Compile(gl, GL_VERTEX_SHADER, vertexSource != nullptr ? vertexSource : kVertexSource,
                      log, logSize);
  if (vs == 0) return false;
  GLuint fs = Compile(gl, GL_FRAGMENT_SHADER, kFragmentSource, log, logSize);
  if (fs == 0) {
    // No program holds the vertex shader yet, so nothing else would free it.
    gl.glDeleteShader(vs);
    return false;
  }
  program = gl.glCreateProgram();
  gl.glAttachShader(program, vs);
  gl.glAttachShader(program, fs);
  gl.glLinkProgram(program);
  // GL only marks an attached shader for deletion, so both live until the program is deleted and
  // the program name is all that is left to own.
  gl.glDeleteShader(vs);
  gl.glDeleteShader(fs);
  GLint ok = 0;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    gl.glGetProgramInfoLog(program, logSize, nullptr, log);
    gl.glDeleteProgram(program);
    // Keeps the struct from holding a deleted name. The locations are not set on this path.
    program = 0;
    return false;
  }
  // Gives -1 for a uniform the linked program does not use, and the glUniform calls ignore -1, so
  // callers can set every uniform whichever vertex stage was built. An array name gives the
  // location of its first element.
  auto at = [&](const char* name) { return gl.glGetUniformLocation(program, name); };
  transformed = at("uTransformed");
  viewport = at("uViewport");
  worldViewProj = at("uWorldViewProj");
  worldView = at("uWorldView");
  texIndex = at("uTexIndex");
  tex0 = at("uTex0");
  tex1 = at("uTex1");
  hasTex = at("uHasTex");
  colourOp = at("uColourOp");
  colourArg1 = at("uColourArg1");
  colourArg2 = at("uColourArg2");
  alphaOp = at("uAlphaOp");
  alphaArg1 = at("uAlphaArg1");
  alphaArg2 = at("uAlphaArg2");
  textureFactor = at("uTextureFactor");
  alphaTest = at("uAlphaTest");
  alphaFunc = at("uAlphaFunc");
  alphaRef = at("uAlphaRef");
  specularAdd = at("uSpecularAdd");
  fogOn = at("uFogOn");
  fogFromSpecular = at("uFogFromSpecular");
  fogColour = at("uFogColour");
  fogRange = at("uFogRange");
  constants = at("c");
  return true;
}
