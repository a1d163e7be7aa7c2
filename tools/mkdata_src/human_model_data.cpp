// "data\hmn\hmn.hmn": the human model. Two bodies of ten box bones each,
// head first (head, neck, chest, pelvis, then upper arm, forearm, hand,
// thigh, shin and foot as right boxes with mirrored left twins: 16 bones),
// a male one and a slimmer, shorter female one. Four parts: for each body
// a seatable driver figure (three suit colours for the male, two for the
// female) and a crowd figure (two colour rows each), each a box per bone at
// two levels of detail. Each body holds two animations (standing and
// seated) and two crowd poses ("stand", and "wave" blending standing into
// arms raised).
#include "human_model_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "gfx/object3d.h"
#include "gfx/object3d_write.h"
#include "sample_data.h"

namespace {

int32_t Fix(double metres) { return static_cast<int32_t>(std::lround(metres * 65536.0)); }

std::vector<DesignBox> MaleDesign() {
  // name, mirrored, half, centre, parent, joint, hinge, limits, colour
  return {
      {"head", 0, {0.10, 0.11, 0.12}, {0, 0, 1.62}, 1, {0, 0, 1.50}, 0, {60, 45}, 0},
      {"neck", 0, {0.05, 0.05, 0.05}, {0, 0, 1.47}, 2, {0, 0, 1.43}, 0, {30, 30}, 0},
      {"chest", 0, {0.18, 0.11, 0.17}, {0, 0, 1.26}, 3, {0, 0, 1.09}, 0, {40, 20}, 1},
      {"pelvis", 0, {0.17, 0.11, 0.10}, {0, 0, 0.99}, -1, {0, 0, 0}, 0, {0, 0}, 1},
      {"upperarm", 1, {0.05, 0.05, 0.15}, {0.24, 0, 1.28}, 2, {0.24, 0, 1.43}, 0, {120, 60}, 1},
      {"forearm", 1, {0.045, 0.045, 0.14}, {0.24, 0, 0.99}, 4, {0.24, 0, 1.13}, 1, {140, 10}, 1},
      {"hand", 1, {0.03, 0.05, 0.05}, {0.24, 0, 0.80}, 5, {0.24, 0, 0.85}, 0, {60, 60}, 0},
      {"thigh", 1, {0.08, 0.08, 0.21}, {0.09, 0, 0.67}, 3, {0.09, 0, 0.88}, 0, {110, 30}, 1},
      {"shin", 1, {0.06, 0.06, 0.20}, {0.09, 0, 0.26}, 7, {0.09, 0, 0.46}, 1, {140, 5}, 1},
      {"foot", 1, {0.05, 0.12, 0.03}, {0.09, 0.05, 0.03}, 8, {0.09, 0, 0.06}, 0, {40, 30}, 2},
  };
}

std::vector<DesignBox> FemaleDesign() {
  std::vector<DesignBox> d = MaleDesign();
  for (DesignBox& b : d) {
    for (int k = 0; k < 3; ++k) {
      b.half[k] *= k == 0 ? 0.88 : 0.93;
      b.centre[k] *= k == 0 ? 0.88 : 0.93;
      b.joint[k] *= k == 0 ? 0.88 : 0.93;
    }
  }
  return d;
}

// Rows of a rotation: Rz(turn) x Rx(pitch).
void Rotation(double pitch, double turn, double r[9]) {
  const double cp = std::cos(pitch), sp = std::sin(pitch), ct = std::cos(turn), st = std::sin(turn);
  const double rx[9] = {1, 0, 0, 0, cp, -sp, 0, sp, cp};
  const double rz[9] = {ct, -st, 0, st, ct, 0, 0, 0, 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = rz[3 * i] * rx[j] + rz[3 * i + 1] * rx[3 + j] + rz[3 * i + 2] * rx[6 + j];
}

void Apply(const double r[9], const double v[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
}

struct BonePose {
  double r[9];
  double p[3];
};

// Places box b on one side (sign +1 the right box as designed, -1 its
// mirrored twin) given its parent's pose.
void PlaceBox(const std::vector<DesignBox>& d, const PoseBend& bend, int b, int sign, std::vector<BonePose>* side) {
  const DesignBox& box = d[static_cast<size_t>(b)];
  double pitch = bend.pitch[b];
  const bool arm = b == 4 || b == 5;
  if (arm) pitch += sign > 0 ? bend.rightArm : bend.leftArm;
  BonePose& out = (*side)[static_cast<size_t>(b)];
  Rotation(pitch, b == 0 ? bend.headTurn : 0.0, out.r);
  const double c[3] = {sign * box.centre[0], box.centre[1], box.centre[2]};
  if (box.parent < 0) {
    for (int k = 0; k < 3; ++k) out.p[k] = bend.root[k];
    return;
  }
  const DesignBox& parent = d[static_cast<size_t>(box.parent)];
  const BonePose& pp = (*side)[static_cast<size_t>(box.parent)];
  const double j[3] = {sign * box.joint[0], box.joint[1], box.joint[2]};
  const double pc[3] = {(parent.mirrored ? sign : 1) * parent.centre[0], parent.centre[1], parent.centre[2]};
  const double fromParent[3] = {j[0] - pc[0], j[1] - pc[1], j[2] - pc[2]};
  const double fromChild[3] = {j[0] - c[0], j[1] - c[1], j[2] - c[2]};
  double a[3], b2[3];
  Apply(pp.r, fromParent, a);
  Apply(out.r, fromChild, b2);
  for (int k = 0; k < 3; ++k) out.p[k] = pp.p[k] + a[k] - b2[k];
}

FixedTransform ToFixed(const BonePose& b) {
  FixedTransform t{};
  for (int i = 0; i < 9; ++i) t.matrix.m[i] = Fix(b.r[i]);
  t.position = {Fix(b.p[0]), Fix(b.p[1]), Fix(b.p[2])};
  return t;
}

// Adds a box of eight corners (bone-coloured) to the object at the level.
void AddBox(Object3D* o, const DesignBox& box, int boxIndex, int level, std::vector<ObjectPoint>* points,
            std::vector<ObjectTriangle>* triangles) {
  const int first = static_cast<int>(points->size());
  for (int i = 0; i < 8; ++i) {
    ObjectPoint p{};
    p.flags = box.mirrored ? POINT_HAS_TWIN : 0;
    p.part = static_cast<uint8_t>(boxIndex);
    p.position = {Fix(box.centre[0] + (i & 1 ? box.half[0] : -box.half[0])),
                  Fix(box.centre[1] + (i & 2 ? box.half[1] : -box.half[1])),
                  Fix(box.centre[2] + (i & 4 ? box.half[2] : -box.half[2]))};
    points->push_back(p);
  }
  static const int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : FACES)
    for (int k = 0; k < 2; ++k) {
      ObjectTriangle t{};
      t.flags = box.mirrored ? TRI_HAS_TWIN : 0;
      t.colourSlot = static_cast<uint16_t>(box.colourSlot);
      t.corners[0] = static_cast<uint16_t>(first + f[0]);
      t.corners[1] = static_cast<uint16_t>(first + f[k + 1]);
      t.corners[2] = static_cast<uint16_t>(first + f[k + 2]);
      t.level = static_cast<uint8_t>(level);
      triangles->push_back(t);
    }
  (void)o;
}

// One untextured surface on both sides (as read and mirrored twin).
void AddPlainSurface(Object3D* o) {
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  std::snprintf(o->surfaces.items[0].name, sizeof o->surfaces.items[0].name, "body");
  o->surfaces.items[0].texture = 255;
  o->surfaces.items[0].scaleU = o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  o->mappings.items[0].frontSurface = 0;
  o->mappings.items[0].backSurface = 0;
  o->mappingSlots[0].mapping = 0;
}

// A figure of the body: every box at level 0, the larger ones again at
// level 1; one colour row per suit.
void MakeFigure(Object3D* o, int body, const char* name, const std::vector<Colour>& suits) {
  InitObject3D(o);
  std::snprintf(o->name, sizeof o->name, "%s", name);
  o->lodCount = 2;
  o->lodDistance[0] = Fix(25);
  o->lodDistance[1] = Fix(300);
  const std::vector<DesignBox>& d = BodyDesign(body);
  std::vector<ObjectPoint> points;
  std::vector<ObjectTriangle> triangles;
  for (size_t b = 0; b < d.size(); ++b) {
    AddBox(o, d[b], static_cast<int>(b), 0, &points, &triangles);
    if (d[b].half[0] * d[b].half[1] * d[b].half[2] > 0.0004) AddBox(o, d[b], static_cast<int>(b), 1, &points, &triangles);
  }
  o->pointCount = static_cast<uint16_t>(points.size());
  o->points = new ObjectPoint[points.size()];
  std::memcpy(o->points, points.data(), points.size() * sizeof(ObjectPoint));
  o->triangleCount = static_cast<uint16_t>(triangles.size());
  o->triangles = new ObjectTriangle[triangles.size()];
  std::memcpy(o->triangles, triangles.data(), triangles.size() * sizeof(ObjectTriangle));
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  AddPlainSurface(o);
  const int rows = static_cast<int>(suits.size());
  o->colours.Allocate(rows, 3);
  const Colour skin = body == 0 ? Colour{214, 170, 140, 0} : Colour{226, 186, 160, 0};
  for (int r = 0; r < rows; ++r) {
    const char* names[3] = {"skin", "suit", "shoes"};
    const Colour colours[3] = {skin, suits[static_cast<size_t>(r)], Colour{25, 25, 25, 0}};
    for (int s = 0; s < 3; ++s) {
      ColourTableEntry* e = o->colours.Entry(r, s);
      e->colour = colours[s];
      std::snprintf(e->name, sizeof e->name, "%s", names[s]);
    }
  }
}

void WriteBody(BinaryFile* f, int body) {
  const std::vector<DesignBox>& d = BodyDesign(body);
  WriteFloat(f, 1000.0f);
  WriteInt(f, static_cast<int>(d.size()));
  for (const DesignBox& b : d) {
    WriteInt(f, b.mirrored);
    for (double h : b.half) WriteFloat(f, static_cast<float>(h));
    for (double c : b.centre) WriteInt(f, Fix(c));
    for (int k = 0; k < 3; ++k) WriteFloat(f, 0.0f);  // angles
    WriteBytes(f, b.colourSlot == 0 ? "\xd6\xaa\x8c\x00" : "\x30\x40\xa0\x00", 4);
  }
  int joints = 0;
  for (const DesignBox& b : d) joints += b.parent >= 0;
  WriteInt(f, joints);
  for (size_t i = 0; i < d.size(); ++i) {
    const DesignBox& b = d[i];
    if (b.parent < 0) continue;
    WriteInt(f, b.hinge ? 1 : 0);
    WriteInt(f, b.mirrored);
    for (double c : b.joint) WriteInt(f, Fix(c));
    for (int k = 0; k < 3; ++k) WriteFloat(f, 0.0f);  // angles
    WriteFloat(f, static_cast<float>(b.limits[0]));
    WriteFloat(f, static_cast<float>(b.limits[1]));
    WriteInt(f, b.parent);
    WriteInt(f, static_cast<int>(i));
  }
  // Animations: standing, seated.
  WriteInt(f, 2);
  WriteAnimRecord(f, {MakePose(body, StandingBend(body))});
  WriteAnimRecord(f, {MakePose(body, SeatedBend(0.0))});
  // Crowd poses.
  WriteInt(f, 2);
  WriteInt(f, 0);
  WriteInt(f, 1);
  WritePaddedString(f, "stand", 16);
  WriteAnimRecord(f, {MakePose(body, StandingBend(body))});
  PoseBend raised = StandingBend(body);
  raised.rightArm = raised.leftArm = 2.8;
  WriteInt(f, 4);  // blended
  WriteInt(f, 3);
  WritePaddedString(f, "wave", 16);
  WriteAnimRecord(f, {MakePose(body, StandingBend(body))});
  WriteAnimRecord(f, {MakePose(body, raised)});
  WriteFloat(f, 0.0f);
  WriteFloat(f, 1.0f);
}

bool WriteHumanModel(const std::string& root) {
  if (!MakeSampleFolder(root, "data/hmn")) return false;
  struct PartDesign {
    int kind, body;
    float height;
    const char* name;
    std::vector<Colour> suits;
  };
  const PartDesign parts[4] = {
      {1, 0, 1.74f, "driver_m", {{200, 30, 30, 0}, {30, 60, 170, 0}, {240, 200, 40, 0}}},
      {1, 1, 1.62f, "driver_f", {{40, 140, 60, 0}, {230, 230, 230, 0}}},
      {2, 0, 1.74f, "crowd_m", {{90, 90, 110, 0}, {150, 110, 70, 0}}},
      {2, 1, 1.62f, "crowd_f", {{170, 60, 120, 0}, {70, 120, 160, 0}}},
  };
  const std::string path = root + "/data/hmn/hmn.hmn";
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVHSYS", 0, 247);
  if (!f.file) return false;
  WriteInt(&f, 4);
  for (const PartDesign& p : parts) {
    WriteInt(&f, p.kind);
    WriteInt(&f, p.body);
    WriteFloat(&f, p.height);
    Object3D o;
    MakeFigure(&o, p.body, p.name, p.suits);
    WriteObject3D(&o, &f);
  }
  WriteInt(&f, 2);
  WriteBody(&f, 0);
  WriteBody(&f, 1);
  CloseBinaryFile(&f);
  return true;
}

SampleDataWriter humanModel("hmn/human_model", WriteHumanModel);

}  // namespace

const std::vector<DesignBox>& BodyDesign(int body) {
  static const std::vector<DesignBox> male = MaleDesign();
  static const std::vector<DesignBox> female = FemaleDesign();
  return body == 0 ? male : female;
}

std::vector<FixedTransform> MakePose(int body, const PoseBend& bend) {
  const std::vector<DesignBox>& d = BodyDesign(body);
  std::vector<BonePose> right(d.size()), left(d.size());
  // Parents come after their children in the head-first order, so place
  // from the root outward: pelvis, chest, neck, head, then the limbs.
  const int order[10] = {3, 2, 1, 0, 4, 5, 6, 7, 8, 9};
  for (int b : order) {
    PlaceBox(d, bend, b, 1, &right);
    PlaceBox(d, bend, b, -1, &left);
  }
  std::vector<FixedTransform> bones;
  for (size_t b = 0; b < d.size(); ++b) {
    bones.push_back(ToFixed(right[b]));
    if (d[b].mirrored) bones.push_back(ToFixed(left[b]));
  }
  return bones;
}

PoseBend StandingBend(int body) {
  PoseBend b{};
  b.root[2] = BodyDesign(body)[3].centre[2];
  return b;
}

PoseBend SeatedBend(double steer) {
  PoseBend b{};
  // Leaning back a little, thighs forward, shins down to the pedals, arms
  // reaching forward to the wheel.
  const double pitch[10] = {0.05, 0.2, 0.2, 0.2, 0.9, 1.45, 1.45, 1.5, 0.45, 0.1};
  for (int i = 0; i < 10; ++i) b.pitch[i] = pitch[i];
  b.headTurn = 0.2 * steer;
  b.rightArm = -0.35 * steer;
  b.leftArm = 0.35 * steer;
  b.root[0] = 0.0;
  b.root[1] = 0.12;
  b.root[2] = -0.62;
  return b;
}

void WriteAnimRecord(BinaryFile* f, const std::vector<std::vector<FixedTransform>>& frames) {
  WriteInt(f, 0);
  WriteFloat(f, 1.0f);
  WriteInt(f, static_cast<int>(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) {
    WriteFloat(f, static_cast<float>(i));
    for (const FixedTransform& t : frames[i]) {
      for (Fixed e : t.matrix.m) WriteInt(f, e);
      WriteInt(f, t.position.x);
      WriteInt(f, t.position.y);
      WriteInt(f, t.position.z);
    }
  }
}
