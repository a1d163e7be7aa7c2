// The layout editor's pictures on the ground: each marker as a flat shape
// in its kind's colour, and at the mouse the preview of what a key would
// place there (a marker's shape, or the chosen model with its mesh).
#include <cmath>

#include "base/config.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/colour.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/mesh_object.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/layout_editor.h"
#include "world/layout_objects.h"
#include "world/model_object_record.h"
#include "world/world.h"

namespace {

constexpr double kMetre = 65536.0;
constexpr float kLift = 0.125f;  // m: shapes float this far over the stored height

// Local corners (across the heading, along it) in metres.
struct Corner {
  float across, along;
};

void Emit(LayoutMarkerShape* out, Fixed x, Fixed y, Fixed z, float s, float c, const Corner (&tri)[3]) {
  FixedVec* t = out->corner[out->triangleCount++];
  for (int i = 0; i < 3; ++i) {
    // Along the heading is (-sin, cos), across it (cos, sin).
    const double dx = tri[i].across * c - tri[i].along * s;
    const double dy = tri[i].across * s + tri[i].along * c;
    t[i] = {x + static_cast<Fixed>(std::lround(dx * kMetre)), y + static_cast<Fixed>(std::lround(dy * kMetre)), z};
  }
}

void SetColour(LayoutMarkerShape* out, uint8_t r, uint8_t g, uint8_t b) {
  out->r = r;
  out->g = g;
  out->b = b;
}

int AddCameraVertex(const FixedVec& world, uint32_t colour) {
  FixedVec relative, view;
  SubVec(&world, &CurrentView->position, &relative);
  MulMatrixVec(&CameraAxes, &relative, &view);
  const float k = 1.0f / 65536.0f;
  return MeshDraw.addVertex(view.x * k, view.y * k, view.z * k, 0.0f, 0.0f, colour);
}

// The shape's triangles through the 3D batch, each with both windings so
// that it shows from above and below alike.
void SubmitShape(const LayoutMarkerShape& shape) {
  if (!CurrentView || shape.triangleCount == 0) return;
  const uint32_t colour = PackColour(shape.r, shape.g, shape.b);
  MeshDraw.setViewMatrix(nullptr);
  MeshDraw.beginBatch(nullptr);
  for (int t = 0; t < shape.triangleCount; ++t) {
    int index[3];
    for (int i = 0; i < 3; ++i) index[i] = AddCameraVertex(shape.corner[t][i], colour);
    MeshDraw.addTriangle(index[0], index[1], index[2]);
    MeshDraw.addTriangle(index[2], index[1], index[0]);
  }
  MeshDraw.flushBatch();
  MeshDraw.restoreCameraView();
}

bool EditorShown(const FreeViewScreen* v) {
  return v->editAllowed && !(CurrentSession && CurrentSession->replayPlaying) &&
         (CfgScreenOptions & SO_PLACE_OBJECTS) && !(CfgScreenOptions & SO_INTERFACE_HIDDEN);
}

const ModelObject* LayoutModelAt(const World* w, int index) {
  if (index < w->objectCount - w->layoutObjectCount || index >= w->objectCount) return nullptr;
  WorldObject* o = w->objects[index];
  return o && o->IsModel() ? static_cast<const ModelObject*>(o) : nullptr;
}

// The chosen model's mesh at the point, turned by the heading.
void DrawModelPreview(int modelIndex, const FixedVec& at, float heading) {
  World* w = CurrentWorld;
  if (!w || !CurrentView || modelIndex < 0 || modelIndex >= w->duplicatorCount) return;
  Duplicator& entry = w->duplicators[modelIndex];
  if (!entry.mesh) entry.BuildMesh();
  MeshObject* mesh = static_cast<MeshObject*>(entry.mesh);
  if (!mesh) return;
  FixedMatrix turn;
  RotationZ(&turn, static_cast<int>(heading * 10430.378f));
  FixedVec relative;
  SubVec(&at, &CurrentView->position, &relative);
  FixedTransform view;
  MulMatrix(&CameraAxes, &turn, &view.matrix);
  MulMatrixVec(&CameraAxes, &relative, &view.position);
  mesh->Draw(0, 1, &view);
}

}  // namespace

void MakeLayoutMarkerShape(Fixed x, Fixed y, float height, float heading, int halfWidth, int kind,
                           LayoutMarkerShape* out) {
  *out = LayoutMarkerShape{};
  const Fixed z = static_cast<Fixed>(std::lround(height * kMetre));
  const float s = SimSin(heading), c = SimCos(heading);
  if (kind == 1) {
    // An arrow 2 m long and 1 m wide: a head over the front half, a shaft
    // behind it.
    SetColour(out, 100, 220, 60);
    Emit(out, x, y, z, s, c, {{0.0f, 1.0f}, {-0.5f, 0.0f}, {0.5f, 0.0f}});
    Emit(out, x, y, z, s, c, {{-0.2f, 0.0f}, {-0.2f, -1.0f}, {0.2f, -1.0f}});
    Emit(out, x, y, z, s, c, {{-0.2f, 0.0f}, {0.2f, -1.0f}, {0.2f, 0.0f}});
    return;
  }
  switch (kind) {
    case 2: SetColour(out, 230, 110, 90); break;
    case 3: SetColour(out, 0, 0, 255); break;
    case 4: SetColour(out, 160, 160, 255); break;
    case 5: SetColour(out, 0, 255, 255); break;
    default: return;  // objects show their own models
  }
  // A bar 1 m deep across the heading, the half width to each side.
  const float w = static_cast<float>(halfWidth);
  Emit(out, x, y, z, s, c, {{-w, -0.5f}, {w, -0.5f}, {w, 0.5f}});
  Emit(out, x, y, z, s, c, {{-w, -0.5f}, {w, 0.5f}, {-w, 0.5f}});
}

void DrawLayoutMarker(Fixed x, Fixed y, float height, float heading, int halfWidth, int kind) {
  LayoutMarkerShape shape;
  MakeLayoutMarkerShape(x, y, height, heading, halfWidth, kind, &shape);
  SubmitShape(shape);
}

void DrawLayoutEditorOverlay(FreeViewScreen* v) {
  const World* w = CurrentWorld;
  if (!w || !CurrentView || !EditorShown(v)) return;
  for (int index = w->objectCount - w->layoutObjectCount; index < w->objectCount; ++index) {
    const ModelObject* o = LayoutModelAt(w, index);
    const int kind = o ? LayoutMarkerKind(o) : 0;
    if (kind) DrawLayoutMarker(o->x, o->y, o->height + kLift, o->heading, o->markerWidth, kind);
  }
  // The preview at the mouse: the chosen model, or with none the selected
  // marker's kind, as the next key would place it.
  const ModelObject* selected = LayoutModelAt(w, v->selectedObject);
  const int selectedKind = selected ? LayoutMarkerKind(selected) : 0;
  if (v->selectedType < 0 && selectedKind == 0) return;
  LayoutObject record;
  if (!PickLayoutRecord(v, &record, v->selectedType >= 0 ? 0 : selectedKind)) return;
  FixedVec at;
  float height, heading, pitch, roll;
  if (!UnpackLayoutObject(record, &at, &height, &heading, &pitch, &roll)) return;
  if (v->selectedType >= 0) DrawModelPreview(v->selectedType, {at.x, at.y, at.z}, v->heading);
  else DrawLayoutMarker(at.x, at.y, height + kLift, v->heading, MarkerHalfWidth(v->markerWidth), selectedKind);
}

void DrawGroundSegment(const FixedVec& a, const FixedVec& b, float width, uint8_t red, uint8_t green, uint8_t blue) {
  const double dx = (double(b.x) - a.x) / kMetre, dy = (double(b.y) - a.y) / kMetre;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A point alone is drawn as a square of the width.
  const double ux = length > 0.001 ? dx / length : 1.0, uy = length > 0.001 ? dy / length : 0.0;
  const double half = width * 0.5;
  const double ax = -uy * half, ay = ux * half;
  const double ex = length > 0.001 ? 0.0 : ux * half, ey = length > 0.001 ? 0.0 : uy * half;
  const Fixed lift = static_cast<Fixed>(kLift * kMetre);
  auto at = [&](const FixedVec& p, double sx, double sy) {
    return FixedVec{p.x + static_cast<Fixed>(std::lround(sx * kMetre)), p.y + static_cast<Fixed>(std::lround(sy * kMetre)),
                    p.z + lift};
  };
  LayoutMarkerShape shape{};
  SetColour(&shape, red, green, blue);
  const FixedVec p0 = at(a, ax - ex, ay - ey), p1 = at(a, -ax - ex, -ay - ey);
  const FixedVec p2 = at(b, -ax + ex, -ay + ey), p3 = at(b, ax + ex, ay + ey);
  FixedVec(&t)[5][3] = shape.corner;
  t[0][0] = p0, t[0][1] = p1, t[0][2] = p2;
  t[1][0] = p0, t[1][1] = p2, t[1][2] = p3;
  shape.triangleCount = 2;
  SubmitShape(shape);
}
