/*
 * Computes the two packed colours of a world vertex, one for when it is in the sun and one for
 * shade. LightPieceVertex derives ambient and sun terms from the current view and the normal, then
 * passes them to LightWithSun or LightWithoutSun, which multiply them by the material colour and
 * clamp. CurrentView must be set unless the colour is self-lit.
 */
#include "gfx/vertex_lighting.h"

#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_piece.h"
#include "gfx/object_globals.h"

namespace {

// With shift 7 a light of 128 leaves the colour unchanged: 128 x 200 >> 7 = 200. Shift 8 gives
// 100, which the texture stage doubles.
int Shift() { return CfgUse2XTex ? 8 : 7; }

int Min255(int64_t v) { return v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v)); }

}  // namespace

void LightWithoutSun(PieceVertex* vertex, const Colour* c, int ar, int ag, int ab) {
  const int s = Shift();
  const int r = Min255((static_cast<int64_t>(Min255(ar)) * c->r) >> s);
  const int g = Min255((static_cast<int64_t>(Min255(ag)) * c->g) >> s);
  const int b = Min255((static_cast<int64_t>(Min255(ab)) * c->b) >> s);
  vertex->sunColour = vertex->shadeColour = PackColour(r, g, b);
}

void LightWithSun(PieceVertex* vertex, const Colour* c, int ar, int ag, int ab, int sr, int sg, int sb) {
  const int s = Shift();
  // The light sum is clamped before the multiplication: ambient 200 + sun 100 becomes 255, and
  // with colour 100 the result is 199, not 234.
  vertex->sunColour = PackColour(Min255((static_cast<int64_t>(Min255(ar + sr)) * c->r) >> s),
                                 Min255((static_cast<int64_t>(Min255(ag + sg)) * c->g) >> s),
                                 Min255((static_cast<int64_t>(Min255(ab + sb)) * c->b) >> s));
  vertex->shadeColour = PackColour(Min255((static_cast<int64_t>(Min255(ar)) * c->r) >> s),
                                   Min255((static_cast<int64_t>(Min255(ag)) * c->g) >> s),
                                   Min255((static_cast<int64_t>(Min255(ab)) * c->b) >> s));
}

void LightPieceVertex(PieceVertex* vertex, const Colour* c, const FixedVec* n) {
  if (c->flags & 1) {
    vertex->sunColour = vertex->shadeColour = PackColour(c->r, c->g, c->b);
    return;
  }
  // Maps n.z from -1..1 to 0..1 in 16.16. For a horizontal normal h is 32768, so ambient 100 and
  // sky 80 give (100 + 40) >> 1 = 70.
  const int64_t h = (static_cast<int64_t>(n->z) + 65536) >> 1;
  const int sky[3] = {CurrentView->skyHighRed, CurrentView->skyHighGreen, CurrentView->skyHighBlue};
  const int ambient[3] = {AmbientRed, AmbientGreen, AmbientBlue};
  int a[3];
  for (int k = 0; k < 3; ++k) a[k] = static_cast<int>((ambient[k] + ((sky[k] * h) >> 16)) >> 1);
  const Fixed d = DotProduct(n, &CurrentView->sunDirection);
  if (d <= 0) {
    LightWithoutSun(vertex, c, a[0], a[1], a[2]);
    return;
  }
  const int sun[3] = {CurrentView->sunRed, CurrentView->sunGreen, CurrentView->sunBlue};
  int t[3];
  for (int k = 0; k < 3; ++k) t[k] = static_cast<int>(((static_cast<int64_t>(d) * sun[k]) >> 16) >> 1);
  LightWithSun(vertex, c, a[0], a[1], a[2], t[0], t[1], t[2]);
}
