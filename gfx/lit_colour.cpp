/*
 * Turns a surface colour and its normal into a packed lit colour, in integers throughout. The
 * normal is weighed against the sky axis for hemisphere light, then against the sun, and in two of
 * the functions against the highlight directions; the sums are scaled to 0..255, clamped and
 * packed. The ambient globals and the current camera must be set before a call; without a camera
 * the surface functions keep only the ambient light.
 */
#include "gfx/lit_colour.h"

#include "gfx/camera.h"
#include "base/config.h"
#include "platform/d3d_types.h"

uint8_t AmbientRed, AmbientGreen, AmbientBlue;
int32_t HemisphereDiffRed, HemisphereDiffGreen, HemisphereDiffBlue;

namespace {

// (a x b) >> 16 with a 64-bit intermediate.
int64_t Mul16(int64_t a, int64_t b) { return (a * b) >> 16; }

int32_t Dot16(const FixedVec* a, const FixedVec* b) {
  int64_t sum = static_cast<int64_t>(a->x) * b->x + static_cast<int64_t>(a->y) * b->y +
                static_cast<int64_t>(a->z) * b->z;
  return static_cast<int32_t>(sum >> 16);
}

int Clamp255(int64_t v) { return v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v)); }

// The shift moves the lowest bit of each channel into the top of the channel below; the mask 7F
// removes it.
uint32_t Halved(uint32_t packed) {
  // Each of red, green and blue divided by 2; alpha stays 255.
  return 0xFF000000u | ((packed >> 1) & 0x007F7F7Fu);
}

struct Channels {
  int64_t sky[3];
  int64_t sun[3];
  int64_t skyHigh[3];
};

Channels LightSet() {
  const Camera* cam = CurrentView;
  Channels c{};
  c.sky[0] = AmbientRed;
  c.sky[1] = AmbientGreen;
  c.sky[2] = AmbientBlue;
  if (cam) {
    c.sun[0] = cam->sunRed;
    c.sun[1] = cam->sunGreen;
    c.sun[2] = cam->sunBlue;
    c.skyHigh[0] = cam->skyHighRed;
    c.skyHigh[1] = cam->skyHighGreen;
    c.skyHigh[2] = cam->skyHighBlue;
  }
  return c;
}

// ambient_k + hemisphere difference_k (16.16) hemi, per channel.
void SkyLight(const FixedVec* n, int64_t out[3]) {
  const Camera* cam = CurrentView;
  // The cosine runs from -65536 to 65536, so adding 65536 and halving gives a weight from 0 to
  // 65536. A normal at right angles to the axis gets 32768, half the difference.
  int64_t hemi = cam ? (static_cast<int64_t>(Dot16(n, &cam->upView)) + 65536) >> 1 : 0;
  out[0] = AmbientRed + Mul16(HemisphereDiffRed, hemi);
  out[1] = AmbientGreen + Mul16(HemisphereDiffGreen, hemi);
  out[2] = AmbientBlue + Mul16(HemisphereDiffBlue, hemi);
}

uint32_t Pack3(const int ch[3]) { return PackColour(ch[0], ch[1], ch[2]); }

}  // namespace

uint32_t LightColour(const FixedVec* n, const Colour* c) {
  uint32_t result;
  if (c->flags & COLOUR_SELF_LIT) {
    result = PackColour(c->r, c->g, c->b);
  } else {
    const Camera* cam = CurrentView;
    Channels set = LightSet();
    int64_t sky[3];
    SkyLight(n, sky);
    int32_t diffuse = cam ? Dot16(n, &cam->sunDirectionView) : 0;
    const int ck[3] = {c->r, c->g, c->b};
    int ch[3];
    for (int k = 0; k < 3; ++k) {
      // Sky light of 255 on a channel of 255 gives 65025, which >> 8 makes 254.
      int64_t lit = sky[k] * ck[k];
      if (diffuse < 1) {
        ch[k] = lit > 65535 ? 255 : Clamp255(lit >> 8);
      } else {
        ch[k] = Clamp255((lit + Mul16(diffuse, ck[k] * set.sun[k])) >> 8);
      }
    }
    result = Pack3(ch);
  }
  // Self-lit colours are halved here too, unlike in LightColourSpecular.
  if (CfgUse2XTex) result = Halved(result);
  return result;
}

uint32_t LightColourReversed(const FixedVec* n, const Colour* c) {
  FixedVec reversed{-n->x, -n->y, -n->z};
  return LightColour(&reversed, c);
}

uint32_t LightColourSpecular(const FixedVec* n, const Colour* c) {
  if (c->flags & COLOUR_SELF_LIT) return PackColour32(c->r, c->g, c->b);
  const Camera* cam = CurrentView;
  Channels set = LightSet();
  int64_t acc[3];
  SkyLight(n, acc);
  int32_t diffuse = cam ? Dot16(n, &cam->sunDirectionView) : 0;
  if (diffuse > 0)
    for (int k = 0; k < 3; ++k) acc[k] += Mul16(diffuse, set.sun[k]);
  const int ck[3] = {c->r, c->g, c->b};
  for (int k = 0; k < 3; ++k) acc[k] *= ck[k];
  if (cam && cam->specular) {
    int64_t s = Dot16(n, &cam->highlightDirection1);
    if (s > 0xE000) {
      // Five squarings give the 32nd power: a cosine of 0.875 falls to about 0.014, while 1.0
      // stays 1.0.
      for (int i = 0; i < 5; ++i) s = Mul16(s, s);
      // A shiny colour tints the highlight; otherwise 256 takes the place of the channel, so the
      // sun's own colour shows.
      for (int k = 0; k < 3; ++k)
        acc[k] += (c->flags & COLOUR_SHINY) ? Mul16(s, ck[k] * set.sun[k]) : Mul16(s, set.sun[k] * 256);
    }
  }
  int shift = CfgUse2XTex ? 9 : 8;
  int ch[3];
  for (int k = 0; k < 3; ++k) ch[k] = Clamp255(acc[k] >> shift);
  return PackColour32(ch[0], ch[1], ch[2]);
}

uint32_t ComputeSpecularColour(const FixedVec* n) {
  const Camera* cam = CurrentView;
  if (!cam || !cam->specular) return PackColour32(0, 0, 0);
  Channels set = LightSet();
  int64_t acc[3] = {0, 0, 0};
  int64_t spec1 = Dot16(n, &cam->highlightDirection1);
  if (spec1 > 0x8000) {
    spec1 = Mul16(spec1, spec1);
    spec1 = Mul16(spec1, spec1) * 64;
    // At a cosine of 1 the factor is 64, so a sun channel of 255 adds 16320 and comes out as 63
    // after the shift by 8.
    for (int k = 0; k < 3; ++k) acc[k] = Mul16(spec1, set.sun[k]);
  }
  int64_t spec2 = Dot16(n, &cam->highlightDirection2);
  if (spec2 > 0x8000) {
    spec2 = Mul16(spec2, spec2);
    spec2 = Mul16(spec2, spec2) * 128;
    for (int k = 0; k < 3; ++k) acc[k] += Mul16(spec2, set.skyHigh[k]);
  }
  int shift = CfgUse2XTex ? 9 : 8;
  int ch[3];
  for (int k = 0; k < 3; ++k) ch[k] = Clamp255(acc[k] >> shift);
  return PackColour32(ch[0], ch[1], ch[2]);
}
