/*
 * Checks how 3D objects are read, written and mirrored, and how the reader turns bad input away.
 * Fixture records are turned into bytes for a chosen file version, read from memory or from a
 * temporary file, and the resulting object is compared with what that version should give. Quad is
 * the small sound record that tests alter in a few places, while MakeRich fills an object directly
 * for the save and mirror tests. ExpectSame walks two object trees side by side. One test swaps
 * the global failure sink of the binary file reader and has to put it back.
 */
#include "gfx/object3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "gfx/object3d_write.h"
#include "object3d_fixtures.h"
#include "support/temp_folder.h"

using namespace fixtures;

namespace {

// A small object of two triangles over four points, one surface, one
// mapping and one slot.
Record Quad() {
  Record r;
  // Four points make corner indices 0 to 3 valid, and one surface, one mapping and one mapping
  // slot leave only index 0 for each of those. The tests of refused records step just past these
  // limits, so a change here moves their edges too.
  r.points = {{0, 1 * M, 0, 0}, {0, 2 * M, 0, 0}, {0, 2 * M, 1 * M, 0}, {0, 1 * M, 1 * M, 0}};
  r.triangles = {{0, 0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 0, 2, 3}};
  r.mappingSlots = {{0, 0}};
  r.textures = {"paint"};
  r.surfaces = {{"body", "paint", 0, 0, 0, 64, 64, 0, 0}};
  r.mappings = {{"map", 2, -M, M, 0, M, 0, 0}};
  return r;
}

// A rich object: a named colour table of two rows, twinned points and
// triangles, two levels, a mirrored child with a grandchild that uses a
// parent point.
void MakeRich(Object3D* o) {
  MakeCube(o, 1);
  SetName(o->name, 16, "rich");
  o->type = -7;
  o->lodCount = 2;
  o->lodDistance[0] = 40 * M;
  o->lodDistance[1] = 90 * M;
  o->angleX = 100;
  o->angleY = -200;
  o->angleZ = 300;
  o->angleW = 4;
  o->centre = {M / 2, -M, 3 * M};
  o->points[1].flags = POINT_HAS_TWIN;
  o->points[2].flags = POINT_ON_MIRROR;
  // The reader sets x to 0 for a point flagged as on the mirror plane, so any other x here would
  // make the saved and loaded objects differ.
  o->points[2].position.x = 0;
  o->points[3].part = 5;
  o->points[3].extra[0] = 9;
  o->triangles[4].flags = TRI_HAS_TWIN;
  // Level 1 is the second of the two levels set above.
  o->triangles[5].level = 1;
  // Or-ing adds the twin bit and leaves the point index already stored in this corner as it was.
  o->triangles[5].corners[2] |= CORNER_TWIN;
  o->colours.Allocate(2, 2);
  SetName(o->colours.entries[0].name, 12, "M1");
  // Two rows of two slots give four entries, so index 3 is the last one in the table.
  SetColour(&o->colours.entries[3].colour, 1, 2, 3);
  o->mappings.items[0].kind = 5;
  o->mappings.items[0].extra[1] = 7;
  o->mappingSlots[0].value = 33;
  o->surfaces.items[0].skyFlag = 1;
  o->surfaces.items[0].orientation = 6;
  o->textures.items[0].flags[0] = 1;

  o->childCount = 1;
  o->children = new Object3D[1];
  Object3D* c = &o->children[0];
  Shape(c, 1, 1, 1, 1);
  SetName(c->name, 16, "child");
  c->flags = OBJ_MIRRORED_CHILD;
  c->shareLod = 1;
  c->centre = {M, 0, 0};
  SetPoint(c, 0, 2 * M, 0, 0, POINT_HAS_TWIN);
  // Corner 0 is the child's own point 0. The other two index the parent's points 1 and 2, and the
  // last also carries the twin bit, so that the mirror test sees parent corners both with and
  // without it.
  SetTri(c, 0, 0, 1 | CORNER_PARENT, 2 | CORNER_PARENT | CORNER_TWIN);
  c->childCount = 1;
  c->children = new Object3D[1];
  Shape(&c->children[0], 0, 0, 1, 1);
  SetName(c->children[0].name, 16, "grandchild");
}

// memcmp that accepts empty arrays (null pointers).
bool SameBytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

// Field by field comparison of two objects and their children.
void ExpectSame(const Object3D& a, const Object3D& b, const std::string& where) {
  // The trace grows by "/child" at each depth, so a mismatch in the grandchild is reported under
  // "round trip/child/child".
  SCOPED_TRACE(where);
  EXPECT_TRUE(SameBytes(a.name, b.name, 16));
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.lodCount, b.lodCount);
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.shareLod, b.shareLod);
  // Only the distances in use are compared; entries past lodCount may differ.
  for (int i = 0; i < a.lodCount; ++i) EXPECT_EQ(a.lodDistance[i], b.lodDistance[i]);
  EXPECT_EQ(a.angleX, b.angleX);
  EXPECT_EQ(a.angleY, b.angleY);
  EXPECT_EQ(a.angleZ, b.angleZ);
  EXPECT_EQ(a.angleW, b.angleW);
  EXPECT_EQ(a.centre.x, b.centre.x);
  EXPECT_EQ(a.centre.y, b.centre.y);
  EXPECT_EQ(a.centre.z, b.centre.z);
  // The counts are asserted before the arrays they size, since a mismatch would make the
  // comparisons below run past the shorter array. An ASSERT leaves only the current call, so the
  // caller and any outer level of the recursion still carry on.
  ASSERT_EQ(a.colours.rows, b.colours.rows);
  ASSERT_EQ(a.colours.slots, b.colours.slots);
  // A table entry takes 16 bytes, so the 2 by 2 table of the rich object compares 64 bytes.
  EXPECT_TRUE(SameBytes(a.colours.entries, b.colours.entries, 16 * a.colours.rows * a.colours.slots));
  ASSERT_EQ(a.pointCount, b.pointCount);
  for (int i = 0; i < a.pointCount; ++i) {
    EXPECT_EQ(a.points[i].flags, b.points[i].flags);
    EXPECT_EQ(a.points[i].part, b.points[i].part);
    EXPECT_EQ(a.points[i].extra[0], b.points[i].extra[0]);
    EXPECT_EQ(a.points[i].position.x, b.points[i].position.x);
    EXPECT_EQ(a.points[i].position.y, b.points[i].position.y);
    EXPECT_EQ(a.points[i].position.z, b.points[i].position.z);
  }
  ASSERT_EQ(a.triangleCount, b.triangleCount);
  EXPECT_TRUE(SameBytes(a.triangles, b.triangles, sizeof(ObjectTriangle) * a.triangleCount));
  ASSERT_EQ(a.mappingSlotCount, b.mappingSlotCount);
  EXPECT_TRUE(SameBytes(a.mappingSlots, b.mappingSlots, sizeof(MappingSlot) * a.mappingSlotCount));
  ASSERT_EQ(a.textures.count, b.textures.count);
  EXPECT_TRUE(SameBytes(a.textures.items, b.textures.items, sizeof(TextureEntry) * a.textures.count));
  ASSERT_EQ(a.surfaces.count, b.surfaces.count);
  // Surfaces are compared only up to the material member, so whatever they hold from there on may
  // differ between a saved and a loaded object.
  for (int i = 0; i < a.surfaces.count; ++i)
    EXPECT_EQ(std::memcmp(&a.surfaces.items[i], &b.surfaces.items[i], offsetof(SurfaceEntry, material)), 0);
  ASSERT_EQ(a.mappings.count, b.mappings.count);
  EXPECT_TRUE(SameBytes(a.mappings.items, b.mappings.items, sizeof(TextureMapping) * a.mappings.count));
  ASSERT_EQ(a.childCount, b.childCount);
  for (int i = 0; i < a.childCount; ++i) ExpectSame(a.children[i], b.children[i], where + "/child");
}

}  // namespace

// Writes the rich object, reads it back and compares the whole tree, so a field that the writer
// and the reader treat differently shows up under its path. Save and load both return 1 on
// success.
TEST(Object3DFile, SavedObjectLoadsBackUnchanged) {
  TempFolder folder;
  Object3D saved;
  MakeRich(&saved);
  ASSERT_EQ(SaveObject3D(&saved, nullptr, "rich.kve"), 1);
  Object3D loaded;
  ASSERT_EQ(LoadObject3D(&loaded, nullptr, "rich.kve", 0), 1);
  ExpectSame(saved, loaded, "round trip");
  EXPECT_EQ(std::string(loaded.children[0].children[0].name), "grandchild");  // depth first

  // Standalone: the top object loses its mirrored-child flag and its share
  // flag; the child keeps both.
  Object3D standalone;
  ASSERT_EQ(LoadObject3D(&standalone, nullptr, "rich.kve", 1), 1);
  EXPECT_EQ(standalone.flags & OBJ_MIRRORED_CHILD, 0);
  EXPECT_EQ(standalone.children[0].flags, OBJ_MIRRORED_CHILD);
  EXPECT_EQ(standalone.children[0].shareLod, 1);
}

// Each object starts as a filled cube, so the zero count and null pointer afterwards show that a
// failed load clears what was there before, and does not merely leave a new object empty.
TEST(Object3DFile, OpenFailuresLeaveTheObjectZeroed) {
  TempFolder folder;
  folder.WriteFile("wrong.kve", "KVXOBJ\0\xF7" + std::string(40, '\0'));
  // The explicit length 8 keeps the embedded zero and the byte after it. That byte is 0xF8, or
  // 248, one more than 247, the highest version these tests read.
  folder.WriteFile("later.kve", std::string("KVEOBJ\0\xF8", 8) + std::string(40, '\0'));
  for (const char* path : {"missing.kve", "wrong.kve", "later.kve"}) {
    Object3D o;
    MakeCube(&o);
    EXPECT_EQ(LoadObject3D(&o, nullptr, path, 1), 0) << path;
    EXPECT_EQ(o.pointCount, 0) << path;
    EXPECT_EQ(o.points, nullptr) << path;
  }
}

// Reads the record of every version branch and checks what that branch
// decides.
TEST(Object3DFile, EveryVersionBranchReadsItsLayout) {
  // Several versions sit on or next to a boundary tested below: 4 comes just before the type is
  // kept, 12 and 13 enclose the change of length unit, and 35, 47 and 97 are the first versions to
  // keep the entry name, the object name and the share flag.
  for (int v : {0, 1, 2, 3, 4, 12, 13, 16, 35, 47, 58, 80, 97, 150, 159, 177, 184, 185, 224, 230, 231, 232, 241, 242, 247}) {
    SCOPED_TRACE(v);
    Record r = Quad();
    r.name = "quad";
    r.centre[0] = 3;
    r.shareLod = 1;
    std::string body = RecordBytes(r, v) + "TAIL";
    Object3D o;
    BinaryFile f;
    f.mode = BF_MEMORY;
    // The reader walks through the bytes of body itself, so body has to stay alive and unchanged
    // until the last look at the cursor.
    f.cursor = reinterpret_cast<const uint8_t*>(body.data());
    f.end = f.cursor + body.size();
    ASSERT_EQ(ReadObject3D(&o, &f, v, 0, 0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.cursor), 4), "TAIL");  // consumed exactly
    EXPECT_EQ(std::string(o.name), v >= 47 ? "quad" : "");
    EXPECT_EQ(o.type, v >= 5 ? 3 : 1);
    EXPECT_EQ(o.shareLod, v >= 97 ? 1 : 0);
    // Below version 13 a stored length counts sixteen times as much: the 3 becomes 48, and the 2 *
    // M of the point below becomes 32 * M. Version 0 is an exception for the centre, which ends up
    // 0.
    EXPECT_EQ(o.centre.x, v == 0 ? 0 : (v < 13 ? 48 : 3));
    EXPECT_EQ(o.points[1].position.x, v < 13 ? 32 * M : 2 * M);
    EXPECT_EQ(o.lodCount, 1);
    EXPECT_EQ(o.lodDistance[0], v <= 80 ? 30 * M : 50 * M);
    EXPECT_EQ(o.mappingSlotCount, 1);
    EXPECT_EQ(o.colours.rows, 1);
    EXPECT_EQ(o.colours.entries[0].colour.r, 200);
    EXPECT_EQ(std::string(o.colours.entries[0].name), v >= 35 ? "M1" : "");
    ASSERT_EQ(o.textures.count, 1);
    // The surface's texture name "paint" has to resolve to index 0 of the one-entry texture list,
    // whichever way the version stores it.
    EXPECT_EQ(o.surfaces.items[0].texture, 0);
    EXPECT_EQ(o.surfaces.items[0].scaleU, 64);
    EXPECT_EQ(o.mappings.items[0].kind, 2);
    EXPECT_EQ(o.flags & OBJ_MAPPING_BY_COLOUR, 0);  // a named texture: mapped per triangle
  }
}

// Up to version 80 the stored distance, here 5 * M, is dropped and four defaults are filled in
// although the object has a single level. The last argument picks the set: 1 gives 2400 * M four
// times, 0 gives the rising series. From version 81 the stored value stays and the unused entries
// are 0.
TEST(Object3DFile, OldLevelDistancesAreReplacedByDefaults) {
  Record r = Quad();
  r.lodCount = 1;
  r.distances = {5 * M};
  Object3D far;
  ASSERT_EQ(ReadFromBytes(&far, RecordBytes(r, 80), 80, 1, 1), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(far.lodDistance[i], 2400 * M) << i;
  Object3D near;
  ASSERT_EQ(ReadFromBytes(&near, RecordBytes(r, 80), 80, 1, 0), 1);
  const int32_t expected[4] = {30 * M, 100 * M, 400 * M, 1200 * M};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(near.lodDistance[i], expected[i]) << i;
  Object3D newer;
  ASSERT_EQ(ReadFromBytes(&newer, RecordBytes(r, 81), 81, 1, 1), 1);
  EXPECT_EQ(newer.lodDistance[0], 5 * M);
  EXPECT_EQ(newer.lodDistance[1], 0);
}

TEST(Object3DFile, OldTrianglesGetOneMappingSlotPerDistinctByte) {
  Record r = Quad();
  // The last triangle below uses corner index 4, which Quad's four points do not have; without
  // this fifth point the record would be refused.
  r.points.push_back({0, 0, 0, 0});
  // The fourth value of each triangle is the old mapping byte. Slots are numbered in order of
  // first appearance: 7 gets slot 0, 3 gets slot 1, the second 7 reuses slot 0 and 9 gets slot 2.
  r.triangles = {{0, 0, 0, 7, 0, 1, 2}, {0, 0, 0, 3, 0, 2, 3}, {0, 0, 0, 7, 1, 2, 3}, {0, 0, 0, 9, 0, 1, 4}};
  Object3D o;
  ASSERT_EQ(ReadFromBytes(&o, RecordBytes(r, 150), 150, 1, 0), 1);
  ASSERT_EQ(o.mappingSlotCount, 3);
  const int expected[4] = {0, 1, 0, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(o.triangles[i].mappingSlot, expected[i]) << i;
  for (int j = 0; j < 3; ++j) EXPECT_EQ(o.mappingSlots[j].mapping, 0);

  // Version 159 to 176 slots are read and dropped; a count of 0 makes one.
  Record newer = Quad();
  newer.mappingSlots = {{4, 0}, {5, 0}};
  newer.triangles[1].mappingSlot = 1;
  Object3D o2;
  // At version 170 the number of slots survives but their values do not, so the 5 reads as 0. At
  // version 177 the same record keeps it.
  ASSERT_EQ(ReadFromBytes(&o2, RecordBytes(newer, 170), 170, 1, 0), 1);
  ASSERT_EQ(o2.mappingSlotCount, 2);
  EXPECT_EQ(o2.mappingSlots[1].value, 0);
  Object3D o3;
  ASSERT_EQ(ReadFromBytes(&o3, RecordBytes(newer, 177), 177, 1, 0), 1);
  EXPECT_EQ(o3.mappingSlots[1].value, 5);
  newer.mappingSlots.clear();
  // Only one slot is made for the empty list, so triangle 1 must go back to slot 0; an index of 1
  // would be refused.
  newer.triangles[1].mappingSlot = 0;
  Object3D o4;
  ASSERT_EQ(ReadFromBytes(&o4, RecordBytes(newer, 200), 200, 1, 0), 1);
  EXPECT_EQ(o4.mappingSlotCount, 1);
}

// At version 230 the flag is flipped when no texture has a name, and an empty list counts as that
// too. A single named texture, "rock", is enough to leave the flag alone, and so is version 232.
TEST(Object3DFile, OldObjectsWithoutTextureNamesAreMappedPerColour) {
  struct Case {
    int version;
    std::vector<std::string> textures;
    int startFlags;
    int expectedFlags;
  };
  const Case cases[] = {
      {230, {"", ""}, 0, OBJ_MAPPING_BY_COLOUR},
      {230, {}, OBJ_MAPPING_BY_COLOUR, 0},  // toggled, not set
      {230, {"", "rock"}, 0, 0},
      {232, {"", ""}, 0, 0},
  };
  for (const Case& c : cases) {
    Record r = Quad();
    r.flags = c.startFlags;
    r.textures = c.textures;
    // Surfaces of older versions carry texture names of their own, which can enter the texture
    // list, so Quad's "paint" has to go for the object to count as unnamed.
    r.surfaces[0].textureName = "";
    r.entries = {{1, 2, 3, 0, "M1"}};
    Object3D o;
    ASSERT_EQ(ReadFromBytes(&o, RecordBytes(r, c.version), c.version, 1, 0), 1) << c.version;
    EXPECT_EQ(o.flags & OBJ_MAPPING_BY_COLOUR, c.expectedFlags) << c.version << " " << c.textures.size();
  }
}

TEST(Object3DFile, PointsOnTheMirrorPlaneHaveNoX) {
  Record r = Quad();
  // Both flags are set at once, so the x of 5 * M must be dropped even for a point that also has a
  // twin, while y passes through unchanged.
  r.points[0] = {POINT_ON_MIRROR | POINT_HAS_TWIN, 5 * M, 1, 2};
  Object3D o;
  ASSERT_EQ(ReadFromBytes(&o, RecordBytes(r, 247), 247, 1, 0), 1);
  EXPECT_EQ(o.points[0].position.x, 0);
  EXPECT_EQ(o.points[0].position.y, 1);
  Record old = Quad();
  // Version 12 scales points by 16, so 1, 2 and 3 become 16, 32 and 48.
  old.points[0] = {0, 1, 2, 3};
  Object3D o12;
  ASSERT_EQ(ReadFromBytes(&o12, RecordBytes(old, 12), 12, 1, 0), 1);
  EXPECT_EQ(o12.points[0].position.x, 16);
  EXPECT_EQ(o12.points[0].position.y, 32);
  EXPECT_EQ(o12.points[0].position.z, 48);
}

// Names found on the surfaces are collected into a texture list that stops at eight. "paint" takes
// index 0 and "a" to "g" take 1 to 7. Lookup ignores case, so the final "A" finds "a" at index 1
// instead of adding a name.
TEST(Object3DFile, OldSurfaceTextureNamesFillAListOfEight) {
  Record r = Quad();
  r.textures = {"Paint"};
  r.surfaces.clear();
  const char* names[] = {"paint", "a", "b", "c", "d", "e", "f", "g", "h", "A"};
  for (const char* n : names) r.surfaces.push_back({"s", n, 0, 0, 0, 64, 64, 0, 0});
  r.mappings[0].front = 0;
  r.mappings[0].back = 0;
  Object3D o;
  ASSERT_EQ(ReadFromBytes(&o, RecordBytes(r, 241), 241, 1, 0), 1);
  ASSERT_EQ(o.textures.count, 8);
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 1};  // "h" is the ninth name: the last index
  for (int i = 0; i < 10; ++i) EXPECT_EQ(o.surfaces.items[i].texture, expected[i]) << i;
  // The name that found no room must not overwrite the last entry, which is still "g".
  EXPECT_EQ(std::string(o.textures.items[7].name), "g");
}

TEST(Object3DFile, OldSurfaceValuesComeFromWideFields) {
  Record r = Quad();
  r.surfaces[0] = {"s", "paint", 0, 3, 1, 0x140, 32, 16, 8, 1};
  Object3D o;
  ASSERT_EQ(ReadFromBytes(&o, RecordBytes(r, 223), 223, 1, 0), 1);
  const SurfaceEntry& s = o.surfaces.items[0];
  EXPECT_EQ(s.orientation, 3);
  // 0x140 is 320; keeping the low byte leaves 0x40, or 64.
  EXPECT_EQ(s.scaleU, 0x40);  // low byte kept
  EXPECT_EQ(s.scaleV, 32);
  EXPECT_EQ(s.offsetU, 16);
  EXPECT_EQ(s.offsetV, 8);
  // The record sets both flags to 1, yet at version 223 neither reaches the object.
  EXPECT_EQ(s.skyFlag, 0);
  EXPECT_EQ(s.surfaceFlags, 0);
}

// Each case damages a fresh sound record, so the refusal comes from that damage. A refusal must
// also leave nothing half read behind: no points, no children and no levels.
TEST(Object3DFile, DamagedRecordsAreRefusedWhole) {
  struct Case {
    const char* what;
    void (*damage)(Record*);
  };
  // The limits are tried just past their edge where that is possible: level counts of 0 and 5
  // enclose the valid 1 to 4, and a coordinate exceeds 8192 * M by one. INT32_MIN has its own case
  // because its absolute value does not fit in 32 bits, which would defeat a range check that
  // negates first.
  const Case cases[] = {
      {"no levels", [](Record* r) { r->lodCount = 0; }},
      {"five levels", [](Record* r) { r->lodCount = 5; r->distances = {1, 2, 3, 4, 5}; }},
      {"corner beyond the points", [](Record* r) { r->triangles[1].c2 = 4; }},
      {"parent point of the top object", [](Record* r) { r->triangles[0].c1 = CORNER_PARENT; }},
      {"parent point beyond the parent's", [](Record* r) {
         Record c = Quad();
         // The parent has points 0 to 3, so index 4 is the first one it lacks.
         c.triangles[0].c0 = CORNER_PARENT | 4;
         r->children.push_back(c);
       }},
      {"colour slot beyond the table", [](Record* r) { r->triangles[0].colourSlot = 1; }},
      {"mapping slot beyond the slots", [](Record* r) { r->triangles[0].mappingSlot = 1; }},
      {"mapping beyond the mappings", [](Record* r) { r->mappingSlots[0].second = 1; }},
      {"front surface beyond the surfaces", [](Record* r) { r->mappings[0].front = 1; }},
      {"back surface below -1", [](Record* r) { r->mappings[0].back = -2; }},
      {"mapping kind beyond 6", [](Record* r) { r->mappings[0].kind = 7; }},
      {"point beyond 8192 m", [](Record* r) { r->points[2].y = 8192 * M + 1; }},
      {"point at the end of the range", [](Record* r) { r->points[0].z = INT32_MIN; }},
      {"centre beyond 8192 m", [](Record* r) { r->centre[0] = -8192 * M - 1; }},
      {"orientation beyond 7", [](Record* r) { r->surfaces[0].orientation = 8; }},
      {"colour entry mapping beyond the mappings", [](Record* r) {
         r->flags = OBJ_MAPPING_BY_COLOUR;
         // With the flag set, a colour entry refers to a mapping through a byte behind its name.
         // The explicit length 11 carries the zeros and the final 2 along, and Quad has only one
         // mapping.
         r->entries[0].name = std::string("M1\0\0\0\0\0\0\0\0\x02", 11);
       }},
  };
  for (const Case& c : cases) {
    Record r = Quad();
    c.damage(&r);
    Object3D o;
    EXPECT_EQ(ReadFromBytes(&o, RecordBytes(r, 247), 247, 1, 0), 0) << c.what;
    EXPECT_EQ(o.points, nullptr) << c.what;
    EXPECT_EQ(o.childCount, 0) << c.what;
    EXPECT_EQ(o.lodCount, 0) << c.what;
  }
  // -1 is no surface: a mapping without a back surface is sound.
  Record r = Quad();
  r.mappings[0].back = -1;
  Object3D o;
  EXPECT_EQ(ReadFromBytes(&o, RecordBytes(r, 247), 247, 1, 0), 1);
}

TEST(Object3DFile, ShortFilesAreRefusedAtEveryCut) {
  Record r = Quad();
  r.children.push_back(Quad());
  const std::string whole = RecordBytes(r, 247);
  Object3D complete;
  // The uncut record must load first; otherwise the refusals below could have some cause other
  // than the cut.
  ASSERT_EQ(ReadFromBytes(&complete, whole, 247, 1, 0), 1);
  // A step of 7 shares no factor with field sizes of 2 or 4, so the cuts fall at changing
  // positions inside such fields as well as between them.
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    Object3D o;
    EXPECT_EQ(ReadFromBytes(&o, whole.substr(0, cut), 247, 1, 0), 0) << cut;
    EXPECT_EQ(o.points, nullptr) << cut;
  }
  // From a file: a cut-off file is an open failure with a message.
  TempFolder folder;
  folder.WriteFile("cut.kve", ObjectFile(r, 247).substr(0, 60));
  Object3D o;
  EXPECT_EQ(LoadObject3D(&o, nullptr, "cut.kve", 1), 0);
  EXPECT_EQ(o.pointCount, 0);
  // A huge count of a counted list stops at the end of the data.
  fixtures::Bytes huge;
  Record bare = Quad();
  bare.textures.clear();
  bare.surfaces.clear();
  bare.mappings.clear();
  std::string body = RecordBytes(bare, 247);
  body.resize(body.size() - 12);  // drop the three empty counts
  // The largest positive 32-bit count takes the place of the first dropped one, with just three
  // bytes of data after it.
  huge.S32(0x7FFFFFFF);
  Object3D h;
  EXPECT_EQ(ReadFromBytes(&h, body + huge.data + "abc", 247, 1, 0), 0);
}

// Counts of the file that the rest of the data cannot hold: refused before
// anything is made for them (a table of 32767 x 32767 entries asked for
// over 10 GB and then looped over every entry after the data ended).
TEST(Object3DFile, CountsBeyondTheDataAreRefusedBeforeAnythingIsMade) {
  // Where the 16-bit counts of points, triangles and children start in a
  // version 247 record of one level.
  constexpr size_t kCountsAt = 16 + 2 + 2 + 2 + 2 + 4;
  // Overwrites one 16-bit count, low byte first, and leaves the rest of the record as it was. The
  // values 0, 1 and 2 of which pick points, triangles and children at offsets 28, 30 and 32.
  auto withCount = [](int v, size_t which, int count) {
    std::string b = RecordBytes(Quad(), v);
    b[kCountsAt + 2 * which] = static_cast<char>(count & 0xFF);
    b[kCountsAt + 2 * which + 1] = static_cast<char>(count >> 8);
    return b;
  };
  // Only the stated size of the table changes; the entries stay those of Quad, so the data falls
  // far short of the claim.
  auto withTable = [](int v, int rows, int slots) {
    Record r = Quad();
    r.rows = rows;
    r.slots = slots;
    return RecordBytes(r, v);
  };
  const struct {
    const char* what;
    std::string bytes;
    int version;
  } cases[] = {
      {"colour table of 32767 x 32767", withTable(247, 32767, 32767), 247},
      {"colour table of 2 x 32767", withTable(247, 2, 32767), 247},
      {"old colour table of 65535 x 65535", withTable(184, 65535, 65535), 184},
      {"65535 points", withCount(247, 0, 65535), 247},
      {"65535 triangles", withCount(247, 1, 65535), 247},
      {"65535 children", withCount(247, 2, 65535), 247},
  };
  for (const auto& c : cases) {
    Object3D o;
    EXPECT_EQ(ReadFromBytes(&o, c.bytes, c.version, 1, 0), 0) << c.what;
    EXPECT_EQ(o.colours.entries, nullptr) << c.what;
    EXPECT_EQ(o.points, nullptr) << c.what;
    EXPECT_EQ(o.children, nullptr) << c.what;
  }
  // From a file the refusal carries the reader's message.
  TempFolder folder;
  Record r = Quad();
  r.rows = r.slots = 32767;
  folder.WriteFile("huge.kve", ObjectFile(r, 247));
  std::string told;
  void (*saved)(void*, const char*, const char*) = BinaryFileFailureSink;
  // The sink is a plain function pointer, which only a lambda without captures converts to. The
  // static pointer lets that lambda reach the local string, and it is set anew on each run because
  // that string dies with the test.
  static std::string* sinkText;
  sinkText = &told;
  BinaryFileFailureSink = [](void*, const char* text, const char*) { *sinkText = text; };
  Object3D o;
  int owner = 0;
  EXPECT_EQ(LoadObject3D(&o, &owner, "huge.kve", 1), 0);
  // The old sink goes back before the remaining checks. The load above is tested with EXPECT,
  // which does not return, so this line is reached even when that check fails.
  BinaryFileFailureSink = saved;
  EXPECT_EQ(told, TXT_3a_dmgobjfl);
  EXPECT_EQ(o.colours.entries, nullptr);
}

TEST(Object3DFile, OldFilesInheritSharedLevels) {
  TempFolder folder;
  Record r = Quad();
  r.lodCount = 3;
  r.distances = {10 * M, 20 * M, 30 * M};
  Record child = Quad();
  child.shareLod = 1;
  Record grandchild = Quad();
  grandchild.shareLod = 1;
  child.children.push_back(grandchild);
  Record own = Quad();
  own.distances = {7 * M};
  // The list holds copies, so child must already contain its grandchild at this point.
  r.children = {child, own};
  folder.WriteFile("old.kve", ObjectFile(r, 111));
  folder.WriteFile("new.kve", ObjectFile(r, 112));
  Object3D o;
  ASSERT_EQ(LoadObject3D(&o, nullptr, "old.kve", 1), 1);
  // At version 111 a child that shares levels takes over the parent's three, replacing its own
  // one. The second child does not share and keeps 7 * M.
  EXPECT_EQ(o.children[0].lodCount, 3);
  EXPECT_EQ(o.children[0].lodDistance[2], 30 * M);
  EXPECT_EQ(o.children[0].children[0].lodDistance[1], 20 * M);  // through the sharing child
  EXPECT_EQ(o.children[1].lodCount, 1);
  EXPECT_EQ(o.children[1].lodDistance[0], 7 * M);
  Object3D n;
  ASSERT_EQ(LoadObject3D(&n, nullptr, "new.kve", 1), 1);
  EXPECT_EQ(n.children[0].lodCount, 1);  // newer files leave it to the builders
}

TEST(Object3DMirror, MirroringNegatesXAndReversesWinding) {
  Object3D o;
  MakeRich(&o);
  // The old mappings are released before the fields are overwritten, and count must match the new
  // array because the mirror code and the release at the end go by it.
  ClearCountedArray(&o.mappings);
  o.mappings.count = 3;
  o.mappings.items = new TextureMapping[3]();
  // Three outcomes for the range 10 to 20: the first is negated and swapped to -20 to -10, so the
  // minimum stays below the maximum; the second is negated in place to -10 to -20, which reverses
  // it; the third is untouched.
  const struct {
    const char* name;
    int kind;
    int32_t sMin, sMax, newMin, newMax;
  } maps[] = {{"u_keep", 1, 10, 20, -20, -10}, {"flip", 6, 10, 20, -10, -20}, {"side", 3, 10, 20, 10, 20}};
  for (int i = 0; i < 3; ++i) {
    SetName(o.mappings.items[i].name, 16, maps[i].name);
    o.mappings.items[i].kind = static_cast<uint8_t>(maps[i].kind);
    o.mappings.items[i].sMin = maps[i].sMin;
    o.mappings.items[i].sMax = maps[i].sMax;
  }
  Object3D* child = &o.children[0];
  const uint16_t childCorners[3] = {child->triangles[0].corners[0], child->triangles[0].corners[1],
                                    child->triangles[0].corners[2]};
  MirrorObject3D(child, 1, 1);
  EXPECT_EQ(child->centre.x, -M);
  EXPECT_EQ(child->points[0].position.x, -2 * M);
  EXPECT_EQ(child->triangles[0].corners[0], childCorners[0]);
  // Corners 1 and 2 trade places, which reverses the winding, and each parent corner flips its
  // twin bit. Parent point 2 with the bit moves to corner 1 without it, and parent point 1 moves
  // to corner 2 and gains it.
  EXPECT_EQ(child->triangles[0].corners[1], childCorners[2] ^ CORNER_TWIN);  // parent corners switch sides
  EXPECT_EQ(child->triangles[0].corners[2], childCorners[1] ^ CORNER_TWIN);
  // Mirroring again undoes the first time, so the child is back in its initial state before its
  // parent is mirrored.
  MirrorObject3D(child, 1, 1);
  EXPECT_EQ(child->triangles[0].corners[1], childCorners[1]);

  // MakeRich gives the same values on each call, so a second object serves as the untouched
  // reference.
  Object3D copy;
  MakeRich(&copy);
  MirrorObject3D(&o, 0, 1);
  EXPECT_EQ(o.angleY, 200);
  EXPECT_EQ(o.angleZ, -300);
  EXPECT_EQ(o.angleX, 100);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(o.mappings.items[i].sMin, maps[i].newMin) << maps[i].name;
    EXPECT_EQ(o.mappings.items[i].sMax, maps[i].newMax) << maps[i].name;
  }
  MirrorObject3D(&o, 0, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(o.mappings.items[i].sMin, maps[i].sMin);
  // The mappings of this object were replaced by three others, so both lists are emptied;
  // otherwise the comparison would stop at their counts.
  ClearCountedArray(&o.mappings);
  ClearCountedArray(&copy.mappings);
  ExpectSame(copy, o, "mirrored twice");
}
