// The OpenGL 3.3 core backend of the device, drawing in an SDL window.
//
// Every render target, the back buffer included, is a texture of our own
// framebuffer object, stored top row first as the device's images are; so
// textures made from memory, render targets sampled as textures and locked
// back-buffer pixels all agree, and only Present flips the picture into the
// window.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d_backend.h"
#include "platform/d3d_gl_functions.h"
#include "platform/d3d_gl_shader.h"
#include "platform/d3d_states.h"
#include "platform/d3d_vs_assembler.h"

// Resolves each entry point of the function list through SDL and stores it in the member of the
// same name. A miss doesn't stop the loop, so the remaining pointers are still filled, and the
// result is false if one or more came back null. Call it with the context current, as Open does.
bool D3DGlFunctions::Load() {
  bool ok = true;
#define D3D_GL_LOAD(type, name)                                          \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));           \
  if (name == nullptr) ok = false;
  D3D_GL_FUNCTIONS(D3D_GL_LOAD)
#undef D3D_GL_LOAD
  if (!ok) std::fprintf(stderr, "OpenGL: an entry point is missing\n");
  return ok;
}

namespace {

// Pixels of a surface in memory as RGBA bytes, and back.
void ToRgba(const IDirect3DSurface8* s, const uint8_t* src, int pitch, std::vector<uint8_t>& out) {
  const D3DSURFACE_DESC& d = s->Desc();
  // The caller's vector is resized here, so one vector can serve surfaces of different sizes in
  // turn, as Upload does for the levels of a texture.
  out.resize(static_cast<size_t>(d.Width) * d.Height * 4);
  for (UINT y = 0; y < d.Height; y++) {
    const uint8_t* row = src + static_cast<size_t>(y) * pitch;
    uint8_t* o = &out[static_cast<size_t>(y) * d.Width * 4];
    for (UINT x = 0; x < d.Width; x++, o += 4) {
      uint32_t p;
      switch (d.Format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8:
          std::memcpy(&p, row + x * 4, 4);
          o[0] = (p >> 16) & 255; o[1] = (p >> 8) & 255; o[2] = p & 255;
          // The X format has no alpha, and its top byte may hold whatever was written there, so
          // the pixel is made opaque.
          o[3] = d.Format == D3DFMT_A8R8G8B8 ? (p >> 24) & 255 : 255;
          break;
        case D3DFMT_R5G6B5: {
          uint16_t v; std::memcpy(&v, row + x * 2, 2);
          // Scaling by 255/31 maps the full range onto 0 to 255: 31 gives 255 and 16 gives 4080 /
          // 31 = 131. FromRgba's shift by 3 undoes it (131 >> 3 = 16), so a pixel read in and
          // packed again keeps its value.
          o[0] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
          o[1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
          o[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
          o[3] = 255;
          break;
        }
        case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: {
          uint16_t v; std::memcpy(&v, row + x * 2, 2);
          o[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
          o[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
          o[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
          // One bit of alpha becomes fully clear or fully opaque, while the X format is opaque
          // whatever its top bit says.
          o[3] = d.Format == D3DFMT_A1R5G5B5 ? ((v & 0x8000) ? 255 : 0) : 255;
          break;
        }
        case D3DFMT_A4R4G4B4: {
          uint16_t v; std::memcpy(&v, row + x * 2, 2);
          // Multiplying by 17 repeats the four bits in both halves of the byte: 0xA * 17 = 0xAA,
          // and 15 gives 255.
          o[0] = ((v >> 8) & 15) * 17; o[1] = ((v >> 4) & 15) * 17; o[2] = (v & 15) * 17;
          o[3] = ((v >> 12) & 15) * 17;
          break;
        }
        default:
          // A format not listed above reads as opaque white, and p and the source bytes are left
          // alone.
          o[0] = o[1] = o[2] = o[3] = 255;
      }
    }
  }
}

// Packs RGBA bytes into the surface's own memory, row by row at its pitch. The input must hold
// Width * Height * 4 bytes in the tight layout that ToRgba produces and that ReadSurface gets from
// glReadPixels.
void FromRgba(IDirect3DSurface8* s, const std::vector<uint8_t>& in) {
  const D3DSURFACE_DESC& d = s->Desc();
  for (UINT y = 0; y < d.Height; y++) {
    uint8_t* row = s->Pixels() + static_cast<size_t>(y) * s->Pitch();
    const uint8_t* i = &in[static_cast<size_t>(y) * d.Width * 4];
    for (UINT x = 0; x < d.Width; x++, i += 4) {
      if (D3DFormatBytes(d.Format) == 4) {
        // Builds 0xAARRGGBB. The cast on alpha matters: a byte promotes to signed int, and
        // shifting 128 or more left by 24 would reach the sign bit.
        uint32_t p = (static_cast<uint32_t>(i[3]) << 24) | (i[0] << 16) | (i[1] << 8) | i[2];
        std::memcpy(row + x * 4, &p, 4);
      } else if (d.Format == D3DFMT_R5G6B5) {
        uint16_t v = static_cast<uint16_t>(((i[0] >> 3) << 11) | ((i[1] >> 2) << 5) | (i[2] >> 3));
        std::memcpy(row + x * 2, &v, 2);
      } else {
        // Alpha shrinks to its top bit, so 128 and above count as opaque and 127 and below as
        // clear. The colours lose their low three bits.
        uint16_t v = static_cast<uint16_t>(((i[3] >> 7) << 15) | ((i[0] >> 3) << 10) |
                                           ((i[1] >> 3) << 5) | (i[2] >> 3));
        std::memcpy(row + x * 2, &v, 2);
      }
    }
  }
}

// Turns a device blend factor into OpenGL's; ApplyStates uses it for both source and destination.
// Values without a case of their own become GL_ONE.
GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Translates the depth comparison for ApplyStates. D3DCMP_ALWAYS shares the default with unknown
// values, so a bad state lets pixels through instead of hiding them.
GLenum CompareFunc(DWORD c) {
  switch (c) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Wrapping is the default and also covers values not listed. The border mode depends on the border
// colour that ApplyStates sets on the same sampler.
GLint AddressMode(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

// Splits a packed 0xAARRGGBB colour into red, green, blue, alpha floats from 0 to 1. For example
// 0x80FF0000 becomes 1, 0, 0 and 128 / 255, about 0.502.
void ColourOf(D3DCOLOR c, float out[4]) {
  out[0] = ((c >> 16) & 255) / 255.0f;
  out[1] = ((c >> 8) & 255) / 255.0f;
  out[2] = (c & 255) / 255.0f;
  out[3] = ((c >> 24) & 255) / 255.0f;
}

// Records clears and draws instead of issuing them at once, then plays them back in order in
// Flush. DrawIndexed and Clear copy the device state into a QueuedCall, with vertices, indices,
// constants and rectangles appended to shared arrays that the record refers to by offset. Whatever
// changes, reads or deletes storage that a waiting call may use must call Flush first, or earlier
// calls would see later contents. Other methods rely on Open having succeeded.
class GlBackend : public D3DBackend {
 public:
  // Kinds of backend storage.
  static constexpr uint32_t kTexture = 1, kRenderbuffer = 2, kBuffer = 3;

  ~GlBackend() override {
    if (context_ == nullptr) return;
    // Deleting acts on the current context, which may by now be another one, so ours is made
    // current before its objects go. The context itself is deleted last. Calls still queued are
    // dropped without being drawn.
    SDL_GL_MakeCurrent(window_, context_);
    if (program_.program != 0) gl_.glDeleteProgram(program_.program);
    for (D3DGlProgram& p : shaderPrograms_) {
      if (p.program != 0) gl_.glDeleteProgram(p.program);
    }
    gl_.glDeleteSamplers(2, samplers_);
    gl_.glDeleteBuffers(1, &vertexStream_.buffer);
    gl_.glDeleteBuffers(1, &indexStream_.buffer);
    gl_.glDeleteVertexArrays(1, &vao_);
    gl_.glDeleteFramebuffers(1, &fbo_);
    SDL_GL_DeleteContext(context_);
  }

  HRESULT Open(const D3DPRESENT_PARAMETERS& params) override {
    window_ = static_cast<SDL_Window*>(params.hDeviceWindow);
    if (window_ == nullptr) return D3DERR_INVALIDCALL;
    // SDL reads these attributes when it creates the context, so setting them after
    // SDL_GL_CreateContext would have no effect on it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      std::fprintf(stderr, "OpenGL context: %s\n", SDL_GetError());
      return D3DERR_NOTAVAILABLE;
    }
    // The entry points can be looked up and the program built once the context is current, so this
    // order of steps has to stay.
    SDL_GL_MakeCurrent(window_, context_);
    if (!gl_.Load()) return D3DERR_NOTAVAILABLE;
    char log[1024];
    if (!program_.Build(gl_, log, sizeof log)) {
      std::fprintf(stderr, "OpenGL program: %s\n", log);
      return D3DERR_NOTAVAILABLE;
    }
    gl_.glGenFramebuffers(1, &fbo_);
    gl_.glGenVertexArrays(1, &vao_);
    // A core profile context has no default vertex array, and both attribute setup and the element
    // buffer binding need one. This single array stays bound for the life of the backend.
    gl_.glBindVertexArray(vao_);
    gl_.glGenBuffers(1, &vertexStream_.buffer);
    gl_.glGenBuffers(1, &indexStream_.buffer);
    gl_.glGenSamplers(2, samplers_);
    // Pixel rows are passed to and from OpenGL without padding, matching the tight layout of
    // ToRgba and FromRgba.
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return Resize(params);
  }

  // Applies the window mode and the swap interval; Open ends with it too. It allocates no back
  // buffer, since Present is handed the surface to show.
  HRESULT Resize(const D3DPRESENT_PARAMETERS& params) override {
    Flush();
    if (!params.Windowed) {
      SDL_DisplayMode mode{};
      mode.w = static_cast<int>(params.BackBufferWidth);
      mode.h = static_cast<int>(params.BackBufferHeight);
      mode.refresh_rate = static_cast<int>(params.FullScreen_RefreshRateInHz);
      SDL_SetWindowDisplayMode(window_, &mode);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
    } else if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
      SDL_SetWindowFullscreen(window_, 0);
    }
    // Waiting for the vertical blank needs both fullscreen and an interval of one. Windowed
    // presentation uses interval 0 whatever the parameters say.
    bool sync = !params.Windowed && params.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_ONE;
    SDL_GL_SetSwapInterval(sync ? 1 : 0);
    attachedValid_ = false;
    return D3D_OK;
  }

  // Gives a surface its storage: a renderbuffer for depth formats, otherwise a one-level RGBA8
  // texture whatever the surface's own colour format is. The conversion between the two happens in
  // ReadSurface and WriteSurface.
  void CreateSurface(IDirect3DSurface8* s) override {
    const D3DSURFACE_DESC& d = s->Desc();
    if (D3DIsDepthFormat(d.Format)) {
      GLuint rb;
      gl_.glGenRenderbuffers(1, &rb);
      gl_.glBindRenderbuffer(GL_RENDERBUFFER, rb);
      GLenum f = d.Format == D3DFMT_D16 || d.Format == D3DFMT_D16_LOCKABLE ? GL_DEPTH_COMPONENT16
                 : d.Format == D3DFMT_D24S8 || d.Format == D3DFMT_D24X4S4 ? GL_DEPTH24_STENCIL8
                                                                          : GL_DEPTH_COMPONENT24;
      gl_.glRenderbufferStorage(GL_RENDERBUFFER, f, static_cast<GLsizei>(d.Width),
                                static_cast<GLsizei>(d.Height));
      s->backendKind = kRenderbuffer;
      s->backendHandle[0] = rb;
      // Records whether the storage has stencil bits. TargetOf reads this flag, and BindTarget
      // picks the attachment point from it.
      s->backendHandle[1] = f == GL_DEPTH24_STENCIL8 ? 1 : 0;
      return;
    }
    GLuint t;
    gl_.glGenTextures(1, &t);
    gl_.glBindTexture(GL_TEXTURE_2D, t);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(d.Width),
                     static_cast<GLsizei>(d.Height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default maximum level expects a full mipmap chain, and without it the texture would
    // count as incomplete under a mipmapping filter. Level 0 is the one level that exists.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    s->backendKind = kTexture;
    s->backendHandle[0] = t;
  }

  // Reserves RGBA8 storage for each level without filling it. The pixels follow in Upload, when
  // DrawIndexed first meets the texture while it is dirty.
  void CreateTexture(IDirect3DTexture8* t) override {
    GLuint id;
    gl_.glGenTextures(1, &id);
    gl_.glBindTexture(GL_TEXTURE_2D, id);
    for (DWORD i = 0; i < t->GetLevelCount(); i++) {
      const D3DSURFACE_DESC& d = t->Level(i)->Desc();
      gl_.glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8,
                       static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, nullptr);
    }
    // Limits sampling to the levels allocated above: four levels give a maximum of 3. A larger
    // value would leave the texture incomplete for mipmapped filters.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                        static_cast<GLint>(t->GetLevelCount()) - 1);
    t->backendKind = kTexture;
    t->backendHandle[0] = id;
    t->backendHandle[1] = 0;  // 1 once its pixels were copied to the device
    // A render target's pixels live here only; other textures upload on use.
    t->dirty = !(t->Usage() & D3DUSAGE_RENDERTARGET);
  }

  void Destroy(D3DResource* r) override {
    // Queued draws may still name the storage.
    Flush();
    GLuint id = r->backendHandle[0];
    if (r->backendKind == kRenderbuffer) {
      // OpenGL may give a deleted name to the next object created. Were the cache still valid,
      // BindTarget could take that new object for the one already attached and skip attaching it.
      if (attached_.depth == id) attachedValid_ = false;
      gl_.glDeleteRenderbuffers(1, &id);
    } else if (r->backendKind == kBuffer) {
      gl_.glDeleteBuffers(1, &id);
    } else if (r->backendKind == kTexture) {
      if (attached_.colour == id) attachedValid_ = false;
      gl_.glDeleteTextures(1, &id);
    }
    // Clearing kind and handle marks the resource as having no storage. PrepareDeviceBuffer would
    // then build a new buffer for it, and DrawIndexed treats handle 0 as no texture.
    r->backendKind = 0;
    r->backendHandle[0] = 0;
  }

  // Copies a colour surface's rendered pixels back into its memory. The flush comes first so that
  // the queued draws are in the picture. Row 0 of the framebuffer is the stored top row, so the
  // rows need no reversing.
  void ReadSurface(IDirect3DSurface8* s) override {
    Flush();
    GlTarget target = TargetOf(s, nullptr);
    target.depth = attached_.depth;
    target.stencil = attached_.stencil;
    BindTarget(target);
    const D3DSURFACE_DESC& d = s->Desc();
    std::vector<uint8_t> rgba(static_cast<size_t>(d.Width) * d.Height * 4);
    gl_.glReadPixels(0, 0, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    FromRgba(s, rgba);
  }

  // Sends the surface's memory to its texture. Depth surfaces and surfaces without a handle of
  // their own are skipped. The flush keeps earlier queued draws below the new pixels instead of on
  // top of them.
  void WriteSurface(IDirect3DSurface8* s) override {
    if (D3DIsDepthFormat(s->Desc().Format) || s->backendHandle[0] == 0) return;
    Flush();
    std::vector<uint8_t> rgba;
    ToRgba(s, s->Pixels(), s->Pitch(), rgba);
    gl_.glBindTexture(GL_TEXTURE_2D, s->backendHandle[0]);
    gl_.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(s->Desc().Width),
                        static_cast<GLsizei>(s->Desc().Height), GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
  }

  // Queues a clear. A reused record still holds values from its previous use, so the fields that
  // DrawClear reads are all set here, and a new field read there must be set here too.
  void Clear(const D3DDeviceState& st, DWORD count, const D3DRECT* rects, DWORD flags,
             D3DCOLOR colour, float z) override {
    QueuedCall& c = NewCall();
    c.clear = true;
    c.target = TargetOf(st.renderTarget, st.depthStencil);
    c.viewport = st.viewport;
    ColourOf(colour, c.clearColour);
    c.clearDepth = z;
    c.clearMask = 0;
    if (flags & D3DCLEAR_TARGET) c.clearMask |= GL_COLOR_BUFFER_BIT;
    // Depth and stencil bits are dropped when no depth surface is set, even if the caller asked
    // for them.
    if ((flags & D3DCLEAR_ZBUFFER) && st.depthStencil != nullptr) c.clearMask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & D3DCLEAR_STENCIL) && st.depthStencil != nullptr) c.clearMask |= GL_STENCIL_BUFFER_BIT;
    // The caller's rectangles may be gone by the time of the flush, so they are copied. With a
    // count of 0 nothing is appended, and DrawClear falls back to the viewport.
    c.firstRect = rects_.size();
    c.rectCount = count;
    rects_.insert(rects_.end(), rects, rects + count);
  }

  // Queues one indexed triangle list. The order matters: steps that may flush (the stream limit,
  // textures, device buffers) come before NewCall, because a flush after it would draw a
  // half-filled record. Stream and index buffer must be set, as both are used unchecked.
  void DrawIndexed(const D3DDeviceState& st, UINT minIndex, UINT numVertices, UINT startIndex,
                   UINT primCount) override {
    const bool dynamicVertices = (st.stream->Usage() & D3DUSAGE_DYNAMIC) != 0;
    const bool dynamicIndices = (st.indices->Usage() & D3DUSAGE_DYNAMIC) != 0;
    const UINT stride = st.streamStride;
    const int indexBytes = st.indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    const size_t vertexSize = static_cast<size_t>(numVertices) * stride;
    const size_t indexSize = static_cast<size_t>(primCount) * 3 * indexBytes;
    // The extra stride and 4 bytes cover the padding Stage may insert. A single draw larger than
    // the limit still goes through: the queue is emptied and the streams grow to hold it.
    if (vertexStream_.bytes.size() + vertexSize + stride > kStreamLimit ||
        indexStream_.bytes.size() + indexSize + 4 > kStreamLimit) {
      Flush();
    }
    // What changed since it last reached the device goes there now, after
    // the queued calls that still read its old bytes have been drawn.
    IDirect3DTexture8* tex[2];
    for (int s = 0; s < 2; s++) {
      // A null stage, or one holding another kind of texture, gives null here and is drawn as
      // having no texture.
      tex[s] = dynamic_cast<IDirect3DTexture8*>(st.texture[s]);
      if (tex[s] != nullptr && tex[s]->backendHandle[0] != 0 && tex[s]->dirty) {
        // A texture never uploaded before can't have given its pixels to a queued draw, so its
        // first upload goes without a flush. After that, a waiting draw may still sample the old
        // contents.
        if (tex[s]->backendHandle[1] != 0) Flush();
        Upload(tex[s]);
      }
    }
    if (!dynamicVertices) PrepareDeviceBuffer(st.stream, GL_ARRAY_BUFFER);
    if (!dynamicIndices) PrepareDeviceBuffer(st.indices, GL_ELEMENT_ARRAY_BUFFER);

    QueuedCall& c = NewCall();
    c.clear = false;
    c.target = TargetOf(st.renderTarget, st.depthStencil);
    c.hasDepth = st.depthStencil != nullptr;
    c.viewport = st.viewport;
    std::memcpy(c.renderState, st.renderState, sizeof c.renderState);
    std::memcpy(c.stageState, st.stageState, sizeof c.stageState);
    for (int s = 0; s < 2; s++) {
      c.texture[s] = tex[s] != nullptr ? tex[s]->backendHandle[0] : 0;
      c.textureLevels[s] = tex[s] != nullptr ? tex[s]->GetLevelCount() : 0;
    }
    c.program = -1;
    // Handles are slot plus one so that 0 can mean none: handle 1 is slot 0. A missing or
    // out-of-range handle leaves -1, which ProgramOf turns into the fixed-function program.
    if (st.shader != nullptr && st.shader->backendHandle != 0 &&
        st.shader->backendHandle <= shaderPrograms_.size()) {
      c.program = static_cast<int>(st.shader->backendHandle) - 1;
    }
    c.firstConstant = constants_.size();
    // A location below 0 means the program has no constants uniform, and the copy is skipped.
    // Otherwise 96 * 4 = 384 floats are appended, so the second such draw starts at 384.
    // ApplyStates makes the same test before it reads them.
    if (ProgramOf(c).constants >= 0) {
      constants_.insert(constants_.end(), &st.shaderConstant[0][0], &st.shaderConstant[0][0] + 96 * 4);
    }
    // Transforms: the row-vector matrices go in as they are stored, which
    // makes them the column-vector matrices OpenGL multiplies.
    c.worldView = Multiply(st.world, st.view);
    c.worldViewProj = Multiply(c.worldView, st.projection);
    // Without a shader object the vertexShader state itself is the vertex format code; with one,
    // the format comes from the shader.
    c.fvf = st.shader != nullptr ? st.shader->fvf : st.vertexShader;
    c.withShader = st.shader != nullptr;
    c.stride = stride;
    // Vertices: a dynamic buffer's range of the draw joins the frame's
    // vertex stream; any other buffer lives whole on the device.
    if (dynamicVertices) {
      const size_t first = static_cast<size_t>(st.baseVertexIndex) + minIndex;
      // Aligning to the stride makes the offset a whole number of vertices. With 100 bytes staged
      // and a stride of 24, the copy starts at (100 + 23) / 24 * 24 = 120, which is vertex 5.
      const size_t at = Stage(&vertexStream_, stride, st.stream->Bytes() + first * stride, vertexSize);
      c.vertexBuffer = 0;
      // Index minIndex names the first vertex copied.
      c.baseVertex = static_cast<GLint>(at / stride) - static_cast<GLint>(minIndex);
    } else {
      c.vertexBuffer = st.stream->backendHandle[0];
      c.baseVertex = static_cast<GLint>(st.baseVertexIndex);
    }
    c.wideIndices = indexBytes == 4;
    c.indexCount = static_cast<GLsizei>(primCount * 3);
    if (dynamicIndices) {
      c.indexBuffer = 0;
      // Four-byte alignment suits both index widths, so draws with 16-bit and 32-bit indices can
      // share the stream. Three 16-bit indices take 6 bytes, and the next draw's begin at 8.
      c.indexOffset = Stage(&indexStream_, 4, st.indices->Bytes() + static_cast<size_t>(startIndex) * indexBytes,
                            indexSize);
    } else {
      c.indexBuffer = st.indices->backendHandle[0];
      c.indexOffset = static_cast<size_t>(startIndex) * indexBytes;
    }
  }

  // Counts copies into vertex and index buffers since the backend was made: a stream at a flush, a
  // buffer's creation and each partial update. Texture uploads are not included.
  long BufferUploads() const override { return uploads_; }

  // Shows the back buffer by scaling it to the window's drawable size, which may differ from the
  // buffer's. The flush makes the queued frame complete before it is copied.
  HRESULT Present(IDirect3DSurface8* backBuffer) override {
    if (backBuffer == nullptr) return D3DERR_INVALIDCALL;
    Flush();
    BindTarget(TargetOf(backBuffer, nullptr));
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // BindTarget bound our framebuffer for both reading and drawing, so the window's takes over
    // drawing while ours stays the source. A blit obeys the scissor test, which DrawClear leaves
    // disabled, so the whole window is covered.
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // The stored top row goes to the top of the window.
    gl_.glBlitFramebuffer(0, 0, static_cast<GLint>(backBuffer->Desc().Width),
                          static_cast<GLint>(backBuffer->Desc().Height), 0, h, w, 0,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    // The attachment cache describes our framebuffer and not what is bound, so it stays valid
    // across the blit.
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return D3D_OK;
  }

 private:
  // The colour and depth storage a call draws into: the texture and its
  // level, and the depth renderbuffer (0: none), which may carry stencil.
  struct GlTarget {
    GLuint colour = 0;
    GLint level = 0;
    GLuint depth = 0;
    bool stencil = false;
  };

  // A clear or a draw waiting for the flush, with every state it reads
  // copied and every object it names taken as the backend's own handle, so
  // that it draws as the device stood when it was called.
  struct QueuedCall {
    // Selects which half of the record counts: DrawClear reads the clear's fields and DrawQueued
    // the draw's. The other half may be left from an earlier use.
    bool clear;
    GlTarget target;
    bool hasDepth;
    D3DVIEWPORT8 viewport;
    // A clear: what it clears to, and its rectangles in rects_ (none: the
    // viewport).
    GLbitfield clearMask;
    float clearColour[4];
    float clearDepth;
    size_t firstRect, rectCount;
    // A draw.
    DWORD renderState[D3D_RENDER_STATE_COUNT];
    DWORD stageState[2][D3D_STAGE_STATE_COUNT];
    GLuint texture[2];  // 0: none
    DWORD textureLevels[2];
    int program;           // slot in shaderPrograms_, -1 the fixed-function program
    size_t firstConstant;  // the program's 96 constants in constants_
    D3DMATRIX worldView, worldViewProj;
    DWORD fvf;
    bool withShader;
    UINT stride;              // bytes
    GLuint vertexBuffer;      // 0: the vertex stream
    GLint baseVertex;
    GLuint indexBuffer;       // 0: the index stream
    size_t indexOffset;       // bytes
    bool wideIndices;
    GLsizei indexCount;
  };

  // The bytes of the queued dynamic draws, one after another, copied into
  // the device in one piece when the queue is drawn: the buffer's storage
  // is handed back to the driver (which keeps it for the draws still in
  // flight) and filled anew, so no copy waits for the drawing.
  struct StreamBuffer {
    // The binding point of the stream: vertices and indices each have their own, and Flush binds
    // by it.
    GLenum target;
    GLuint buffer = 0;
    std::vector<uint8_t> bytes;
  };

  // Past this many staged bytes the queue is drawn before the next call.
  static constexpr size_t kStreamLimit = size_t{64} << 20;

  // The next queued call; the records are kept for the next frames.
  QueuedCall& NewCall() {
    // Growing the vector moves the records, so the returned reference holds until the next
    // NewCall. Records past queuedCount_ are handed out again with their old contents.
    if (queuedCount_ == queued_.size()) queued_.emplace_back();
    return queued_[queuedCount_++];
  }

  const D3DGlProgram& ProgramOf(const QueuedCall& c) const {
    return c.program >= 0 ? shaderPrograms_[static_cast<size_t>(c.program)] : program_;
  }

  // Copies the bytes to the end of the stream at the next multiple of
  // align; their offset in it.
  static size_t Stage(StreamBuffer* stream, size_t align, const uint8_t* data, size_t size) {
    // Rounds the current size up to a multiple of align, which need not be a power of two since
    // vertex strides often aren't. The bytes skipped are zeroed by the resize and never drawn
    // from.
    const size_t at = (stream->bytes.size() + align - 1) / align * align;
    stream->bytes.resize(at + size);
    std::memcpy(stream->bytes.data() + at, data, size);
    return at;
  }

  // Draws every queued call in order: the streams reach the device first,
  // one copy each.
  void Flush() {
    // With nothing queued this costs almost nothing, so callers can flush whenever storage might
    // be in use without checking first.
    if (queuedCount_ == 0) return;
    // The element buffer binding belongs to the vertex array, so the array is bound before the
    // index stream is.
    gl_.glBindVertexArray(vao_);
    for (StreamBuffer* stream : {&vertexStream_, &indexStream_}) {
      if (stream->bytes.empty()) continue;
      gl_.glBindBuffer(stream->target, stream->buffer);
      // Passing the data with a new size replaces the storage whole, so offsets recorded by Stage
      // count from the start of this copy. That is why the byte arrays are emptied together with
      // the queue below.
      gl_.glBufferData(stream->target, static_cast<GLsizeiptr>(stream->bytes.size()), stream->bytes.data(),
                       GL_STREAM_DRAW);
      uploads_++;
    }
    for (size_t i = 0; i < queuedCount_; i++) {
      const QueuedCall& c = queued_[i];
      if (c.clear) {
        DrawClear(c);
      } else {
        DrawQueued(c);
      }
    }
    // Queue and side arrays are reset together, because the records hold offsets into them. The
    // vectors keep their memory for the next round.
    queuedCount_ = 0;
    vertexStream_.bytes.clear();
    indexStream_.bytes.clear();
    constants_.clear();
    rects_.clear();
  }

  // Clears by scissored rectangles, since glClear ignores the viewport but obeys the scissor box.
  // The rectangles are cut to the viewport first.
  void DrawClear(const QueuedCall& c) {
    BindTarget(c.target);
    gl_.glClearColor(c.clearColour[0], c.clearColour[1], c.clearColour[2], c.clearColour[3]);
    gl_.glClearDepth(c.clearDepth);
    // Clear takes no stencil value, so stencil is cleared to 0.
    gl_.glClearStencil(0);
    // The write masks left by the previous draw would also limit the clear, so they are opened
    // here. ApplyStates sets both again for each draw.
    gl_.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.glDepthMask(GL_TRUE);
    gl_.glEnable(GL_SCISSOR_TEST);
    const D3DVIEWPORT8& v = c.viewport;
    auto clearRect = [&](int x1, int y1, int x2, int y2) {
      // Rows are stored top first, so a rectangle needs no flip.
      int vx2 = static_cast<int>(v.X + v.Width), vy2 = static_cast<int>(v.Y + v.Height);
      // For a viewport of X 10 and width 100, a rectangle from 0 to 50 becomes 10 to 50, a scissor
      // width of 40. One that lies outside ends up empty and is skipped, as glScissor rejects
      // negative sizes.
      x1 = std::max(x1, static_cast<int>(v.X)); y1 = std::max(y1, static_cast<int>(v.Y));
      x2 = std::min(x2, vx2); y2 = std::min(y2, vy2);
      if (x2 <= x1 || y2 <= y1) return;
      gl_.glScissor(x1, y1, x2 - x1, y2 - y1);
      gl_.glClear(c.clearMask);
    };
    if (c.rectCount == 0) {
      clearRect(static_cast<int>(v.X), static_cast<int>(v.Y), static_cast<int>(v.X + v.Width),
                static_cast<int>(v.Y + v.Height));
    } else {
      for (size_t i = 0; i < c.rectCount; i++) {
        const D3DRECT& r = rects_[c.firstRect + i];
        clearRect(r.x1, r.y1, r.x2, r.y2);
      }
    }
    // Draws and the blit in Present also obey the scissor test, so it must not stay on.
    gl_.glDisable(GL_SCISSOR_TEST);
  }

  // Binds target, states and vertex layout for one record and draws it. The layout is found by
  // walking the vertex format in its fixed order: position, normal, diffuse, specular, texture
  // coordinates. With a plain position, a normal, a diffuse colour and one coordinate set, they
  // lie at 0, 12, 24 and 28, for a vertex of 36 bytes.
  void DrawQueued(const QueuedCall& c) {
    BindTarget(c.target);
    ApplyStates(c);
    const DWORD fvf = c.fvf;
    const GLsizei stride = static_cast<GLsizei>(c.stride);
    gl_.glBindVertexArray(vao_);
    // An attribute pointer remembers the buffer bound when it is set, so this must precede the
    // glVertexAttribPointer calls below.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer != 0 ? c.vertexBuffer : vertexStream_.buffer);
    size_t offset = 0;
    bool rhw = (fvf & 0x00E) == D3DFVF_XYZRHW;
    gl_.glEnableVertexAttribArray(GL_ATTR_POSITION);
    gl_.glVertexAttribPointer(GL_ATTR_POSITION, rhw ? 4 : 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset));
    offset += rhw ? 16 : 12;
    if ((fvf & D3DFVF_NORMAL) && c.withShader) {
      gl_.glEnableVertexAttribArray(GL_ATTR_NORMAL);
      gl_.glVertexAttribPointer(GL_ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    } else {
      // Whether an attribute is enabled persists in the vertex array from draw to draw. An absent
      // one must therefore be switched off and given a constant value, or it would read through
      // the previous draw's pointer.
      gl_.glDisableVertexAttribArray(GL_ATTR_NORMAL);
      gl_.glVertexAttrib4f(GL_ATTR_NORMAL, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // The normal takes its 12 bytes in the vertex even when it isn't fed to the program, so the
    // offset moves on regardless.
    if (fvf & D3DFVF_NORMAL) offset += 12;
    // Advances the shared offset when the colour is present, so diffuse has to be handled before
    // specular. GL_BGRA matches a packed colour's little-endian byte order, blue first, and
    // normalising maps 255 to 1.0.
    auto colourAttr = [&](GLuint slot, bool present, float def, float defAlpha) {
      if (present) {
        gl_.glEnableVertexAttribArray(slot);
        gl_.glVertexAttribPointer(slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offset));
        offset += 4;
      } else {
        gl_.glDisableVertexAttribArray(slot);
        gl_.glVertexAttrib4f(slot, def, def, def, defAlpha);
      }
    };
    colourAttr(GL_ATTR_DIFFUSE, fvf & D3DFVF_DIFFUSE, 1.0f, 1.0f);
    // A vertex without a specular colour adds no light and carries no fog
    // factor: pixel-space vertices without one stay clear of the fog (the
    // specular alpha of those that have one is their fog factor).
    colourAttr(GL_ATTR_SPECULAR, fvf & D3DFVF_SPECULAR, 0.0f, 1.0f);
    int texSets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (int t = 0; t < 2; t++) {
      GLuint slot = t == 0 ? GL_ATTR_TEX0 : GL_ATTR_TEX1;
      if (t < texSets) {
        gl_.glEnableVertexAttribArray(slot);
        gl_.glVertexAttribPointer(slot, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += 8;
      } else {
        gl_.glDisableVertexAttribArray(slot);
        gl_.glVertexAttrib4f(slot, 0.0f, 0.0f, 0.0f, 1.0f);
      }
    }
    const D3DGlProgram& program = ProgramOf(c);
    gl_.glUniform1i(program.transformed, rhw ? 1 : 0);
    // Shaders and pixel-space vertices carry their fog factor in the
    // specular alpha.
    gl_.glUniform1i(program.fogFromSpecular, rhw || c.withShader ? 1 : 0);
    // This binding is recorded in the vertex array bound above. A zero handle stands for the index
    // stream, whose contents Flush has already copied.
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indexBuffer != 0 ? c.indexBuffer : indexStream_.buffer);
    // The base vertex is added to each index after it is fetched, so even 16-bit indices can reach
    // vertices past 65535 in a stream.
    gl_.glDrawElementsBaseVertex(GL_TRIANGLES, c.indexCount, c.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<void*>(c.indexOffset), c.baseVertex);
  }

  // Gives a buffer that is not dynamic its own copy on the device, made
  // whole the first time; later only the bytes written since are copied
  // again, after the queued draws that read the old ones.
  void PrepareDeviceBuffer(D3DBuffer* b, GLenum target) {
    // No queued draw can name a buffer that doesn't exist yet, so making it needs no flush. The
    // whole memory is copied, which is why the dirty range is cleared as well.
    if (b->backendKind != kBuffer) {
      GLuint id;
      gl_.glGenBuffers(1, &id);
      gl_.glBindBuffer(target, id);
      gl_.glBufferData(target, static_cast<GLsizeiptr>(b->Length()), b->Bytes(), GL_STATIC_DRAW);
      uploads_++;
      b->backendKind = kBuffer;
      b->backendHandle[0] = id;
      b->ClearDirty();
      return;
    }
    // An empty range means the device copy is current. If bytes 100 to 200 were written, 100 bytes
    // go to offset 100 and the rest stays as it is.
    if (b->DirtyBegin() < b->DirtyEnd()) {
      Flush();
      // Bound after the flush, because the draws in it bind buffers of their own to the same
      // targets.
      gl_.glBindBuffer(target, b->backendHandle[0]);
      gl_.glBufferSubData(target, static_cast<GLintptr>(b->DirtyBegin()),
                          static_cast<GLsizeiptr>(b->DirtyEnd() - b->DirtyBegin()), b->Bytes() + b->DirtyBegin());
      uploads_++;
      b->ClearDirty();
    }
  }

  // The colour surface must not be null; a null depth surface gives no depth and no stencil. A
  // surface inside a texture is addressed through its container's handle and its level.
  static GlTarget TargetOf(IDirect3DSurface8* colour, IDirect3DSurface8* depth) {
    GlTarget t;
    t.colour = colour->Container() != nullptr ? colour->Container()->backendHandle[0] : colour->backendHandle[0];
    t.level = static_cast<GLint>(colour->Level());
    if (depth != nullptr) {
      t.depth = depth->backendHandle[0];
      t.stencil = depth->backendHandle[1] != 0;
    }
    return t;
  }

  // Attaches the colour and depth targets to our framebuffer.
  void BindTarget(const GlTarget& t) {
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (!attachedValid_ || t.colour != attached_.colour || t.level != attached_.level) {
      gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, t.level);
    }
    if (!attachedValid_ || t.depth != attached_.depth || t.stencil != attached_.stencil) {
      // Detaching through the combined point empties both depth and stencil. Otherwise, going from
      // a depth-stencil buffer to a plain depth one would leave the old stencil attached.
      gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
      if (t.depth != 0) {
        GLenum at = t.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, at, GL_RENDERBUFFER, t.depth);
      }
    }
    attached_ = t;
    attachedValid_ = true;
  }

  // Converts and sends the levels of a texture from memory. DrawIndexed flushes beforehand if the
  // texture was uploaded before, since this replaces pixels that queued draws may sample.
  void Upload(IDirect3DTexture8* t) {
    gl_.glBindTexture(GL_TEXTURE_2D, t->backendHandle[0]);
    std::vector<uint8_t> rgba;
    for (DWORD i = 0; i < t->GetLevelCount(); i++) {
      IDirect3DSurface8* s = t->Level(i);
      ToRgba(s, s->Pixels(), s->Pitch(), rgba);
      gl_.glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), 0, 0,
                          static_cast<GLsizei>(s->Desc().Width), static_cast<GLsizei>(s->Desc().Height),
                          GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    t->dirty = false;
    // From now on a queued draw may depend on these pixels, so DrawIndexed will flush before the
    // next upload.
    t->backendHandle[1] = 1;
  }

  // Translates the shader to GLSL, builds a program and stores it in the first free slot. On
  // failure it prints the log, returns false and leaves the shader's handle as it was.
  bool CreateVertexShader(D3DVertexShader* shader) override {
    Flush();  // queued draws name programs by their slot
    std::string source = VsProgramToGlsl(shader->program);
    D3DGlProgram p;
    char log[1024];
    if (!p.Build(gl_, log, sizeof log, source.c_str())) {
      std::fprintf(stderr, "OpenGL vertex shader: %s\n", log);
      return false;
    }
    size_t slot = 0;
    while (slot < shaderPrograms_.size() && shaderPrograms_[slot].program != 0) slot++;
    if (slot == shaderPrograms_.size()) shaderPrograms_.push_back(p);
    else shaderPrograms_[slot] = p;
    shader->backendHandle = static_cast<uint32_t>(slot + 1);
    return true;
  }

  // Empties the slot but keeps it in the vector, since removing it would shift the slots that
  // other shaders' handles name. CreateVertexShader recognises a free slot by program 0.
  void DestroyVertexShader(D3DVertexShader* shader) override {
    if (shader->backendHandle == 0 || shader->backendHandle > shaderPrograms_.size()) return;
    Flush();
    D3DGlProgram& p = shaderPrograms_[shader->backendHandle - 1];
    if (p.program != 0) gl_.glDeleteProgram(p.program);
    p.program = 0;
    shader->backendHandle = 0;
  }

  // Sets the OpenGL state and uniforms for one draw from its record. Nothing is assumed from the
  // draw before, because a clear or another program may have come in between.
  void ApplyStates(const QueuedCall& c) {
    const DWORD* rs = c.renderState;
    // This local hides the member of the same name, so the uniforms below go to the program of
    // this draw, be it a shader or the fixed-function one.
    const D3DGlProgram& program_ = ProgramOf(c);
    // Uniform calls act on the program in use, so it must be selected before they are made. Each
    // program also keeps its own values, which is why they are sent again for each draw.
    gl_.glUseProgram(program_.program);
    if (program_.constants >= 0) {
      gl_.glUniform4fv(program_.constants, 96, &constants_[c.firstConstant]);
    }
    const D3DVIEWPORT8& v = c.viewport;
    gl_.glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                   static_cast<GLsizei>(v.Height));
    gl_.glDepthRange(v.MinZ, v.MaxZ);
    gl_.glUniform4f(program_.viewport, static_cast<float>(v.X), static_cast<float>(v.Y),
                    static_cast<float>(v.Width), static_cast<float>(v.Height));
    // Depth.
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && c.hasDepth) {
      gl_.glEnable(GL_DEPTH_TEST);
      gl_.glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    } else {
      // Turning the test off also stops depth writes in OpenGL, so the write mask below has an
      // effect just when the test is on.
      gl_.glDisable(GL_DEPTH_TEST);
    }
    gl_.glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    // Culling: our stored rows keep the device's on-screen winding as
    // OpenGL's counter-clockwise, so the device's clockwise faces are front.
    gl_.glFrontFace(GL_CCW);
    if (rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
      gl_.glEnable(GL_CULL_FACE);
      gl_.glCullFace(GL_BACK);
    } else if (rs[D3DRS_CULLMODE] == D3DCULL_CW) {
      gl_.glEnable(GL_CULL_FACE);
      gl_.glCullFace(GL_FRONT);
    } else {
      gl_.glDisable(GL_CULL_FACE);
    }
    gl_.glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                         : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                                 : GL_FILL);
    // Blending.
    if (rs[D3DRS_ALPHABLENDENABLE]) {
      gl_.glEnable(GL_BLEND);
      gl_.glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
      DWORD op = rs[D3DRS_BLENDOP];
      gl_.glBlendEquation(op == D3DBLENDOP_SUBTRACT      ? GL_FUNC_SUBTRACT
                          : op == D3DBLENDOP_REVSUBTRACT ? GL_FUNC_REVERSE_SUBTRACT
                          : op == D3DBLENDOP_MIN         ? GL_MIN
                          : op == D3DBLENDOP_MAX         ? GL_MAX
                                                         : GL_FUNC_ADD);
    } else {
      gl_.glDisable(GL_BLEND);
    }
    DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // The low four bits are red, green, blue and alpha, in that order: a mask of 7 writes the
    // colour and keeps the target's alpha.
    gl_.glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    gl_.glUniformMatrix4fv(program_.worldViewProj, 1, GL_FALSE, &c.worldViewProj.m[0][0]);
    gl_.glUniformMatrix4fv(program_.worldView, 1, GL_FALSE, &c.worldView.m[0][0]);
    // Texture stages 0 and 1.
    GLint hasTex[2], cop[2], ca1[2], ca2[2], aop[2], aa1[2], aa2[2], tci[2];
    for (int s = 0; s < 2; s++) {
      const DWORD* ts = c.stageState[s];
      hasTex[s] = c.texture[s] != 0;
      if (hasTex[s]) {
        // The stage number picks the texture unit and the sampler alike, and tex0 and tex1 are
        // pointed at units 0 and 1 below.
        gl_.glActiveTexture(GL_TEXTURE0 + s);
        gl_.glBindTexture(GL_TEXTURE_2D, c.texture[s]);
        // Filters and addressing belong to the stage and not to the texture, so they go in a
        // sampler object, which overrides the texture's own settings. The same texture can then be
        // used in both stages with different filters.
        GLuint sm = samplers_[s];
        gl_.glBindSampler(static_cast<GLuint>(s), sm);
        // The filter values above linear, such as anisotropic, are treated as linear too.
        bool magLinear = ts[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
        bool minLinear = ts[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
        // A texture with one level has nothing to choose between, so its mip filter is ignored.
        // Otherwise the two filters combine: linear minification with a point mip filter gives
        // GL_LINEAR_MIPMAP_NEAREST.
        DWORD mip = c.textureLevels[s] > 1 ? ts[D3DTSS_MIPFILTER] : D3DTEXF_NONE;
        GLint minF = mip == D3DTEXF_NONE ? (minLinear ? GL_LINEAR : GL_NEAREST)
                     : mip == D3DTEXF_POINT
                         ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                         : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        gl_.glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        gl_.glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, minF);
        gl_.glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, AddressMode(ts[D3DTSS_ADDRESSU]));
        gl_.glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, AddressMode(ts[D3DTSS_ADDRESSV]));
        // The states are integers, and this one holds the bit pattern of a float, so it is
        // reinterpreted rather than converted. The fog start and end below work the same way.
        gl_.glSamplerParameterf(sm, GL_TEXTURE_LOD_BIAS, D3DBitsFloat(ts[D3DTSS_MIPMAPLODBIAS]));
        float border[4];
        ColourOf(ts[D3DTSS_BORDERCOLOR], border);
        gl_.glSamplerParameterfv(sm, GL_TEXTURE_BORDER_COLOR, border);
      }
      // Operations and arguments go to the program as the device's own numbers, so the shader
      // source has to test for those values.
      cop[s] = static_cast<GLint>(ts[D3DTSS_COLOROP]);
      ca1[s] = static_cast<GLint>(ts[D3DTSS_COLORARG1]);
      ca2[s] = static_cast<GLint>(ts[D3DTSS_COLORARG2]);
      aop[s] = static_cast<GLint>(ts[D3DTSS_ALPHAOP]);
      aa1[s] = static_cast<GLint>(ts[D3DTSS_ALPHAARG1]);
      aa2[s] = static_cast<GLint>(ts[D3DTSS_ALPHAARG2]);
      // The low 16 bits hold the coordinate set's number and the upper ones hold flags: 0x10001
      // gives set 1.
      tci[s] = static_cast<GLint>(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    }
    gl_.glUniform1i(program_.tex0, 0);
    gl_.glUniform1i(program_.tex1, 1);
    gl_.glUniform1iv(program_.hasTex, 2, hasTex);
    gl_.glUniform1iv(program_.colourOp, 2, cop);
    gl_.glUniform1iv(program_.colourArg1, 2, ca1);
    gl_.glUniform1iv(program_.colourArg2, 2, ca2);
    gl_.glUniform1iv(program_.alphaOp, 2, aop);
    gl_.glUniform1iv(program_.alphaArg1, 2, aa1);
    gl_.glUniform1iv(program_.alphaArg2, 2, aa2);
    gl_.glUniform1iv(program_.texIndex, 2, tci);
    float f[4];
    ColourOf(rs[D3DRS_TEXTUREFACTOR], f);
    gl_.glUniform4f(program_.textureFactor, f[0], f[1], f[2], f[3]);
    gl_.glUniform1i(program_.alphaTest, rs[D3DRS_ALPHATESTENABLE] ? 1 : 0);
    gl_.glUniform1i(program_.alphaFunc, static_cast<GLint>(rs[D3DRS_ALPHAFUNC]));
    gl_.glUniform1i(program_.alphaRef, static_cast<GLint>(rs[D3DRS_ALPHAREF] & 255));
    gl_.glUniform1i(program_.specularAdd, rs[D3DRS_SPECULARENABLE] ? 1 : 0);
    // Fog takes effect when it is enabled and the vertex or the table mode is linear. Other modes
    // are drawn without fog.
    bool linearFog = rs[D3DRS_FOGVERTEXMODE] == D3DFOG_LINEAR || rs[D3DRS_FOGTABLEMODE] == D3DFOG_LINEAR;
    gl_.glUniform1i(program_.fogOn, rs[D3DRS_FOGENABLE] && linearFog ? 1 : 0);
    ColourOf(rs[D3DRS_FOGCOLOR], f);
    gl_.glUniform4f(program_.fogColour, f[0], f[1], f[2], 1.0f);
    gl_.glUniform4f(program_.fogRange, D3DBitsFloat(rs[D3DRS_FOGSTART]), D3DBitsFloat(rs[D3DRS_FOGEND]),
                    0.0f, 0.0f);
  }

  // Returns a times b. With row vectors a is applied first, so DrawIndexed passes world before
  // view and that product before the projection.
  static D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; i++) {
      for (int j = 0; j < 4; j++) {
        float sum = 0.0f;
        for (int k = 0; k < 4; k++) sum += a.m[i][k] * b.m[k][j];
        r.m[i][j] = sum;
      }
    }
    return r;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  D3DGlFunctions gl_;
  D3DGlProgram program_;
  std::vector<D3DGlProgram> shaderPrograms_;  // slot = backend handle - 1
  GLuint fbo_ = 0, vao_ = 0;
  StreamBuffer vertexStream_{GL_ARRAY_BUFFER, 0, {}};
  StreamBuffer indexStream_{GL_ELEMENT_ARRAY_BUFFER, 0, {}};
  std::vector<QueuedCall> queued_;  // the first queuedCount_ wait for the flush
  size_t queuedCount_ = 0;
  std::vector<float> constants_;    // the queued draws' shader constants
  std::vector<D3DRECT> rects_;      // the queued clears' rectangles
  long uploads_ = 0;
  GLuint samplers_[2] = {0, 0};
  GlTarget attached_;           // what our framebuffer has attached
  bool attachedValid_ = false;  // false: attach anew on the next bind
};

}  // namespace

// The backend returned holds no context yet: Open must succeed before surfaces are made or calls
// are queued.
std::unique_ptr<D3DBackend> MakeGlBackend() { return std::make_unique<GlBackend>(); }
