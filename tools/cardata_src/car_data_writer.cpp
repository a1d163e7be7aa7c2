#include "tools/cardata_src/car_data_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/binary_file.h"
#include "gfx/colour_config.h"
#include "gfx/colour_table.h"
#include "gfx/object3d.h"
#include "gfx/object3d_write.h"
#include "platform/files.h"
#include "vehicle/car_models.h"
#include "vehicle/car_setup.h"

namespace {

constexpr int kVersion = 247;
constexpr int32_t M = 65536;  // one metre, 16.16

// The values that set one model apart; the rest is shared until each model
// gets its own body and figures.
struct ModelValues {
  int32_t flags;
  int32_t carClass;
  int32_t driveType;
  float displacement;   // cc
  int cylinders;
  float brakeTorque;    // N m
  int32_t gearSlots;
  int32_t price;        // credits
};

const ModelValues kModels[CAR_MODEL_COUNT] = {
    // ARC: a small front-driven hatchback, transverse engine, four seats.
    {0x40 | 0x100 | 0x400 | 0x4, 2, 2, 1598.0f, 4, 1150.0f, 7, 0},
    {0x100 | 0x400, 1, 1, 1998.0f, 4, 1300.0f, 8, 0},
    {0x0, 3, 1, 1390.0f, 4, 900.0f, 7, 0},
    {0x100, 5, 1, 3600.0f, 6, 1800.0f, 8, 2},
    {0x0, 4, 1, 3000.0f, 10, 2000.0f, 8, 4},
    {0x0, 6, 1, 200.0f, 1, 400.0f, 3, 1},
    {0x0, 8, 1, 125.0f, 1, 450.0f, 8, 3},
    {0x0, 11, 1, 1800.0f, 4, 1400.0f, 8, 5},
};

void Vec(BinaryFile* f, float x, float y, float z) {
  WriteFloat(f, x);
  WriteFloat(f, y);
  WriteFloat(f, z);
}

void SetName(char* field, int size, const char* text) {
  std::memset(field, 0, size);
  const size_t n = std::strlen(text);
  std::memcpy(field, text, n < static_cast<size_t>(size) ? n : size);
}

uint16_t Ratio(float r) { return static_cast<uint16_t>(std::lround((r - 0.5f) * 65534.0f / 7.0f)); }
uint16_t Fraction(float v) { return static_cast<uint16_t>(std::lround(v * 65534.0f)); }

// --- Engine -----------------------------------------------------------------

// Engine data (version 247): flags, displacement, cylinders, layout, turbo
// word, boost, torque factor, peak-torque fraction, inertia factor; then
// the engine sound block.
void WriteEngine(BinaryFile* f, const ModelValues& m) {
  WriteInt(f, 0);
  WriteFloat(f, m.displacement);
  WriteByte(f, m.cylinders);
  WriteByte(f, 0);  // inline
  WriteShort(f, 0);
  WriteFloat(f, 1.0f);
  WriteFloat(f, 1.0f);
  WriteFloat(f, 0.7f);
  WriteFloat(f, 1.0f);
  // Sound: gain scale, a spare float, 12 wave curves of three points each
  // (key s, level, two slopes), 12 curve seeds, then the gains, filters and
  // shaping values.
  WriteFloat(f, 1.0f);
  WriteFloat(f, 0.0f);
  for (int c = 0; c < 12; ++c) {
    WriteInt(f, 3);
    const float length = 0.0004f + 0.00005f * static_cast<float>(c);
    const float keys[3] = {length * 0.25f, length * 0.6f, length};
    const float levels[3] = {0.8f - 0.04f * static_cast<float>(c), -0.5f, 0.0f};
    for (int p = 0; p < 3; ++p) {
      WriteFloat(f, keys[p]);
      WriteFloat(f, levels[p]);
      WriteFloat(f, 0.0f);
      WriteFloat(f, 0.0f);
    }
  }
  for (int c = 0; c < 12; ++c) WriteShort(f, 1000 + 77 * c);
  WriteFloat(f, 1.0f);    // engine gain
  WriteFloat(f, 0.2f);    // turbo whine gain
  WriteFloat(f, 1.0f);    // pulse gain factor
  WriteFloat(f, 0.15f);   // first drive whine gain
  WriteFloat(f, 0.1f);    // second drive whine gain
  for (float v : {1.839f, 0.717f, 1.317f, 0.127f}) WriteFloat(f, v);
  WriteFloat(f, 0.05f);   // grain noise
  for (int i = 0; i < 3; ++i) {
    WriteFloat(f, 0.0011f + 0.0004f * static_cast<float>(i));  // line length, s
    WriteFloat(f, 0.35f);                                       // feedback
    WriteFloat(f, 0.1f);                                        // length modulation
  }
  WriteFloat(f, 0.6f);    // low-pass coefficient
  WriteFloat(f, 6.0f);    // shaper start slope
  WriteFloat(f, 0.0f);    // shaper end slope
  WriteInt(f, 1);         // shaping kind
  WriteFloat(f, 0.9f);    // soft limit
  for (float v : {0.02f, 0.02f, 0.02f}) WriteFloat(f, v);
}

// --- Setups and colours -------------------------------------------------------

CarSetup RoadSetup(const ModelValues& m) {
  CarSetup s{};
  s.brakeTorque = m.brakeTorque;
  s.handbrakeTorque = m.brakeTorque * 0.7f;
  s.brakeBalance = Fraction(0.62f);
  s.maxLock = 0.56f;
  s.caster = 0.1f;
  s.scrubRadius = 0.02f;
  s.inclination = 0.2f;
  s.parallelSteer = 0.3f;
  s.centreDiffSlipLimit = 0.0f;
  s.frontTorqueSplit = Fraction(0.0f);
  s.finalDrive = Ratio(4.2f);
  const float gears[SETUP_GEAR_COUNT] = {3.25f, 1.9f, 1.35f, 1.05f, 0.85f, 0.72f};
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) s.gears[i] = Ratio(gears[i]);
  s.rear = SetupAxle{0.30f, 26000.0f, 2600.0f, 3600.0f, 9000.0f, 1.46f, 0.002f, -0.01f, 0.0f, 4, 200000.0f};
  s.front = SetupAxle{0.30f, 32000.0f, 3000.0f, 4200.0f, 14000.0f, 1.48f, 0.0f, -0.02f, 1.5f, 4, 210000.0f};
  return s;
}

CarSetup TrackSetup(const ModelValues& m) {
  CarSetup s = RoadSetup(m);
  s.brakeBalance = Fraction(0.58f);
  s.finalDrive = Ratio(4.5f);
  s.rear.rideHeight = 0.28f;
  s.front.rideHeight = 0.28f;
  s.rear.springStiffness = 34000.0f;
  s.front.springStiffness = 40000.0f;
  s.rear.antiRoll = 15000.0f;
  s.front.antiRoll = 20000.0f;
  s.front.camber = -0.035f;
  s.rear.tyrePressure = 190000.0f;
  s.front.tyrePressure = 200000.0f;
  return s;
}

void WriteNamedSetup(BinaryFile* f, const char* name, const CarSetup& s) {
  WritePaddedString(f, name, SETUP_NAME_SIZE);
  s.Write(f);
}

void WriteColourSet(BinaryFile* f, const char* name, Colour body, Colour trim) {
  ColourConfig c{};
  SetName(c.name, COLOUR_CONFIG_NAME_SIZE, name);
  c.first[0] = body;
  c.first[1] = trim;
  c.first[2] = Colour{40, 40, 44, 0};
  c.first[3] = Colour{180, 180, 186, 2};
  c.second[0] = Colour{190, 192, 196, 2};
  c.second[1] = Colour{60, 60, 64, 0};
  c.second[2] = Colour{20, 20, 20, 0};
  c.second[3] = Colour{120, 120, 120, 0};
  c.Write(f);
}

// --- Body and wheel objects ------------------------------------------------------

struct P {
  float x, y, z;
};

// Adds the triangle turned so that it faces away from the centre point.
void AddFacing(Object3D* o, int* t, const P* pts, P centre, int a, int b, int c) {
  const P& pa = pts[a];
  const P& pb = pts[b];
  const P& pc = pts[c];
  const float ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
  const float vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
  const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const float out = nx * (pa.x - centre.x) + ny * (pa.y - centre.y) + nz * (pa.z - centre.z);
  ObjectTriangle& tri = o->triangles[(*t)++];
  tri = ObjectTriangle{};
  tri.corners[0] = static_cast<uint16_t>(a);
  tri.corners[1] = static_cast<uint16_t>(out >= 0.0f ? b : c);
  tri.corners[2] = static_cast<uint16_t>(out >= 0.0f ? c : b);
}

void SizeObject(Object3D* o, const char* name, int points, int triangles) {
  InitObject3D(o);
  SetName(o->name, 16, name);
  o->lodCount = 1;
  o->lodDistance[0] = 1000 * M;
  o->pointCount = static_cast<uint16_t>(points);
  o->triangleCount = static_cast<uint16_t>(triangles);
  o->points = new ObjectPoint[points]();
  o->triangles = new ObjectTriangle[triangles]();
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  // One untextured painted surface, reached through one mapping.
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  SetName(o->surfaces.items[0].name, 16, "paint");
  o->surfaces.items[0].texture = 255;
  o->surfaces.items[0].scaleU = 64;
  o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  TextureMapping* m = &o->mappings.items[0];
  SetName(m->name, 16, "paint");
  m->kind = 5;
  m->sMin = -2 * M;
  m->sMax = 2 * M;
  m->tMin = -3 * M;
  m->tMax = 3 * M;
  m->frontSurface = 0;
  m->backSurface = 0;
}

// The body: a closed shell of 12 points and 20 triangles in one colour,
// the hull frame's z measured from a plane below the car (the sill 0.22 m
// above it).
void WriteBody(BinaryFile* f) {
  const P pts[12] = {
      {-0.82f, -2.05f, 0.22f}, {0.82f, -2.05f, 0.22f}, {-0.82f, 1.95f, 0.22f}, {0.82f, 1.95f, 0.22f},  // sill
      {-0.87f, -2.12f, 0.72f}, {0.87f, -2.12f, 0.72f}, {-0.87f, 2.02f, 0.64f}, {0.87f, 2.02f, 0.64f},  // belt
      {-0.70f, -0.95f, 1.40f}, {0.70f, -0.95f, 1.40f}, {-0.70f, 0.45f, 1.42f}, {0.70f, 0.45f, 1.42f},  // roof
  };
  const int quads[10][4] = {
      {0, 1, 3, 2},   {8, 9, 11, 10},  // floor, roof
      {2, 3, 7, 6},   {0, 1, 5, 4},    // nose, tail
      {0, 2, 6, 4},   {1, 3, 7, 5},    // lower sides
      {6, 7, 11, 10}, {4, 5, 9, 8},    // windscreen, rear window
      {4, 6, 10, 8},  {5, 7, 11, 9},   // upper sides
  };
  Object3D o;
  SizeObject(&o, "body", 12, 20);
  o.colours.Allocate(1, 1);
  o.colours.entries[0].colour = Colour{200, 30, 30, 2};
  SetName(o.colours.entries[0].name, 12, "M1");
  for (int i = 0; i < 12; ++i)
    o.points[i].position = FixedVec{static_cast<Fixed>(std::lround(pts[i].x * M)),
                                    static_cast<Fixed>(std::lround(pts[i].y * M)),
                                    static_cast<Fixed>(std::lround(pts[i].z * M))};
  const P centre{0.0f, 0.0f, 0.8f};
  int t = 0;
  for (const auto& q : quads) {
    AddFacing(&o, &t, pts, centre, q[0], q[1], q[2]);
    AddFacing(&o, &t, pts, centre, q[0], q[2], q[3]);
  }
  WriteObject3D(&o, f);
}

// One spoke of the wheel, repeated about the axle by the lathe count.
void WriteWheelObject(BinaryFile* f) {
  const P pts[4] = {{0.02f, 0.0f, 0.03f}, {0.02f, 0.0f, 0.17f}, {0.02f, 0.02f, 0.17f}, {0.02f, 0.02f, 0.03f}};
  Object3D o;
  SizeObject(&o, "spoke", 4, 2);
  o.colours.Allocate(1, 1);
  o.colours.entries[0].colour = Colour{170, 172, 176, 2};
  SetName(o.colours.entries[0].name, 12, "M2spoke");
  for (int i = 0; i < 4; ++i)
    o.points[i].position = FixedVec{static_cast<Fixed>(std::lround(pts[i].x * M)),
                                    static_cast<Fixed>(std::lround(pts[i].y * M)),
                                    static_cast<Fixed>(std::lround(pts[i].z * M))};
  const P centre{-1.0f, 0.01f, 0.1f};
  int t = 0;
  AddFacing(&o, &t, pts, centre, 0, 1, 2);
  AddFacing(&o, &t, pts, centre, 0, 2, 3);
  WriteObject3D(&o, f);
}

// The rim pattern: a few 2D points, the wheel colours and two quads.
void WriteColouredShape(BinaryFile* f) {
  const float points[4][2] = {{0.0f, 0.16f}, {0.05f, 0.16f}, {0.0f, 0.18f}, {0.05f, 0.18f}};
  WriteInt(f, 4);
  for (const auto& p : points) {
    WriteFloat(f, p[0]);
    WriteFloat(f, p[1]);
  }
  ColourTable table;
  table.Allocate(1, 3);
  const char* names[3] = {"M1", "M2spoke", "M3"};
  const Colour colours[3] = {{30, 30, 32, 0}, {170, 172, 176, 2}, {90, 90, 96, 2}};
  for (int i = 0; i < 3; ++i) {
    table.entries[i].colour = colours[i];
    SetName(table.entries[i].name, 12, names[i]);
  }
  WriteColourTable(&table, f);
  WriteInt(f, 2);
  for (int q = 0; q < 2; ++q) {
    WriteShort(f, 0 + 2 * q);
    WriteShort(f, 1 + 2 * q);
    WriteShort(f, q);
    WriteShort(f, q + 1);
  }
}

// --- Frame --------------------------------------------------------------------

// A ladder of eight nodes along the floor and twelve members, the ends
// tied to the fixed anchors.
void WriteFrame(BinaryFile* f) {
  const float nodes[8][3] = {{-0.55f, -1.8f, 0.3f}, {0.55f, -1.8f, 0.3f}, {-0.6f, -0.6f, 0.3f}, {0.6f, -0.6f, 0.3f},
                             {-0.6f, 0.6f, 0.3f},   {0.6f, 0.6f, 0.3f},   {-0.55f, 1.7f, 0.35f}, {0.55f, 1.7f, 0.35f}};
  WriteInt(f, 8);
  for (const auto& n : nodes) {
    for (float v : n) WriteInt(f, static_cast<int32_t>(std::lround(v * M)));
    WriteFloat(f, 0.0f);
    WriteInt(f, 0);
  }
  const struct {
    int a, b;
    float density;
    int flags;
  } members[12] = {{0, 1, 8.0f, 0},  {0, 2, 12.0f, 1}, {1, 3, 12.0f, 1}, {2, 3, 8.0f, 0},
                   {2, 4, 12.0f, 1}, {3, 5, 12.0f, 1}, {4, 5, 8.0f, 0},  {4, 6, 12.0f, 1},
                   {5, 7, 12.0f, 1}, {6, 7, 8.0f, 0},  {0, -1, 6.0f, 0}, {6, -6, 6.0f, 0}};
  WriteInt(f, 12);
  for (const auto& m : members) {
    WriteShort(f, m.a);
    WriteShort(f, m.b);
    WriteFloat(f, m.density);
    WriteInt(f, m.flags);
  }
}

// --- The definition -----------------------------------------------------------

void WriteDefinitionBody(BinaryFile* f, int model) {
  const ModelValues& m = kModels[model];
  // 1 to 7.
  WriteInt(f, m.flags);
  WriteInt(f, m.carClass);
  WriteInt(f, 2);
  Vec(f, -0.38f, -0.2f, 1.18f);
  Vec(f, 0.0f, 0.4f, 1.3f);
  WriteInt(f, m.driveType);
  WriteFloat(f, 18.0f);                    // body shell, kg per m^2 of surface
  WriteEngine(f, m);
  // 8 to 11.
  WriteInt(f, 2);
  WriteNamedSetup(f, "road", RoadSetup(m));
  WriteNamedSetup(f, "track", TrackSetup(m));
  WriteInt(f, 3);
  WriteColourSet(f, "red", Colour{200, 30, 30, 2}, Colour{30, 30, 32, 0});
  WriteColourSet(f, "blue", Colour{30, 60, 180, 2}, Colour{220, 220, 224, 2});
  WriteColourSet(f, "silver", Colour{180, 182, 188, 2}, Colour{30, 30, 32, 0});
  // 12 to 25.
  Vec(f, 0.0f, 1.45f, 0.55f);              // engine
  Vec(f, -0.38f, -0.25f, 0.62f);           // driver
  if (m.flags & 0x400) Vec(f, 0.0f, -0.95f, 0.62f);  // rear passengers
  Vec(f, 0.25f, 1.35f, 0.45f);             // gearbox
  // The block stands for what the model has no part for (radiator,
  // battery, front subframe, fuel, trim): with it the hatchback weighs
  // about 1100 kg empty, 59% of it on the front wheels.
  Vec(f, 0.0f, 1.5f, 0.5f);                // block
  WriteFloat(f, 150.0f);                   // block mass, kg
  Vec(f, 0.0f, -1.75f, 0.35f);             // spare wheel
  WriteFloat(f, 0.0f);
  WriteFloat(f, 7.85f);                    // steering wheel turn at full lock
  WriteFloat(f, 0.0f);
  WriteFloat(f, 0.35f);                    // steering wheel tilt
  WriteFloat(f, 0.12f);                    // shift time, s
  WriteFloat(f, 0.08f);                    // up-shift cut time, s
  WriteFloat(f, 0.06f);                    // blip time, s
  WriteInt(f, 0);                          // no traction control
  Vec(f, 0.0001f, 0.45f, 0.1f);            // sound values
  WriteInt(f, m.price);
  WriteInt(f, m.gearSlots);
  WriteFloat(f, -3.3f);                    // reverse
  WritePaddedString(f, CarModelNames[model], 8);
  // 26, 27.
  WriteBody(f);
  const Colour lamps[8] = {{255, 250, 235, 0}, {255, 250, 235, 0}, {200, 20, 20, 0}, {200, 20, 20, 0},
                           {255, 40, 30, 0},   {255, 40, 30, 0},   {255, 150, 20, 0}, {255, 150, 20, 0}};
  for (const Colour& c : lamps) WriteColour(&c, f);
  // 28 to 32.
  WriteInt(f, 0);
  WriteFrame(f);
  // 33 to 36: wheels at a 2.55 m wheelbase, axles of 195/55 tyres on
  // 15-inch rims.
  WriteInt(f, 4);
  Vec(f, -0.73f, -1.25f, 0.3f);
  Vec(f, 0.73f, -1.25f, 0.3f);
  Vec(f, -0.74f, 1.3f, 0.3f);
  Vec(f, 0.74f, 1.3f, 0.3f);
  for (int kind : {1, 0}) {
    for (float v : {0.195f, 0.55f, 0.1905f, 0.1651f, 0.42f}) WriteFloat(f, v);
    WriteInt(f, kind);
  }
  // 37 to 39.
  WriteInt(f, 5);
  WriteWheelObject(f);
  WriteColouredShape(f);
}

}  // namespace

std::vector<uint8_t> WriteCarDefinition(int model, const char* scratchPath) {
  std::vector<uint8_t> bytes;
  if (model < 0 || model >= CAR_MODEL_COUNT) return bytes;
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, scratchPath, "KVCARD", 0, kVersion);
  if (!f.file) return bytes;
  WriteDefinitionBody(&f, model);
  std::fclose(f.file);
  f.file = nullptr;
  std::FILE* in = std::fopen(NativePath(scratchPath).c_str(), "rb");
  if (!in) return bytes;
  int c;
  while ((c = std::fgetc(in)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  DeleteFileA(scratchPath);
  return bytes;
}

std::string BuiltinCarDataSource(const char* scratchPath) {
  std::string out =
      "// The built-in car definitions, generated by droventa_cardata from\n"
      "// tools/cardata_src: do not edit; change the writer and regenerate.\n"
      "#include \"vehicle/car_models.h\"\n\nnamespace {\n";
  char line[16];
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    std::vector<uint8_t> body = WriteCarDefinition(model, scratchPath);
    const uint32_t n = static_cast<uint32_t>(body.size());
    std::vector<uint8_t> block = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                  static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    block.insert(block.end(), body.begin(), body.end());
    out += "\n// " + std::string(CarModelNames[model]) + ": " + std::to_string(n) + " bytes.\n";
    out += "const uint8_t kModel" + std::to_string(model) + "[] = {";
    for (size_t i = 0; i < block.size(); ++i) {
      if (i % 16 == 0) out += "\n   ";
      std::snprintf(line, sizeof line, " %u,", block[i]);
      out += line;
    }
    out += "\n};\n";
  }
  out += "\n}  // namespace\n\nconst uint8_t* const BuiltinCarBlocks[CAR_MODEL_COUNT] = {";
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) out += (model ? ", kModel" : "kModel") + std::to_string(model);
  out += "};\n";
  return out;
}
