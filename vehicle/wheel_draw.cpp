// Drawing one tyre and rim by revolving the axle's cross-section profile,
// and the plain eight-sided wheel mesh.
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/frame_loop.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/mesh_object.h"
#include "gfx/special_textures.h"
#include "vehicle/axle.h"
#include "vehicle/car.h"
#include "vehicle/wheel.h"
#include "vehicle/wheel_drawing.h"

// Gives each plain mesh its own name, Wheel0, Wheel1 and so on, because BuildWheelMesh looks its
// mesh up by name.
int32_t WheelMeshCounter = 0;

namespace {

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(V3 a) { return SimSqrt(Dot(a, a)); }
// A zero-length vector comes back unchanged instead of dividing by zero, so a caller can test the
// result's length.
V3 Unit(V3 a) {
  const float l = Length(a);
  return l > 0.0f ? a * (1.0f / l) : a;
}
V3 Column(const float m[9], int c) { return {m[c], m[3 + c], m[6 + c]}; }
V3 FromFixed(const FixedVec& v) { return {v.x / 65536.0f, v.y / 65536.0f, v.z / 65536.0f}; }
FixedVec ToFixed(V3 v) { return {SimRound(v.x * 65536.0f), SimRound(v.y * 65536.0f), SimRound(v.z * 65536.0f)}; }

// Takes 64 bits so that an oversized light sum is clamped before it is narrowed to int.
int ClampByte(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// The lit colour of a profile point with its view-space unit normal, in
// the camera's light set (16.16 arithmetic).
uint32_t LightProfilePoint(const ProfilePoint& p, V3 normal) {
  const Camera* cam = CurrentView;
  const FixedVec n = ToFixed(normal);
  // Two 16.16 factors give 32 fraction bits, and the shift brings them back to 16. The products
  // need 64 bits: 1.0 times 1.0 is already 65536 x 65536, or 2^32.
  auto dot = [&](const FixedVec& d) {
    return (static_cast<int64_t>(n.x) * d.x + static_cast<int64_t>(n.y) * d.y + static_cast<int64_t>(n.z) * d.z) >> 16;
  };
  // Maps the dot product from -1..1 to 0..1 for a unit up vector: a normal pointing up gives
  // 65536, a level one 32768 and one pointing down 0.
  const int64_t h = (dot(cam->upView) + 65536) / 2;
  const int64_t sun = dot(cam->sunDirectionView);
  const int base[3] = {AmbientRed, AmbientGreen, AmbientBlue};
  const int hemi[3] = {HemisphereDiffRed, HemisphereDiffGreen, HemisphereDiffBlue};
  const int sunColour[3] = {cam->sunRed, cam->sunGreen, cam->sunBlue};
  const int bytes[3] = {p.colour.r, p.colour.g, p.colour.b};
  int64_t e = dot(cam->highlightDirection1);
  int out[3];
  for (int c = 0; c < 3; ++c) {
    int64_t light = (static_cast<int64_t>(base[c]) << 16) + hemi[c] * h;
    if (sun > 0) light += sunColour[c] * sun;
    int64_t sum = (light >> 16) * bytes[c];
    if (p.kind == PROFILE_RIM) {
      // The rim highlight starts above 57344 / 65536 = 0.875. Five squarings raise the value to
      // the 32nd power, so it begins faintly, at about 0.014, and reaches 1 when normal and
      // highlight direction agree.
      if (cam->specular && e > 57344) {
        int64_t s = e;
        for (int k = 0; k < 5; ++k) s = (s * s) >> 16;
        // With flag bit 2 the highlight is tinted by the point's own colour; otherwise 256 cancels
        // the later division and leaves the sun's colour.
        const int64_t factor = (p.colour.flags & 2) ? bytes[c] : 256;
        sum += ((s * sunColour[c]) >> 16) * factor;
      }
      out[c] = ClampByte(sum / 256);
    } else {
      if (e > 0) sum += (((e * e) >> 16) * 32 * sunColour[c]) >> 16;
      // Other kinds come out at three quarters of the rim's scale: a sum of 255 x 255 gives 190
      // here and 254 for a rim.
      out[c] = ClampByte(sum * 3 / 1024);
    }
  }
  return 0xFF000000u | (static_cast<uint32_t>(out[0]) << 16) | (static_cast<uint32_t>(out[1]) << 8) | out[2];
}

}  // namespace

// Builds a closed eight-sided drum of 17 vertices: 0 is the centre, then each corner k adds 1 + 2k
// on one side and 2 + 2k on the other. The triangle indices below depend on that order.
void BuildWheelMesh(Wheel* wheel, const Axle* axle, float lateralOffset) {
  const float side = wheel->position.x >= -0.1f ? 1.0f : -1.0f;
  char name[32];
  std::snprintf(name, sizeof name, "Wheel%d", WheelMeshCounter++);
  Mesh* mesh = GetMesh(name);
  Material* material = GetDefaultMaterial(1, 0);
  const int types[MESH_SLOTS] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};
  mesh->AllocateParts(1);
  mesh->SetPartMaterial(0, material, types);
  mesh->BeginGroup();
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  const float centre[3] = {side * lateralOffset, 0.0f, 0.0f};
  mesh->AddVertex(material, centre, zero, 0.0f, 0.0f, 0xff000000u, 0);
  const float w = axle->tyreWidth, r = axle->tyreRadius;
  for (int k = 0; k < 8; ++k) {
    const float a = -static_cast<float>(k) * 0.78539819f;
    const float first[3] = {side * (lateralOffset - w / 2.0f), r * SimCos(a), r * SimSin(a)};
    const float second[3] = {side * (lateralOffset + w / 2.0f), r * SimCos(a), r * SimSin(a)};
    mesh->AddVertex(material, first, zero, 0.0f, 0.0f, 0xff000000u, 0);
    mesh->AddVertex(material, second, zero, 0.0f, 0.0f, 0xff000000u, 0);
  }
  for (int k = 0; k < 8; ++k) {
    // The last corner joins the first: k = 7 gives f0 = 15, s0 = 16, f1 = 1 and s1 = 2.
    const int next = (k + 1) % 8;
    const int f0 = 1 + 2 * k, s0 = 2 + 2 * k, f1 = 1 + 2 * next, s1 = 2 + 2 * next;
    mesh->AddTriangle(material, f0, s0, s1);
    mesh->AddTriangle(material, f0, s1, f1);
    mesh->AddTriangle(material, f0, f1, 0);
    mesh->AddTriangle(material, s1, s0, 0);
  }
  mesh->EndGroup();
  mesh->Finish();
  wheel->mesh = mesh;
}

// Works in view space, with the camera at the origin. It picks the profile segments to draw, sets
// the highlight and ground plane, makes one ring of vertices per slice, joins neighbouring rings
// with triangles, then draws the hub. Column 0 of the rotation is the tyre's axis; the other two
// span the wheel's plane.
void DrawWheel(Wheel* wheel, Car* car, const float rotation[9], const float centreView[3], float lateralOffset,
               Axle* axle, int drawHub, int allowSquash) {
  if (!wheel->mesh && EngineMeshesAvailable()) BuildWheelMesh(wheel, axle, lateralOffset);
  if (!CurrentView || axle->pointCount <= 0) return;
  const V3 axis = Column(rotation, 0), c2 = Column(rotation, 1), c3 = Column(rotation, 2);
  const V3 centre = {centreView[0], centreView[1], centreView[2]};

  // Where the camera lies across the tyre and its distance from the axis.
  const float d = -Dot(axis, centre) - lateralOffset;
  const float rho = Length(centre * -1.0f - axis * d);

  const int slices = WheelSliceCount(WheelSliceMeasure(Length(centre), LodScale, CurrentView->projectionScale));
  const int squash = WheelSquashAllowed(allowSquash, wheel->inContact, axle->detailMode, slices);

  // The segments that can face the camera, and their points.
  std::vector<uint8_t> marked(axle->pointCount, 0);
  std::vector<int> drawnSegments;
  for (int s = 0; s < axle->segmentCount; ++s) {
    const ProfileSegment& seg = axle->segments[s];
    const bool cone = seg.coneSlope != 0.0f || seg.coneCrossing != 0.0f;
    // Keeps a cone while the camera is farther from the axis than the cone's slope allows. With
    // slope 2, crossing 0.1 and d 0.6 the limit is 1.0, so rho must exceed 1.0. Segments with both
    // values zero skip this test.
    if (cone && !((d - seg.coneCrossing) * seg.coneSlope < rho)) continue;
    if (seg.first < 0 || seg.second < 0 || seg.first >= axle->pointCount || seg.second >= axle->pointCount) continue;
    drawnSegments.push_back(s);
    // Both ends of a kept segment are marked, so the triangles never meet the -1 that unmarked
    // points keep in the index table.
    marked[seg.first] = marked[seg.second] = 1;
  }

  // The highlight follows the sun past the wheel.
  const V3 sunView = FromFixed(CurrentView->sunDirectionView);
  // Sun direction plus the direction back to the camera gives the halfway vector. It is stored in
  // the shared camera and must be set before LightProfilePoint reads it for this wheel.
  CurrentView->highlightDirection1 = ToFixed(Unit(sunView - Unit(centre)));

  // The ground plane in view space, for squashing.
  V3 planePoint{}, planeNormal{0.0f, 1.0f, 0.0f};
  if (squash) {
    const FixedVec world = {car->position.x + SimRound(wheel->anchorPoint.x * 65536.0f),
                            car->position.y + SimRound(wheel->anchorPoint.y * 65536.0f),
                            car->position.z + SimRound(wheel->anchorPoint.z * 65536.0f)};
    // The subtraction is done in whole 1/65536 m units, so a position far from the world origin
    // loses no precision before it becomes a float.
    const FixedVec rel = {world.x - CurrentView->position.x, world.y - CurrentView->position.y,
                          world.z - CurrentView->position.z};
    FixedVec pv, nv;
    MulMatrixVec(&CameraAxes, &rel, &pv);
    const FixedVec nw = ToFixed({wheel->normals[2].x, wheel->normals[2].y, wheel->normals[2].z});
    MulMatrixVec(&CameraAxes, &nw, &nv);
    planePoint = FromFixed(pv);
    planeNormal = Unit(FromFixed(nv));
  }

  MeshDraw.setViewMatrix(nullptr);
  MeshDraw.beginBatch(TyreMaterial ? TyreMaterial : DefaultMaterial);
  const int n = axle->pointCount;
  // There is one ring more than there are slices. The last lies where the first does but has u = 1
  // instead of 0, so the texture runs on to its edge rather than back across the final slice.
  std::vector<int> index(static_cast<size_t>(n) * (slices + 1), -1);
  const float twoR = 2.0f * axle->tyreRadius;
  for (int k = 0; k <= slices; ++k) {
    const float a = -static_cast<float>(k) * 6.2831855f / static_cast<float>(slices);
    const V3 r = c2 * SimCos(a) + c3 * SimSin(a);
    const float u = static_cast<float>(k) / static_cast<float>(slices);
    std::vector<float> lateral(n), radius(n);
    for (int i = 0; i < n; ++i) {
      lateral[i] = axle->points[i].lateral;
      radius[i] = axle->points[i].radius;
    }
    if (squash) {
      std::vector<float> depth(n, 0.0f);
      for (int i = 0; i < n; ++i) {
        const uint8_t kind = axle->points[i].kind;
        if (kind != PROFILE_SIDEWALL && kind != PROFILE_TREAD) continue;
        const V3 p = centre + axis * lateral[i] + r * radius[i];
        const float g = Dot(p - planePoint, planeNormal);
        // The bulge is the full lateral deflection at ground level and fades to nothing one
        // diameter above it. With radius 0.3 and g = 0.15 it is (0.6 - 0.15) / 0.6 = 0.75 of the
        // deflection.
        const float b = ((twoR - g) / twoR) * wheel->lateralDeflection;
        float move = 0.0f;
        // The shares go by point number, so the profile must keep its point order: 2 to 5 move
        // fully, 8, 9, 14 and 15 by 0.7, 1 and 6 by 0.3, and the rest stay.
        if (i == 1 || i == 6) move = 0.3f * b;
        else if (i >= 2 && i <= 5) move = b;
        else if (i == 8 || i == 9 || i == 14 || i == 15) move = 0.7f * b;
        lateral[i] += move;
        if (i >= 2 && i <= 5 && g < 0.0f) {
          // g is negative below the ground, so this shortens the radius by the depth, which is
          // kept for spreading the sidewalls.
          radius[i] += g;
          depth[i] = -g;
        }
      }
      const float p = n > 2 ? depth[2] : 0.0f;
      float q = 0.0f;
      for (int i = 3; i <= 5 && i < n; ++i)
        if (depth[i] > 0.0f) q = depth[i];
      // Sinking at point 2 pushes the sidewall on its side outwards and inwards to the hub: a
      // depth of 0.02 moves point 14 by 0.01 sideways and 0.014 in radius. The count check covers
      // index 14; the other side needs 15.
      if (p != 0.0f && n > 14) {
        lateral[1] -= 0.5f * p;
        radius[1] -= 0.3f * p;
        for (int i : {8, 14}) {
          lateral[i] -= 0.5f * p;
          radius[i] -= 0.7f * p;
        }
      }
      if (q != 0.0f && n > 15) {
        lateral[6] += 0.5f * q;
        radius[6] -= 0.3f * q;
        for (int i : {9, 15}) {
          lateral[i] += 0.5f * q;
          radius[i] -= 0.7f * q;
        }
      }
    }
    std::vector<V3> positions(n);
    // Positions are made for unmarked points too, as a marked sidewall point may have an unmarked
    // neighbour in the normal calculation below.
    for (int i = 0; i < n; ++i) positions[i] = centre + axis * (lateralOffset + lateral[i]) + r * radius[i];
    for (int i = 0; i < n; ++i) {
      if (!marked[i]) continue;
      const ProfilePoint& pp = axle->points[i];
      V3 normal = axis * pp.normalLateral + r * pp.normalRadial;
      if (squash && pp.kind == PROFILE_SIDEWALL && pp.neighbour[0] < n && pp.neighbour[1] < n) {
        // Perpendicular to the line through the neighbours, in the slice's plane.
        const V3 along = Unit(positions[pp.neighbour[1]] - positions[pp.neighbour[0]]);
        // Removing the part along the neighbour line leaves a normal that fits the squashed shape.
        // If nothing remains, the profile's own normal is used.
        const V3 turned = Unit(normal - along * Dot(normal, along));
        if (Length(turned) > 0.0f) normal = turned;
      }
      normal = Unit(normal);
      const V3& p = positions[i];
      index[static_cast<size_t>(k) * n + i] = MeshDraw.addVertex(p.x, p.y, p.z, u, pp.texture, LightProfilePoint(pp, normal));
    }
  }
  for (int k = 0; k < slices; ++k) {
    for (int s : drawnSegments) {
      const ProfileSegment& seg = axle->segments[s];
      // Each segment and slice forms a four-cornered patch between rings k and k + 1, split into
      // two triangles along the edge from b0 to a1.
      const int a0 = index[static_cast<size_t>(k) * n + seg.first], b0 = index[static_cast<size_t>(k) * n + seg.second];
      const int a1 = index[static_cast<size_t>(k + 1) * n + seg.first];
      const int b1 = index[static_cast<size_t>(k + 1) * n + seg.second];
      MeshDraw.addTriangle(a0, b0, a1);
      MeshDraw.addTriangle(b0, b1, a1);
    }
  }
  // The batch holds view-space vertices, so it is flushed before the camera's view matrix is put
  // back.
  MeshDraw.flushBatch();
  MeshDraw.restoreCameraView();

  // The hub, from the outer side (always for the unrestricted class).
  if (drawHub && axle->detailMode == AXLE_DETAILED && axle->hubMesh &&
      (axle->unrestrictedClass || Dot(axis, centre) < -lateralOffset)) {
    // The hub mesh takes a 16.16 transform, so a rotation entry of 1.0 becomes 65536; its place is
    // the wheel centre moved along the axis by the lateral offset.
    FixedTransform place;
    for (int i = 0; i < 9; ++i) place.matrix.m[i] = SimRound(rotation[i] * 65536.0f);
    place.position = ToFixed(centre + axis * lateralOffset);
    axle->hubMesh->Draw(63, 1, &place);
  }
}
