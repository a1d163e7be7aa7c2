/*
 * Turns a surface colour and its normal into a packed vertex colour. A self-lit colour is packed
 * directly; any other is lit channel by channel, clamped to 0..255 and then packed. The light
 * comes from CurrentView and the two arrays here, so both must be set for the current camera
 * before LightColour is called.
 */
#include "gfx/colour_lighting.h"

#include "gfx/camera.h"
#include "gfx/objects_pending.h"

uint8_t LightAmbient[3];
int32_t LightHemisphereDifference[3];

uint32_t PackColour32(int r, int g, int b) {
  return 0xFF000000u + static_cast<uint32_t>(r) * 65536u + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b);
}

uint32_t (*PackColour)(int r, int g, int b) = PackColour32;

uint32_t LightColour(const FixedVec* n, const Colour* c) {
  uint32_t result;
  if (c->flags & 1) {
    result = PackColour(c->r, c->g, c->b);
  } else {
    const Fixed diffuse = DotProduct(n, &CurrentView->sunDirectionView);
    // Maps the dot product from -1..1 to 0..1: along the axis (65536 + 65536) >> 1 = 65536 adds
    // the full difference, against it 0 adds none.
    const Fixed hemi = (DotProduct(n, &CurrentView->upView) + 65536) >> 1;
    const int channel[3] = {c->r, c->g, c->b};
    const int sun[3] = {CurrentView->sunRed, CurrentView->sunGreen, CurrentView->sunBlue};
    int out[3];
    for (int k = 0; k < 3; ++k) {
      const int64_t sky = LightAmbient[k] + fixmul(LightHemisphereDifference[k], hemi);
      int64_t value;
      if (diffuse < 1) {
        const int64_t product = sky * channel[k];
        value = product > 65535 ? 255 : (product >> 8);
      } else {
        // With sky 100, channel 200, sun 255 and diffuse 32768 (0.5) this is (20000 + 25500) >> 8
        // = 177.
        value = (sky * channel[k] + ((static_cast<int64_t>(diffuse) * (channel[k] * sun[k])) >> 16)) >> 8;
        if (value > 255) value = 255;
      }
      // A negative hemisphere difference can take the sum below 0, and the packer does not mask,
      // so a negative channel would spoil its neighbours.
      if (value < 0) value = 0;
      out[k] = static_cast<int>(value);
    }
    result = PackColour(out[0], out[1], out[2]);
  }
  if (CfgUse2XTex) {
    const uint32_t r = ((result >> 16) & 0xFF) >> 1;
    const uint32_t g = ((result >> 8) & 0xFF) >> 1;
    const uint32_t b = (result & 0xFF) >> 1;
    result = (result & 0xFF000000u) | (r << 16) | (g << 8) | b;
  }
  return result;
}
