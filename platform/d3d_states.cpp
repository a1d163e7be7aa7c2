/*
 * Answers, through plain switches, which value a render state or texture-stage state starts with.
 * Both lookups return a DWORD, the one type that carries enum values, flags, masks and floats
 * alike; floats go through D3DFloatBits so that their bits, not their rounded value, are stored.
 * Nothing is kept between calls, so the functions can be called in any order.
 */
#include "platform/d3d_states.h"

#include <bit>

// 1.0f becomes 0x3F800000, where a plain conversion would give 1; D3DBitsFloat is the exact
// inverse.
DWORD D3DFloatBits(float value) { return std::bit_cast<DWORD>(value); }
float D3DBitsFloat(DWORD bits) { return std::bit_cast<float>(bits); }

DWORD D3DDefaultRenderState(DWORD state, bool zEnable) {
  switch (state) {
    case D3DRS_ZENABLE: return zEnable ? D3DZB_TRUE : D3DZB_FALSE;
    case D3DRS_FILLMODE: return D3DFILL_SOLID;
    case D3DRS_SHADEMODE: return D3DSHADE_GOURAUD;
    case D3DRS_ZWRITEENABLE: return 1;
    case D3DRS_LASTPIXEL: return 1;
    case D3DRS_SRCBLEND: return D3DBLEND_ONE;
    case D3DRS_DESTBLEND: return D3DBLEND_ZERO;
    case D3DRS_CULLMODE: return D3DCULL_CCW;
    case D3DRS_ZFUNC: return D3DCMP_LESSEQUAL;
    case D3DRS_ALPHAFUNC: return D3DCMP_ALWAYS;
    case D3DRS_FOGEND: return D3DFloatBits(1.0f);
    case D3DRS_FOGDENSITY: return D3DFloatBits(1.0f);
    case D3DRS_STENCILFAIL: case D3DRS_STENCILZFAIL: case D3DRS_STENCILPASS:
      return D3DSTENCILOP_KEEP;
    case D3DRS_STENCILFUNC: return D3DCMP_ALWAYS;
    case D3DRS_STENCILMASK: case D3DRS_STENCILWRITEMASK: return 0xFFFFFFFFu;
    case D3DRS_TEXTUREFACTOR: return 0xFFFFFFFFu;
    case D3DRS_CLIPPING: return 1;
    case D3DRS_LIGHTING: return 1;
    case D3DRS_COLORVERTEX: return 1;
    case D3DRS_LOCALVIEWER: return 1;
    case D3DRS_DIFFUSEMATERIALSOURCE: return D3DMCS_COLOR1;
    case D3DRS_SPECULARMATERIALSOURCE: return D3DMCS_COLOR2;
    case D3DRS_POINTSIZE: return D3DFloatBits(1.0f);
    case D3DRS_POINTSCALE_A: return D3DFloatBits(1.0f);
    case D3DRS_MULTISAMPLEANTIALIAS: return 1;
    case D3DRS_MULTISAMPLEMASK: return 0xFFFFFFFFu;
    case D3DRS_PATCHSEGMENTS: return D3DFloatBits(1.0f);
    case D3DRS_POINTSIZE_MAX: return D3DFloatBits(64.0f);
    // One bit for each of red, green, blue and alpha, so all four channels are written.
    case D3DRS_COLORWRITEENABLE: return 0x0F;
    case D3DRS_BLENDOP: return D3DBLENDOP_ADD;
    default: return 0;  // also FOGSTART 0.0f, ALPHAREF 0, every FALSE
  }
}

DWORD D3DDefaultStageState(DWORD stage, DWORD type) {
  if (stage >= D3D_STAGE_COUNT) return 0;
  switch (type) {
    // Only stage 0 starts active: a disabled colour operation ends the texture cascade, so stages
    // from 1 up have no effect until set.
    case D3DTSS_COLOROP: return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP: return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1: case D3DTSS_ALPHAARG1: return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2: case D3DTSS_ALPHAARG2: return D3DTA_CURRENT;
    // Each stage reads the coordinate set of its own number: stage 2 starts with set 2.
    case D3DTSS_TEXCOORDINDEX: return stage;
    case D3DTSS_ADDRESSU: case D3DTSS_ADDRESSV: case D3DTSS_ADDRESSW: return D3DTADDRESS_WRAP;
    case D3DTSS_MAGFILTER: case D3DTSS_MINFILTER: return D3DTEXF_POINT;
    case D3DTSS_MIPFILTER: return D3DTEXF_NONE;
    case D3DTSS_MAXANISOTROPY: return 1;
    case D3DTSS_COLORARG0: case D3DTSS_ALPHAARG0: case D3DTSS_RESULTARG: return D3DTA_CURRENT;
    default: return 0;
  }
}
