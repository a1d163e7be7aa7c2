// The object factory and the records of every object type.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "base/binary_file.h"
#include "support/temp_folder.h"
#include "world/world_file_reader.h"
#include "world/world_object.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// Writes one object with the writer and reads it back with the factory.
struct RoundTrip {
  // The written record without the 8-byte file header, so byte 0 here is the first byte of the
  // object header.
  std::string bytes;
  // Owned by this struct. It is null when the factory refuses the record, so tests check it before
  // use.
  WorldObject* read = nullptr;
  int unknownType = -1;
  bool failed = false;
  // Writes the object to a file, closes it, then parses the same bytes from memory. Closing comes
  // before ReadAll so that the file is complete when it is read.
  explicit RoundTrip(WorldObject* o) {
    TempFolder t;
    BinaryFile f;
    CreateBinaryFile(&f, nullptr, "o.bin", "OBJTST", 0, 247);
    WriteWorldObject(&f, o);
    CloseBinaryFile(&f);
    bytes = ReadAll("o.bin").substr(8);
    BinaryFile m;
    int extra, version;
    // The file header is rebuilt by hand: six letters, a zero byte and 0xF7, which is 247. The
    // length 8 is passed because the zero byte would otherwise end the string after six
    // characters.
    std::string block = std::string("OBJTST\0\xf7", 8) + bytes;
    OpenBinaryMemory(&m, block.data(), block.size(), &extra, &version);
    WorldReader r(&m);
    read = CreateWorldObject(&r, 247, &unknownType);
    // The reader is local to the constructor, so its failure state is copied out here.
    failed = r.Failed();
  }
  // Frees the read object, so pointers taken from `read` are valid only while the RoundTrip lives.
  ~RoundTrip() { delete read; }
};

}  // namespace

TEST(WorldObjectFactory, MakesEveryTypeByItsNumber) {
  const int types[] = {OBJ_MODEL, OBJ_CHAIN, OBJ_SURFACE, OBJ_CAMERA, OBJ_TREE, OBJ_CROWD, OBJ_CLOTH_FLAG, OBJ_START_GRID};
  FixedVec p = {3 * M, -2 * M, 99};
  for (int type : types) {
    SCOPED_TRACE(type);
    WorldObject* o = NewWorldObject(type, &p);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetType(), type);
    EXPECT_EQ(o->IsModel(), type == OBJ_MODEL);
    EXPECT_EQ(o->IsCamera(), type == OBJ_CAMERA);
    EXPECT_EQ(o->IsSurface(), type == OBJ_SURFACE);
    EXPECT_EQ(o->HasMesh(), type == OBJ_MODEL || type == OBJ_SURFACE);
    EXPECT_EQ(o->routeMask, 0xFFFF);
    EXPECT_EQ(o->directionMask, 3);
    // A surface is left out because its position comes from the two sections it joins, not from
    // the point given here.
    if (type != OBJ_SURFACE) {
      EXPECT_EQ(o->x, 3 * M);
      EXPECT_EQ(o->y, -2 * M);
    }
    delete o;
  }
  // Numbers that belong to no type, including gaps between the used ones, give null rather than
  // some default object.
  for (int type : {0, 1, 2, 3, 5, 6, 7, 12, 16, 200, 255}) EXPECT_EQ(NewWorldObject(type, &p), nullptr) << type;
}

TEST(WorldObjectFactory, HeaderMasksAndPositions) {
  FixedVec p = {7 * M, 9 * M, 0};
  CameraObject camera(&p);
  // Both masks differ from the defaults of a new object (3 and 0xFFFF), so a reader that left the
  // defaults in place would fail here.
  camera.directionMask = 0;
  camera.routeMask = 0x0001;
  RoundTrip c(&camera);
  ASSERT_NE(c.read, nullptr);
  EXPECT_EQ(c.read->directionMask, 0);
  EXPECT_EQ(c.read->routeMask, 0x0001);
  EXPECT_EQ(c.read->x, 7 * M);
  EXPECT_EQ(c.read->y, 9 * M);
  EXPECT_EQ(c.bytes.size(), 12u + 20u);  // header with position, camera record without zoom values
  // A surface's header has no position: its record starts at byte 4.
  SurfaceObject surface;
  surface.flags = 0xA5;
  RoundTrip s(&surface);
  ASSERT_NE(s.read, nullptr);
  // The cast matters where char is signed: byte 0xA5 would then compare as -91 instead of 165.
  EXPECT_EQ(static_cast<uint8_t>(s.bytes[4]), 0xA5);
  // The sum is 52 bytes: the 4-byte header and 48 bytes of record. A change to the record layout
  // has to be matched here.
  EXPECT_EQ(s.bytes.size(), 4u + 32u + 4u + 1u + 1u + 2u + 4u + 4u);
  EXPECT_TRUE(s.read->IsGround());
}

TEST(WorldObjectFactory, RecordSizesFollowTheirFlags) {
  FixedVec p = {0, 0, 0};
  struct Case {
    const char* name;
    WorldObject* object;
    size_t bytes;  // after the 12-byte header
  };
  // The objects with flags set are made before the table because their record size depends on
  // those flags. The loop below deletes them along with the plain ones.
  auto* zoom = new CameraObject(&p);
  zoom->flags = CAM_ZOOM_BY_DISTANCE;
  auto* curved = new StartGrid(&p);
  curved->flags = GF_CURVED;
  auto* linked = new ChainObject(&p);
  linked->flags = CF_LINKED | CF_EXTRA_FLOAT;
  Case cases[] = {
      {"model", new ModelObject(&p), 24},         {"camera", new CameraObject(&p), 20},
      {"zooming camera", zoom, 32},               {"tree", new TreeObject(&p), 60},
      {"crowd", new CrowdObject(&p), 32},         {"flag", new ClothFlag(&p), 20},
      {"grid", new StartGrid(&p), 28},            {"curved grid", curved, 40},
      {"chain", new ChainObject(&p), 16},         {"linked chain", linked, 36},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundTrip r(c.object);
    // With its 12-byte header a plain camera takes 12 + 20 = 32 bytes and a zooming one 12 + 32 =
    // 44.
    EXPECT_EQ(r.bytes.size(), 12 + c.bytes);
    ASSERT_NE(r.read, nullptr);
    EXPECT_FALSE(r.failed);
    // Frees the object that was written; the copy that was read goes with the RoundTrip.
    delete c.object;
  }
}

TEST(WorldObjectFactory, RecordsReadBackField) {
  FixedVec p = {M, 2 * M, 0};
  ModelObject model(&p);
  model.heading = 1.25f;
  model.pitch = -0.5f;
  model.height = 3.5f;
  model.flags = MF_PLACE;
  model.modelIndex = 7;
  model.placeNumber = 12;
  model.markerWidth = 3;
  RoundTrip m(&model);
  auto* rm = static_cast<ModelObject*>(m.read);
  EXPECT_FLOAT_EQ(rm->heading, 1.25f);
  EXPECT_FLOAT_EQ(rm->pitch, -0.5f);
  EXPECT_FLOAT_EQ(rm->height, 3.5f);
  EXPECT_EQ(rm->flags, MF_PLACE);
  EXPECT_EQ(rm->modelIndex, 7);
  EXPECT_EQ(rm->placeNumber, 12);
  EXPECT_EQ(rm->markerWidth, 3);
  FixedVec pos;
  uint32_t h;
  rm->GetPosition(&pos, &h);
  // GetPosition hands the heading out as the raw bits of a float in an integer, so it is cast back
  // bit for bit, not converted by value.
  EXPECT_EQ(std::bit_cast<float>(h), 1.25f);

  TreeObject tree(&p);
  tree.leafTexture = 3;
  // 64 is a power of two within the accepted range, so it passes through the round trip unchanged;
  // other counts are rounded, as the clamping test shows.
  tree.branchCount = 64;
  tree.leafColour = {1, 2, 3, 4};
  RoundTrip t(&tree);
  auto* rt = static_cast<TreeObject*>(t.read);
  EXPECT_EQ(rt->leafTexture, 3);
  EXPECT_EQ(rt->branchCount, 64);
  EXPECT_EQ(rt->leafColour.b, 3);
  rt->ComputeBounds();
  // The level count is the base-two logarithm of the branch count: 64 is 2 to the 6th. It is asked
  // for after ComputeBounds.
  EXPECT_EQ(rt->levels, 6);

  ChainObject chain(&p);
  chain.flags = CF_LINKED;
  chain.linkObject[1] = 44;
  chain.linkId[1] = 5;
  chain.pointCount = 2;
  chain.points = new SectionPoint[2];
  chain.points[1].across = 3 * M;
  chain.points[1].id = 2;
  RoundTrip c(&chain);
  auto* rc = static_cast<ChainObject*>(c.read);
  EXPECT_TRUE(rc->IsLinked());
  EXPECT_EQ(rc->linkObject[1], 44);
  EXPECT_EQ(rc->linkId[1], 5);
  // An assertion, not an expectation, because the next lines index the second point.
  ASSERT_EQ(rc->pointCount, 2);
  EXPECT_EQ(rc->points[1].across, 3 * M);
  EXPECT_EQ(rc->points[1].id, 2);
}

// The texture ends up in 0..3, the row in 0..15 and the branch count in 2..256. The count is also
// brought down to a power of two: 300 becomes 256, 48 becomes 32 and 0 becomes 2.
TEST(WorldObjectFactory, TreeValuesOutsideTheirRangesAreClamped) {
  FixedVec p = {0, 0, 0};
  struct Case {
    int leafTexture, leafRow, branchCount;
    int wantTexture, wantRow, wantCount;
  } cases[] = {
      {7, 20, 300, 3, 15, 256}, {-1, -5, 0, 0, 0, 2}, {2, 9, 48, 2, 9, 32}, {1, 1, 2, 1, 1, 2},
  };
  for (const Case& c : cases) {
    TreeObject tree(&p);
    tree.leafTexture = c.leafTexture;
    tree.leafRow = c.leafRow;
    tree.branchCount = c.branchCount;
    RoundTrip r(&tree);
    auto* rt = static_cast<TreeObject*>(r.read);
    EXPECT_EQ(rt->leafTexture, c.wantTexture);
    EXPECT_EQ(rt->leafRow, c.wantRow);
    EXPECT_EQ(rt->branchCount, c.wantCount);
  }
}

TEST(WorldObjectFactory, SurfacesWithMoreThanSixtyFourCurvesAreRefusedWithTheWarning) {
  SurfaceObject surface;
  // 64 is the largest count accepted and 65 the first one refused.
  for (int n : {64, 65}) {
    SCOPED_TRACE(n);
    surface.curveCount = n;
    // The array is replaced together with the count, so that the writer finds as many curves as
    // curveCount states.
    delete[] surface.curves;
    surface.curves = new SurfaceCurve[n];
    // Clears the lines left by earlier work, since the case with 64 curves expects no message at
    // all.
    ClearMessages();
    RoundTrip r(&surface);
    EXPECT_EQ(LastMessageLine(), n > 64 ? "NumCurves > MAX_V - physics may crash" : "");
    if (n > 64) {
      // A refused surface comes back as null, not as an object with its curves cut off.
      EXPECT_EQ(r.read, nullptr);
      continue;
    }
    ASSERT_NE(r.read, nullptr);
    EXPECT_EQ(static_cast<SurfaceObject*>(r.read)->curveCount, n);
  }
}

TEST(WorldObjectFactory, SimpleBounds) {
  FixedVec p = {10 * M, 20 * M, 0};
  CrowdObject crowd(&p);
  crowd.length = 6.0f;
  crowd.startHeight = 1.0f;
  crowd.endHeight = 5.0f;
  crowd.ComputeBounds();
  // Half the length is 3 and the height difference is 5 - 1 = 4, which gives 5, and 1 m is added
  // on top.
  EXPECT_EQ(crowd.radius, 6 * M);  // sqrt(3^2 + 4^2) + 1
  EXPECT_EQ(crowd.centre.z, 3 * M);
  // The bounds stay at the object's own point; they are not widened by the radius of 6 m.
  EXPECT_EQ(crowd.minX, 10 * M);
  EXPECT_EQ(crowd.maxY, 20 * M);
  ClothFlag flag(&p);
  flag.flagLength = 4.0f;
  flag.flagDrop = 6.0f;
  flag.topHeight = 10.0f;
  flag.ComputeBounds();
  // The length of 4 and half the drop, 3, give a radius of 5. The centre lies half the drop below
  // the top: 10 - 3 = 7.
  EXPECT_EQ(flag.radius, 5 * M);
  EXPECT_EQ(flag.centre.z, 7 * M);
  CameraObject camera(&p);
  camera.ComputeBounds();
  EXPECT_EQ(camera.radius, 0);
  EXPECT_EQ(camera.centre.x, 10 * M);
}

TEST(MeshLighting, RecordsWithoutDataAreDropped) {
  // Builds the four bytes of a number with the lowest byte first. The shift is done on an unsigned
  // value, so the sign bit is not smeared.
  auto le = [](int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
  };
  std::string empty = le(1);
  // Four levels, each with three counts of zero: the record claims to have levels but they hold
  // nothing.
  for (int l = 0; l < 4; ++l) empty += le(0) + le(0) + le(0);
  empty += le(std::bit_cast<int32_t>(2.0f));
  std::string full = le(1);
  // Level 2 alone has data: one value (77) in the first list, none in the second, then a count of
  // 2, the extra number 5 and the values 8 and 9. An empty third list has no extra number after
  // its count.
  for (int l = 0; l < 4; ++l) full += l == 2 ? le(1) + le(77) + le(0) + le(2) + le(5) + le(8) + le(9) : le(0) + le(0) + le(0);
  full += le(std::bit_cast<int32_t>(0.5f));
  // The count asks for 1048576 values while one more word follows, so the read has to fail instead
  // of running on.
  std::string huge = le(1) + le(1 << 20) + le(0);
  struct Case {
    const char* name;
    std::string bytes;
    int flags;
    float value;
    bool failed;
  } cases[] = {
      {"empty levels", empty, 0, 2.0f, false},
      {"no levels", le(0) + le(std::bit_cast<int32_t>(1.5f)), 0, 1.5f, false},
      {"data", full, 3, 0.5f, false},
      {"count beyond the file", huge, 0, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string block = std::string("LGHTST\0\xf7", 8) + c.bytes;
    BinaryFile m;
    int extra, version;
    OpenBinaryMemory(&m, block.data(), block.size(), &extra, &version);
    WorldReader r(&m);
    SchemeLighting l;
    l.Read(&r);
    EXPECT_EQ(r.Failed(), c.failed);
    // After a failed read the contents are not looked at; the flags and value in that row of the
    // table are placeholders.
    if (c.failed) continue;
    EXPECT_EQ(l.flags, c.flags);
    EXPECT_FLOAT_EQ(l.value, c.value);
    // Levels exist exactly when the flags are not zero. The "empty levels" record starts with 1
    // like the "data" one, yet ends with flags 0 and no levels.
    EXPECT_EQ(l.levels != nullptr, c.flags != 0);
    if (l.levels) {
      EXPECT_EQ(l.levels[2].a.count, 1);
      EXPECT_EQ(l.levels[2].a.values[0], 77u);
      EXPECT_EQ(l.levels[2].cExtra, 5);
      EXPECT_EQ(l.levels[2].c.values[1], 9u);
    }
  }
}
