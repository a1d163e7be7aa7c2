/*
 * Checks how a car is found by name and how its definition is read, refused or completed with
 * fallbacks. The direct reads share one path: GetCarData hands out a built-in block,
 * OpenBinaryMemory sets a BinaryFile over the bytes and yields the version, and ReadDefinition
 * takes both and fills the Car. Damage is tested by patching or cutting a copy of such a block.
 * The load tests also count entries in the global Messages, which must be cleared before a load
 * whose messages matter.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "car_test_support.h"
#include "vehicle/car_frame.h"

namespace {

TEST(CarModels, FindCarCodeIgnoresCaseAndRefusesEmptyOrUnknownNames) {
  const struct {
    const char* name;
    int expected;
  } cases[] = {{"ARC", 0}, {"arc", 0}, {"hAlO", 7}, {"Crest", 2}, {"", -1}, {"AR", -1}, {"ARCS", -1}, {nullptr, -1}};
  // AR and ARCS miss although ARC exists, so a code has to match over its whole length.
  for (const auto& c : cases) EXPECT_EQ(FindCarCode(c.name), c.expected) << (c.name ? c.name : "null");
}

TEST(CarModels, GetCarDataGivesABlockPerModelAndNothingOutsideThem) {
  for (int model : {-1, 8, 100}) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
    uint32_t size = 99;
    GetCarData(model, &data, &size);
    EXPECT_EQ(data, nullptr) << model;
    EXPECT_EQ(size, 0u) << model;
  }
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    GetCarData(model, &data, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(size, 8u);
    EXPECT_EQ(data[7], 247) << "version byte of model " << model;
  }
}

TEST(CarModels, DefinitionNamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(FindCarDefinition("data\\veh\\ARC.veh"), 0);
  EXPECT_EQ(FindCarDefinition("DATA\\VEH\\halo.VEH"), 7);
  EXPECT_EQ(FindCarDefinition("data\\veh\\NONE.veh"), -1);
  EXPECT_EQ(FindCarDefinition("ARC"), -1);
}

using CarLoad = CarTest;

TEST_F(CarLoad, ShortCodesBecomeXXAndUnknownDefinitionsAreRefused) {
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {{"A", "XX"}, {"", "XX"}, {nullptr, "XX"}, {"ZQ", "ZQ"}, {"ABCD", "AB"}};
  for (const auto& c : cases) {
    Car car;
    ASSERT_EQ(LoadModel(&car, 0, 0, nullptr, 0, nullptr, c.code), 1);
    EXPECT_STREQ(car.carCode, c.expected) << (c.code ? c.code : "null");
  }
  Car car;
  EXPECT_EQ(car.Load("data\\veh\\NONE.veh", "AB", 0, -1, 0, nullptr, 0, nullptr, "", 0, 0, ""), 0);
  EXPECT_EQ(car.body, nullptr);
  EXPECT_EQ(car.wheelCount, 0);
}

TEST_F(CarLoad, CallersSetupIsUsedSilentlyAndAnIndexOutOfRangeFallsBackToSetupZero) {
  Car reference;
  ASSERT_EQ(LoadModel(&reference, 0), 1);
  CarSetup own = reference.setups[1].setup;
  ClearMessages();

  Car withOwn;
  // With index -1 the caller's setup is taken and the index stays -1, so setupIndex may be used on
  // setups only when it is not negative.
  ASSERT_EQ(LoadModel(&withOwn, 0, -1, &own), 1);
  EXPECT_EQ(withOwn.hasSetup, 1);
  EXPECT_EQ(std::memcmp(&withOwn.setup, &own, sizeof own), 0) << "the car drives a copy of the caller's setup";
  EXPECT_EQ(withOwn.setupIndex, -1);
  EXPECT_EQ(Messages.count, 0);

  ClearMessages();
  Car outOfRange;
  ASSERT_EQ(LoadModel(&outOfRange, 0, reference.setupCount), 1);
  EXPECT_EQ(outOfRange.setupIndex, 0);
  EXPECT_EQ(std::memcmp(&outOfRange.setup, &outOfRange.setups[0].setup, sizeof(CarSetup)), 0);
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "Using default settings");

  ClearMessages();
  Car second;
  ASSERT_EQ(LoadModel(&second, 0, 1), 1);
  EXPECT_EQ(std::memcmp(&second.setup, &second.setups[1].setup, sizeof(CarSetup)), 0);
  EXPECT_EQ(Messages.count, 0);
}

TEST_F(CarLoad, ColourChoiceFallsBackToSetZeroWithAMessage) {
  // Unlike a caller's setup, which is copied, the colours are kept by pointer, so mine has to
  // outlive the car that uses it; here it is declared first and therefore destroyed last.
  ColourConfig mine{};
  std::memcpy(mine.name, "mine", 4);
  Car own;
  ASSERT_EQ(LoadModel(&own, 0, 0, nullptr, -1, &mine), 1);
  EXPECT_EQ(own.colours, &mine);
  EXPECT_EQ(Messages.count, 0);

  // -1 is left out because it goes with colours of the caller's own. The 3 tests the range only as
  // long as model 0 has no fourth colour set.
  for (int index : {3, 40, -2}) {
    ClearMessages();
    Car car;
    ASSERT_EQ(LoadModel(&car, 0, 0, nullptr, index), 1);
    EXPECT_EQ(car.colourIndex, 0);
    EXPECT_EQ(car.colours, &car.colourSets[0]);
    ASSERT_EQ(Messages.count, 1) << index;
    EXPECT_STREQ(Messages.visible[0].text, "Using default colour config");
  }
}

// Where item 13 (the driver position) starts in a definition: the reader
// stops right before item 12 when only the definition is wanted.
size_t DriverPositionOffset(const uint8_t* data, uint32_t size) {
  Car car;
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryMemory(&f, data, size, &extra, &version);
  car.ReadDefinition(&f, version, 0, -1, 0, nullptr, 0, nullptr, "", 1);
  // The cursor stands where item 12 begins, and the 12 bytes added step over that item: a read
  // that stops at byte 500 gives 512. If the stopping point or the item's length changes, patches
  // made here land on other data.
  return static_cast<size_t>(f.cursor - data) + 12;
}

TEST_F(CarLoad, ADriverNearTheCentreLineClearsTheSideSwap) {
  const uint8_t* data;
  uint32_t size;
  GetCarData(0, &data, &size);
  std::vector<uint8_t> block(data, data + size);
  const size_t at = DriverPositionOffset(block.data(), size);
  for (float x : {0.1f, -0.1f, -0.38f}) {
    // Only x is overwritten; memcpy is used because the offset need not be aligned for a float.
    std::memcpy(&block[at], &x, 4);
    Car car;
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryMemory(&f, block.data(), block.size(), &extra, &version);
    // The 1 after the version asks for the side swap. It survives only from 0.2 off the centre
    // line: x = -0.38 keeps it, 0.1 and -0.1 clear it, and x itself is stored unchanged.
    car.ReadDefinition(&f, version, 1, -1, 0, nullptr, 0, nullptr, "", 0);
    EXPECT_EQ(car.driverPosition.x, x);
    EXPECT_EQ(car.sideSwap, std::fabs(x) >= 0.2f ? 1 : 0) << x;
  }
}

TEST_F(CarLoad, DefinitionOnlyReadsTheSetupsAndColoursOfEveryModel) {
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    const uint8_t* data;
    uint32_t size;
    GetCarData(model, &data, &size);
    Car car;
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryMemory(&f, data, size, &extra, &version);
    car.ReadDefinition(&f, version, 0, -1, 0, nullptr, 0, nullptr, "", 1);
    EXPECT_GE(car.setupCount, 1) << model;
    EXPECT_GE(car.colourCount, 1) << model;
    EXPECT_EQ(car.body, nullptr) << "stops before the body";
    EXPECT_GE(car.carClass, 0);
    EXPECT_LT(car.carClass, CAR_CLASS_COUNT);
  }
}

// Reads the block into the car; returns ReadDefinition's result.
int ReadBlock(Car* car, const std::vector<uint8_t>& block, int definitionOnly) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryMemory(&f, block.data(), block.size(), &extra, &version);
  return car->ReadDefinition(&f, version, 0, -1, 0, nullptr, 0, nullptr, "", definitionOnly);
}

// A copy of the built-in definition block of the model.
std::vector<uint8_t> ModelBlock(int model) {
  const uint8_t* data;
  uint32_t size;
  GetCarData(model, &data, &size);
  return std::vector<uint8_t>(data, data + size);
}

// A refused definition leaves nothing of its read behind in the car.
void ExpectUnloaded(const Car& car, const std::string& what) {
  EXPECT_EQ(car.setups, nullptr) << what;
  EXPECT_EQ(car.setupCount, 0) << what;
  EXPECT_EQ(car.colourSets, nullptr) << what;
  EXPECT_EQ(car.colourCount, 0) << what;
  EXPECT_EQ(car.body, nullptr) << what;
  EXPECT_EQ(car.wheels, nullptr) << what;
  EXPECT_EQ(car.wheelCount, 0) << what;
  EXPECT_EQ(car.frameNodes, nullptr) << what;
}

// Counts that the rest of the data cannot hold are refused before anything
// is allocated for them (a colour-set count of the data once asked for
// about 40 GB).
TEST_F(CarLoad, CountsBeyondTheDataRefuseTheDefinition) {
  const std::vector<uint8_t> block = ModelBlock(0);
  const uint32_t size = static_cast<uint32_t>(block.size());
  // This short read supplies colourCount, needed to walk back from the stop behind the colour
  // sets: past the sets themselves, then past the 4 bytes of their count.
  Car head;
  ASSERT_EQ(ReadBlock(&head, block, 1), 1);
  // The head ends with the colour count and the colour sets.
  const size_t colourCountAt = DriverPositionOffset(block.data(), size) - 12 - 4 -
                               static_cast<size_t>(head.colourCount) * (COLOUR_CONFIG_NAME_SIZE + 32);
  constexpr size_t kViewCountAt = 8 + 4 + 4;
  // 0x3FFFFFFF sets of 48 bytes come to -48 in 32-bit arithmetic, which would look like a size
  // that fits, so the size check has to hold beyond 32 bits. The last case is the tightest: with
  // 4800 bytes from the count on, it asks for 101 sets, or 4848 bytes.
  const struct {
    const char* what;
    size_t at;
    int32_t count;
  } cases[] = {
      {"view points", kViewCountAt, 0x7FFFFFFF},
      {"colour sets", colourCountAt, 0x3FFFFFFF},
      {"colour sets one past the data", colourCountAt, static_cast<int32_t>((size - colourCountAt) / 48 + 1)},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bad = block;
    std::memcpy(&bad[c.at], &c.count, 4);
    for (int definitionOnly : {1, 0}) {
      Car car;
      EXPECT_EQ(ReadBlock(&car, bad, definitionOnly), 0) << c.what;
      ExpectUnloaded(car, c.what);
    }
  }
}

TEST_F(CarLoad, ACutDefinitionIsRefusedWhole) {
  const uint8_t* data;
  uint32_t size;
  GetCarData(0, &data, &size);
  // The cuts fall at different depths, so a read can fail with parts of the car already loaded;
  // size - 1 shows that even the last byte is needed.
  for (uint32_t cut : {size / 8, size / 2, size - size / 8, size - 1}) {
    const std::vector<uint8_t> block(data, data + cut);
    Car car;
    EXPECT_EQ(ReadBlock(&car, block, 0), 0) << cut;
    ExpectUnloaded(car, std::to_string(cut));
  }
  Car whole;
  EXPECT_EQ(ReadBlock(&whole, std::vector<uint8_t>(data, data + size), 0), 1);
  EXPECT_NE(whole.body, nullptr);
}

// A frame node whose mirror image or sums would not fit the car's fixed
// point (a node at -2147483648 once overflowed the mass model's mirror) is
// refused with the whole definition; a node at the limit still reads.
TEST_F(CarLoad, AFrameNodeBeyondReachRefusesTheDefinition) {
  const std::vector<uint8_t> block = ModelBlock(0);
  Car reference;
  ASSERT_EQ(ReadBlock(&reference, block, 0), 1);
  ASSERT_GT(reference.frameNodeCount, 0);
  const FrameNode& first = reference.frameNodes[0];
  const int32_t xyz[3] = {first.x, first.y, first.z};
  uint8_t pattern[12];
  std::memcpy(pattern, xyz, sizeof pattern);
  // The node is found by its value, the 12 bytes of x, y and z as the reference car read them.
  // This works while they are stored as three plain 32-bit integers in a row and the same bytes do
  // not occur earlier in the block.
  const auto found = std::search(block.begin(), block.end(), pattern, pattern + sizeof pattern);
  ASSERT_NE(found, block.end());
  const size_t nodeAt = static_cast<size_t>(found - block.begin());

  // INT32_MIN has no positive counterpart in 32 bits, so negating it for a mirror image overflows.
  // The limit itself is allowed on both sides; one step beyond is refused.
  const struct {
    int axis;
    int32_t value;
    int read;
  } cases[] = {
      {0, INT32_MIN, 0},
      {0, FRAME_NODE_LIMIT + 1, 0},
      {1, -FRAME_NODE_LIMIT - 1, 0},
      {2, INT32_MAX, 0},
      {0, -FRAME_NODE_LIMIT, 1},
      {2, FRAME_NODE_LIMIT, 1},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> changed = block;
    std::memcpy(&changed[nodeAt + 4 * static_cast<size_t>(c.axis)], &c.value, 4);
    const std::string what = "axis " + std::to_string(c.axis) + " at " + std::to_string(c.value);
    Car car;
    ASSERT_EQ(ReadBlock(&car, changed, 0), c.read) << what;
    if (c.read) {
      const FrameNode& node = car.frameNodes[0];
      EXPECT_EQ(c.axis == 0 ? node.x : c.axis == 1 ? node.y : node.z, c.value) << what;
    } else {
      ExpectUnloaded(car, what);
    }
  }
}

TEST(CarFrame, MemberDensitiesAreClampedWhenRead) {
  const struct {
    float density;
    float expected;
  } cases[] = {{0.3f, 0.5f}, {55.0f, 40.0f}, {12.0f, 12.0f}, {NAN, 0.5f}, {-4.0f, 0.5f}};
  // Densities are held between 0.5 and 40. NAN has to become 0.5 although it compares false with
  // both bounds, so a plain pair of less-than tests would let it through.
  for (const auto& c : cases) {
    uint8_t bytes[12] = {1, 0, 0xFF, 0xFF};  // nodes 1 and -1
    std::memcpy(bytes + 4, &c.density, 4);
    bytes[8] = 1;  // flags 1
    BinaryFile f;
    f.mode = BF_MEMORY;
    f.cursor = bytes;
    f.end = bytes + sizeof bytes;
    FrameMember m;
    m.Read(&f, 247);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.b, -1);
    EXPECT_EQ(m.density, c.expected) << c.density;
    EXPECT_EQ(m.flags, 1);
  }
  // Before version 235 the flags are not stored.
  uint8_t old[12] = {2, 0, 3, 0, 0, 0, 0x40, 0x41, 9, 9, 9, 9};
  BinaryFile f;
  f.mode = BF_MEMORY;
  f.cursor = old;
  f.end = old + sizeof old;
  FrameMember m;
  // The density bytes 00 00 40 41 are 12.0 in little-endian order. The nines behind them would
  // show up as flags if they were read, and the cursor must stop after 2 + 2 + 4 = 8 bytes.
  m.Read(&f, 234);
  EXPECT_EQ(m.density, 12.0f);
  EXPECT_EQ(m.flags, 0);
  EXPECT_EQ(f.cursor, old + 8);
}

}  // namespace
