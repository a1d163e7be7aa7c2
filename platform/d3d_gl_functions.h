// The OpenGL 3.3 core functions the device backend calls, loaded through
// SDL once a context exists.
#pragma once
#include <GL/glcorearb.h>

// Names each OpenGL entry point once, as a pair of pointer type and function name, and applies the
// macro passed as X to every pair. The struct below expands the list into one null function
// pointer per pair, and code that draws receives that struct and calls through it, as in
// gl.glCreateShader(kind). Load must succeed with a context current before a pointer is used. A
// new function needs one more row here, type first and name second. Every row but the last ends in
// a backslash, because the macro stops at the first line without one.
#define D3D_GL_FUNCTIONS(X)                                                        \
  X(PFNGLGETSTRINGPROC, glGetString)                                               \
  X(PFNGLGETERRORPROC, glGetError)                                                 \
  X(PFNGLENABLEPROC, glEnable)                                                     \
  X(PFNGLDISABLEPROC, glDisable)                                                   \
  X(PFNGLVIEWPORTPROC, glViewport)                                                 \
  X(PFNGLSCISSORPROC, glScissor)                                                   \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                             \
  X(PFNGLCLEARDEPTHPROC, glClearDepth)                                             \
  X(PFNGLCLEARSTENCILPROC, glClearStencil)                                         \
  X(PFNGLCLEARPROC, glClear)                                                       \
  X(PFNGLCOLORMASKPROC, glColorMask)                                               \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                               \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                               \
  X(PFNGLDEPTHRANGEPROC, glDepthRange)                                             \
  X(PFNGLBLENDFUNCPROC, glBlendFunc)                                               \
  X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                       \
  X(PFNGLCULLFACEPROC, glCullFace)                                                 \
  X(PFNGLFRONTFACEPROC, glFrontFace)                                               \
  X(PFNGLPOLYGONMODEPROC, glPolygonMode)                                           \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                           \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                             \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                           \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                     \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                           \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                       \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                             \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                       \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                       \
  X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                           \
  X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                     \
  X(PFNGLBINDSAMPLERPROC, glBindSampler)                                           \
  X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                               \
  X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                               \
  X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv)                             \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                   \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                             \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                   \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                         \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                   \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                     \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                   \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                 \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                           \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                 \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                           \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                             \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                       \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                             \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                             \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                       \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                             \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                 \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                           \
  X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                     \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                     \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                         \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                         \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                       \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                           \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                 \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                         \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                       \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                             \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                           \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                               \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                       \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                             \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                               \
  X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                             \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                               \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                                               \
  X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)

// One table of loaded entry points.
struct D3DGlFunctions {
// Turns one pair into one member: X(PFNGLCLEARPROC, glClear) becomes PFNGLCLEARPROC glClear =
// nullptr; and the member keeps the exact GL name, so a call reads gl.glClear(mask). The type and
// the name in a row must belong together, since the type fixes the parameters and the calling
// convention of every call made through the member. The null initialiser gives a new table a known
// state, so a pointer that was never loaded can be told from a loaded one. The semicolon belongs
// to this macro because the list puts nothing between its rows; without it the declarations would
// run into each other.
#define D3D_GL_DECLARE(type, name) type name = nullptr;
  // The members appear in the order of the rows and belong to this object, not to global names, so
  // two contexts can each have their own table. That matters on platforms such as Windows, where
  // the address of an entry point may depend on the context it was fetched from; use a table with
  // the context that was current when it was loaded. The helper macro is undefined straight after,
  // so it does not leak into files that include this header. The list itself stays defined and can
  // be expanded again with another two-parameter macro, for example one that needs #name as a
  // string.
  D3D_GL_FUNCTIONS(D3D_GL_DECLARE)
#undef D3D_GL_DECLARE
  // Loads every entry point of the current context; false when one is missing.
  bool Load();
};
