// Axle: reading, the derived tyre values and the cross-section profile.
#include "vehicle/axle.h"

#include "base/binary_file.h"
#include "base/sim_math.h"
#include "gfx/mesh_object.h"
#include "gfx/palette.h"
#include "vehicle/coloured_shape.h"

namespace {

constexpr int TYRE_COLOUR = 22;         // near black
constexpr int WARNING_TYRE_COLOUR = 9;  // light red
constexpr int WARNING_RIM_COLOUR = 11;  // light yellow
constexpr float SIDE_TEXTURE = 0.0625f;
constexpr float CONE_MIN_CHANGE = 0.0001f;
// Segments 0 to 8 of FIXED_SEGMENTS belong to the tyre; from 9 on come the two rim flanges, then
// the closing barrel or the rim pattern, and only those can get cone values. Reordering the table
// means adjusting this number.
constexpr int FIRST_CONE_SEGMENT = 9;

// Fixed point 12 or 13: the rim barrel's left and right edge.
constexpr int RIM_LEFT = 12;
constexpr int RIM_RIGHT = 13;

// 0 is also a real index: point 1 names bead point 0 as a neighbour. The kind has to tell the two
// apart, since the fixed points that are not PROFILE_SIDEWALL carry NONE twice.
constexpr uint8_t NONE = 0;

// The fixed segments; mode AXLE_SIMPLE adds (13, 12).
constexpr int FIXED_SEGMENTS[PROFILE_FIXED_SEGMENTS][2] = {
    {0, 1}, {1, 8}, {14, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 15}, {9, 6}, {6, 7}, {12, 10}, {11, 13}};

void SetPoint(ProfilePoint* p, float lateral, float radius, float texture, Colour colour,
              uint8_t kind, uint8_t n0, uint8_t n1) {
  *p = ProfilePoint{};
  p->lateral = lateral;
  p->radius = radius;
  p->texture = texture;
  p->colour = colour;
  p->kind = kind;
  p->neighbour[0] = n0;
  p->neighbour[1] = n1;
  p->one = 1.0f;
}

// Scales (x, y) to unit length; a zero vector stays zero.
void Normalise(float* x, float* y) {
  float length = SimSqrt(*x * *x + *y * *y);
  if (length > 0.0f) {
    *x /= length;
    *y /= length;
  }
}

// The colour entry (row, slot) of the shape's table, the row already held
// within the table; a slot beyond it gives the warning rim colour.
Colour ShapeColour(const ColouredShape* shape, int row, int slot) {
  const ColourTable& t = shape->colours;
  if (t.entries == nullptr || row < 0 || slot < 0 || slot >= t.slots) return Palette[WARNING_RIM_COLOUR];
  return t.entries[row * t.slots + slot].colour;
}

}  // namespace

Axle::~Axle() {
  // The node's destructor releases the tree below it.
  delete hubMesh;
}

void Axle::Read(BinaryFile* file) {
  tyreWidth = ReadFloat(file);
  aspectRatio = ReadFloat(file);
  rimRadius = ReadFloat(file);
  rimWidth = ReadFloat(file);
  suspensionTop = ReadFloat(file);
  kind = ReadInt(file);
  hubMesh = nullptr;
}

// tyreType and tyrePressure are inputs as well and must be set beforehand, as Read does not fill
// them. The steps depend on their order: the dimensions and the rim shape settle the validity
// code, the code picks the colours, the rim pattern copies finished fixed points, and the normals
// need the complete segment list.
void Axle::BuildGeometry(float pivotOffset, int colourRow, const ColouredShape* shape, int mode,
                         int unrestricted) {
  detailMode = mode == AXLE_SIMPLE ? AXLE_SIMPLE : AXLE_DETAILED;
  unrestrictedClass = unrestricted ? 1 : 0;

  // Derived values.
  const float W = tyreWidth;
  // Example: W 0.2, aspect ratio 0.5 and rim radius 0.2 give R = 0.3, shoulder Rs = 0.296, bead
  // top A = 0.215, sidewall S = 0.081, bulge B = 0.0243 and tread half width tw = 0.1 - 0.0243 =
  // 0.0757.
  const float R = aspectRatio * W + rimRadius;
  tyreRadius = R;
  radiusStep = R * 0.015625f;
  const float Rs = R - 0.02f * W;         // shoulder
  const float A = rimRadius + 0.015f;     // bead top
  const float S = Rs - A;                 // sidewall
  const float B = 0.3f * S;               // bulge
  const float hw = W * 0.5f;
  const float hr = rimWidth * 0.5f;
  const float tw = hw - B;                // tread half width
  treadWidth = 2.0f * tw;
  const float t3 = tw / 3.0f;

  // Without a sidewall the stiffness has no finite value: 0 and a code.
  sidewallStiffness = S > 0.0f ? SimSqrt(W / S) * tyrePressure * 0.5f : 0.0f;
  sizeTerm = SimSqrt(R * W) * 10000.0f;

  validityCode = AXLE_VALID;
  // The negated comparison also catches a NaN. With the tyre above, a rim half width of 0.09 lies
  // between tw and hw and is valid, 0.11 gives code 2 and 0.07 gives code 3.
  if (!(S > 0.0f)) validityCode = AXLE_SHOULDER_BELOW_BEAD;
  if (hr > hw) validityCode = AXLE_RIM_TOO_WIDE;
  if (hr < tw) validityCode = AXLE_RIM_TOO_NARROW;

  // The rim pattern's scales need two distinct reference points.
  bool pattern = detailMode != AXLE_SIMPLE && shape != nullptr && shape->quadCount > 0 &&
                 shape->quads != nullptr;
  float mid = 0.0f;
  float lateralScale = 0.0f;
  float radialScale = 0.0f;
  if (pattern) {
    float half = 0.0f;
    if (shape->count >= 4 && shape->points != nullptr) {
      // Shape points 2 and 3 mark the rim's left and right edge, so the scale maps them to -hr and
      // +hr. With x at -3 and 5, mid is 1 and half is 4; for hr = 0.1 the scale is 0.025, and x =
      // 3 lands at 0.05.
      mid = (shape->points[2].x + shape->points[3].x) * 0.5f;
      half = shape->points[3].x - mid;
    }
    // half - half is 0 for finite values only, so an infinite or NaN reference point is refused
    // along with a zero distance.
    if (half != 0.0f && half - half == 0.0f) {
      lateralScale = hr / half;
      radialScale = (rimRadius - 0.005f) / 4.0f;
    } else {
      validityCode = AXLE_RIM_SHAPE_UNUSABLE;
      pattern = false;
    }
  }

  // Colours.
  int row = 0;
  if (shape != nullptr) {
    row = colourRow;
    // The upper bound is applied first, so an empty table, whose last row would be -1, still ends
    // at row 0.
    if (row > shape->colours.rows - 1) row = shape->colours.rows - 1;
    if (row < 0) row = 0;
  }
  Colour tyre = Palette[validityCode == AXLE_VALID ? TYRE_COLOUR : WARNING_TYRE_COLOUR];
  Colour rim = Palette[WARNING_RIM_COLOUR];
  if (validityCode == AXLE_VALID && shape != nullptr) rim = ShapeColour(shape, row, 0);

  // Fixed points.
  const float L = static_cast<float>(tyreType) * 0.125f;
  ProfilePoint* p = points;
  SetPoint(&p[0], -hr, A, SIDE_TEXTURE, tyre, PROFILE_BEAD, NONE, NONE);
  SetPoint(&p[1], -hw, A + B, SIDE_TEXTURE, tyre, PROFILE_SIDEWALL, 0, 8);
  SetPoint(&p[2], -tw, Rs, L + 0.0125f, tyre, PROFILE_TREAD, NONE, NONE);
  SetPoint(&p[3], -t3, R, L + 0.045f, tyre, PROFILE_TREAD, NONE, NONE);
  SetPoint(&p[4], t3, R, L + 0.08f, tyre, PROFILE_TREAD, NONE, NONE);
  SetPoint(&p[5], tw, Rs, L + 0.1125f, tyre, PROFILE_TREAD, NONE, NONE);
  SetPoint(&p[6], hw, A + B, SIDE_TEXTURE, tyre, PROFILE_SIDEWALL, 9, 7);
  SetPoint(&p[7], hr, A, SIDE_TEXTURE, tyre, PROFILE_BEAD, NONE, NONE);
  SetPoint(&p[8], -hw, Rs - B, SIDE_TEXTURE, tyre, PROFILE_SIDEWALL, 1, 2);
  SetPoint(&p[9], hw, Rs - B, SIDE_TEXTURE, tyre, PROFILE_SIDEWALL, 5, 6);
  SetPoint(&p[10], -hr, A, SIDE_TEXTURE, rim, PROFILE_RIM, NONE, NONE);
  SetPoint(&p[11], hr, A, SIDE_TEXTURE, rim, PROFILE_RIM, NONE, NONE);
  SetPoint(&p[12], -hr, rimRadius - 0.005f, SIDE_TEXTURE, rim, PROFILE_RIM, NONE, NONE);
  SetPoint(&p[13], hr, rimRadius - 0.005f, SIDE_TEXTURE, rim, PROFILE_RIM, NONE, NONE);
  // Points 14 and 15 repeat the positions of 8 and 9 because a point holds one texture coordinate:
  // the sidewall segments need SIDE_TEXTURE there, the shoulder segments the edge of the tread
  // strip.
  SetPoint(&p[14], -hw, Rs - B, L, tyre, PROFILE_SIDEWALL, 1, 2);
  SetPoint(&p[15], hw, Rs - B, L + 0.125f, tyre, PROFILE_SIDEWALL, 5, 6);
  pointCount = PROFILE_FIXED_POINTS;

  segmentCount = 0;
  auto addSegment = [this](int a, int b) {
    ProfileSegment* s = &segments[segmentCount++];
    *s = ProfileSegment{};
    s->first = a;
    s->second = b;
  };
  for (const auto& s : FIXED_SEGMENTS) addSegment(s[0], s[1]);
  if (detailMode == AXLE_SIMPLE) addSegment(RIM_RIGHT, RIM_LEFT);

  // Rim pattern: each element of the shape is one segment between two
  // mapped ends; equal (end, key, slot) triples share one added point.
  if (pattern) {
    int addedValue[RIM_PATTERN_MAX_POINTS];
    int addedKey[RIM_PATTERN_MAX_POINTS];
    int addedSlot[RIM_PATTERN_MAX_POINTS];
    int added = 0;
    // addSegment checks no bound, so this cap protects the array: 11 fixed segments plus 21
    // elements fill the 32 slots exactly.
    int elements = shape->quadCount < RIM_PATTERN_MAX_ELEMENTS ? shape->quadCount : RIM_PATTERN_MAX_ELEMENTS;
    for (int e = 0; e < elements; ++e) {
      const ShapeQuad& q = shape->quads[e];
      // The key has no influence on the colour, which the slot selects; it only keeps points with
      // different keys from being shared.
      const int key = q.v[2];
      const int slot = q.v[3];
      const Colour colour = ShapeColour(shape, row, slot);
      int mapped[2] = {-1, -1};
      bool fits = true;   // false: the slots are full, the pattern ends here
      bool usable = true; // false: an end outside the shape's points, element left out
      for (int end = 0; end < 2 && fits && usable; ++end) {
        const int v = q.v[end];
        if (v == 2 || v == 3) {
          const int fixed = v == 2 ? RIM_LEFT : RIM_RIGHT;
          // In a valid axle the fixed rim points already have the colour of slot 0, so they serve
          // directly. Another key or slot needs a copy, as recolouring the fixed point would also
          // change the flange joined to it.
          if (key == 0 && slot == 0) {
            mapped[end] = fixed;
            continue;
          }
          if (added == RIM_PATTERN_MAX_POINTS) {
            fits = false;
            break;
          }
          points[pointCount] = points[fixed];
          points[pointCount].colour = colour;
          addedValue[added] = -1;  // copies are never shared
          addedKey[added] = key;
          addedSlot[added] = slot;
          ++added;
          mapped[end] = pointCount++;
          continue;
        }
        if (v < 0 || v >= shape->count) {
          usable = false;
          break;
        }
        for (int i = 0; i < added; ++i) {
          if (addedValue[i] == v && addedKey[i] == key && addedSlot[i] == slot) {
            // Each added point appends one entry to these arrays and one to points, so entry i is
            // always point 16 + i. An addition that skipped either side would break this lookup.
            mapped[end] = PROFILE_FIXED_POINTS + i;
            break;
          }
        }
        if (mapped[end] >= 0) continue;
        if (added == RIM_PATTERN_MAX_POINTS) {
          fits = false;
          break;
        }
        SetPoint(&points[pointCount], (shape->points[v].x - mid) * lateralScale,
                 shape->points[v].y * radialScale, SIDE_TEXTURE, colour, PROFILE_RIM, 0, 0);
        addedValue[added] = v;
        addedKey[added] = key;
        addedSlot[added] = slot;
        ++added;
        mapped[end] = pointCount++;
      }
      if (!fits) break;
      if (usable) addSegment(mapped[0], mapped[1]);
    }
  }

  // Normals and cones.
  for (int i = 0; i < pointCount; ++i) {
    points[i].normalLateral = 0.0f;
    points[i].normalRadial = 0.0f;
  }
  for (int i = 0; i < segmentCount; ++i) {
    ProfileSegment* s = &segments[i];
    ProfilePoint* a = &points[s->first];
    ProfilePoint* b = &points[s->second];
    const float dl = b->lateral - a->lateral;
    const float dr = b->radius - a->radius;
    // The normal is the segment direction turned a quarter to the left, so the order of first and
    // second decides which way it faces. Tread segment 3 to 4 has dl > 0 and dr = 0, which gives
    // (0, 1), away from the axis.
    float nl = -dr;
    float nr = dl;
    Normalise(&nl, &nr);
    s->normalLateral = nl;
    s->normalRadial = nr;
    a->normalLateral += nl;
    a->normalRadial += nr;
    b->normalLateral += nl;
    b->normalRadial += nr;
    if (i >= FIRST_CONE_SEGMENT && (dr > CONE_MIN_CHANGE || dr < -CONE_MIN_CHANGE)) {
      // A vertical flange would divide by zero, so its lateral change is held at 0.0001 or more in
      // size. Segment 12 to 10 has dl = 0 and dr = 0.02: d becomes -0.0001, k is -200 and
      // coneSlope is 200.
      float d = dl;
      if (d > 0.0f) {
        if (d < CONE_MIN_CHANGE) d = CONE_MIN_CHANGE;
      } else if (d > -CONE_MIN_CHANGE) {
        d = -CONE_MIN_CHANGE;
      }
      const float k = dr / d;
      s->coneCrossing = a->lateral - a->radius / k;
      s->coneSlope = dr / (d < 0.0f ? -d : d);
    }
  }
  // Summing unit normals and rescaling averages the adjoining segments equally, whatever their
  // length. A point that no segment uses keeps a zero normal.
  for (int i = 0; i < pointCount; ++i) Normalise(&points[i].normalLateral, &points[i].normalRadial);
  // The coinciding sidewall points share one normal.
  const int pairs[2][2] = {{8, 14}, {9, 15}};
  // Of each pair, one point has seen only the sidewall segment and the other only the shoulder
  // segment; without the shared normal the shading would show an edge where they meet.
  for (const auto& pair : pairs) {
    float nl = points[pair[0]].normalLateral + points[pair[1]].normalLateral;
    float nr = points[pair[0]].normalRadial + points[pair[1]].normalRadial;
    Normalise(&nl, &nr);
    for (int i : pair) {
      points[i].normalLateral = nl;
      points[i].normalRadial = nr;
    }
  }

  const float side = W * 0.5f + pivotOffset;
  // Distance from the pivot to the tyre's outer edge, in 16.16: W 0.2, R 0.3 and no pivot offset
  // give sqrt(0.01 + 0.09) = 0.316 m, about 20724.
  boundingRadius = SimRound(SimSqrt(side * side + R * R) * 65536.0f);
}
