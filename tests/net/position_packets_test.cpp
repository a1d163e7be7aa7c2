// Position records and datagrams: the record built from a car and read
// back field by field, the direction packing, the lengths and the step of
// a datagram, the acceptance of records into the slots, the host's relay
// and the guest's reading over real loopback sockets from scripted peers,
// the application of a waiting record, and the sending at the game's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "net/individual_packets.h"
#include "net/net_test_support.h"
#include "net/position_packet.h"
#include "net/position_receive.h"
#include "race/mpr_recording.h"
#include "race/replay_recording.h"
#include "net/position_send.h"
#include "race/frame_stream.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/votes.h"
#include "vehicle/car.h"
#include "vehicle/wheel.h"

using namespace net_test;

namespace {

// The pi behind the engine and wheel scales below. Single precision is enough because the checks
// allow a whole quantisation step.
constexpr float kPi = 3.14159265f;

// Reads two bytes, low byte first, whatever the byte order of the machine, so the checks look at
// the wire layout itself and not at a struct laid over it.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
// Each byte is widened to unsigned before its shift. As a plain int, a top byte of 0x80 or more
// shifted by 24 would run into the sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Writes the float's bit pattern low byte first. The copy through memcpy avoids reading a float
// through an integer pointer, and it carries NaN and infinity unchanged, which the refusal tests
// need.
void PutF(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

FloatVec Scale(FloatVec v, float k) { return {v.x * k, v.y * k, v.z * k}; }
float Length(FloatVec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A car with four wheels (or fewer) and every field the record carries.
struct CarCase {
  // Becomes the suffix of the generated test's name, so it may hold letters and digits but no
  // spaces or punctuation.
  const char* name;
  FixedVec position;
  float yaw;  // radians about z, so that both travelling columns move
  FloatVec velocity;
  FloatVec angularMomentum;
  float engineSpeed;
  float secondSpeed;
  int gear;
  int signal;
  // Three bits of this value travel, so a case should stay within 0 to 7 if it is to come back
  // whole.
  int look;
  // Sixteen-bit control values that lose different amounts on the way: steer comes back whole,
  // throttle and brake keep their top eight bits, and the clutch its top two. 0xC000 on the clutch
  // reads back as 3, 0x3FFF as 0.
  uint16_t steer, throttle, brake, clutch;
  // A fraction from 0 to 1, scaled to 65535 and cut to its top two bits: 0.5 gives 32768 and reads
  // back as 2, while 1.0 gives 3.
  float handbrake;
  // The last of these is the number of wheels the car claims to have. The array behind it holds
  // four in every case.
  int retired, lights, laps, wheels;
  int autoClutch;
  uint16_t shiftUp;
};

// Builds a car on the heap from a case. The caller owns it and deletes it, unless it is put into a
// race slot, where DropRace deletes it.
Car* MakeCar(const CarCase& c) {
  Car* car = new Car;
  car->position = c.position;
  const float s = std::sin(c.yaw), k = std::cos(c.yaw);
  // A rotation about z in row order. Its first column is (cos, sin, 0) and its second (-sin, cos,
  // 0), so a yaw other than zero puts distinct values into both columns the record carries.
  car->orientation = FloatMatrix{{k, -s, 0.0f, s, k, 0.0f, 0.0f, 0.0f, 1.0f}};
  car->velocity = c.velocity;
  car->angularMomentum = c.angularMomentum;
  car->engine.speed = c.engineSpeed;
  car->engine.turboSpeed = c.secondSpeed;
  car->gear = c.gear;
  car->indicatorState = c.signal;
  car->controls.Reset();
  car->controls.item[CC_LOOK] = static_cast<uint16_t>(c.look);
  car->controls.item[CC_STEER] = c.steer;
  car->controls.item[CC_THROTTLE] = c.throttle;
  car->controls.item[CC_BRAKE] = c.brake;
  car->controls.item[CC_CLUTCH] = c.clutch;
  car->controls.item[CC_SHIFT_UP] = c.shiftUp;
  car->handbrakeFilter = c.handbrake;
  car->retired = static_cast<uint8_t>(c.retired);
  car->headlightsOn = c.lights;
  car->lapsDone = c.laps;
  if (c.autoClutch) car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  car->wheelCount = c.wheels;
  // Four wheels are made even when wheelCount is lower, so the surplus ones hold plausible values
  // that the encoder must leave out of the record.
  car->wheels = new Wheel[4];
  for (int i = 0; i < 4; ++i) {
    // Gives 10, 35, 60 and -35, so every wheel differs and one turns backwards, which covers the
    // sign of the packed word.
    car->wheels[i].angularVelocity = 10.0f + 25.0f * static_cast<float>(i) - (i == 3 ? 120.0f : 0.0f);
    car->wheels[i].maximumTravel = 0.2f;
    // Compression travels as a share of maximumTravel in one byte. Wheel 1 has 0.05 of 0.2, which
    // is 63.75 out of 255 and rounds to 64.
    car->wheels[i].compression = 0.05f * static_cast<float>(i);
  }
  return car;
}

// Each row reaches a different branch: no motion at all, ordinary driving, large negative and
// full-scale values with two wheels, and a motion below the least length with the automatic clutch
// during a shift. Row 1 is also the base car of the limit and sending tests. Changing its gear,
// lights, brake, handbrake or steer can turn their "changed control" cases into no change.
const CarCase kCars[] = {
    {"still", {0, 0, 0}, 0.0f, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, 1, 0, 0, 0x8000, 0, 0, 0, 0.0f, 0, 0, 0, 4, 0, 0},
    {"cruising", {123456789, -98765432, 654321}, 0.7f, {12.0f, -30.0f, 0.5f}, {0.3f, -2.0f, 400.0f}, 600.0f, 9000.0f,
     4, 1, 2, 0x1234, 0xFFFF, 0x0100, 0xC000, 0.5f, 0, 1, 3, 4, 0, 0},
    {"braking", {-2000000000, 2000000000, -7}, -2.9f, {-80.0f, 1.0f, -3.0f}, {-900.0f, 50.0f, -1.0f}, 3141.0f,
     15707.0f, 0, 3, 5, 0xFFFF, 0x00FF, 0xFF00, 0x3FFF, 1.0f, 1, 1, 255, 2, 0, 0},
    {"shifting", {65536, 65536, 65536}, 1.5f, {0.0f, 0.005f, 0.0f}, {0.0f, 0.0f, 0.004f}, 90.0f, 0.0f, 7, 2, 7, 0,
     0x8000, 0, 0, 0.3f, 0, 0, 12, 1, 1, 1},
};

class PositionRecord : public ::testing::TestWithParam<CarCase> {};

// Encodes a car and decodes it again, then compares each field with the source value reduced to
// the precision of the wire. The tolerances are one step of each field's scale, so a wrong scale
// factor fails even where the value looks close.
TEST_P(PositionRecord, EveryFieldReadsBackWithItsScale) {
  const CarCase& c = GetParam();
  Car* car = MakeCar(c);
  PositionPacket record;
  // A recognisable filler instead of zeros, so that bytes the encoder leaves alone can be told
  // from bytes it wrote as zero.
  std::memset(record.bytes, 0xAA, sizeof record.bytes);
  EncodePosition(*car, 42, &record);
  const DecodedPosition d = DecodePosition(record);
  EXPECT_EQ(d.playerId, 42);
  // The gear has four bits in the record, so the expectation is masked the same way.
  EXPECT_EQ(d.gear, c.gear & 0x0F);
  EXPECT_EQ(d.indicatorMode, c.signal);
  EXPECT_EQ(d.look, c.look & 7);
  EXPECT_EQ(d.steer, c.steer);
  EXPECT_EQ(d.position.x, c.position.x);
  EXPECT_EQ(d.position.y, c.position.y);
  EXPECT_EQ(d.position.z, c.position.z);
  // The two travelling columns: m0 m3 m6 and m1 m4 m7.
  const float* m = car->orientation.m;
  // One step of a signed 16-bit component, where 1.0 travels as 32767.
  EXPECT_NEAR(d.right.x, m[0], 1.0f / 32767.0f);
  EXPECT_NEAR(d.right.y, m[3], 1.0f / 32767.0f);
  EXPECT_NEAR(d.right.z, m[6], 1.0f / 32767.0f);
  EXPECT_NEAR(d.forward.x, m[1], 1.0f / 32767.0f);
  EXPECT_NEAR(d.forward.y, m[4], 1.0f / 32767.0f);
  EXPECT_NEAR(d.forward.z, m[7], 1.0f / 32767.0f);
  // Lengths of at least 0.01, directions to a few thousandths.
  const float speed = Length(c.velocity);
  // The length is raised to 0.01 at the least. The "shifting" car moves at 0.005 and therefore
  // reads back as 0.01.
  EXPECT_FLOAT_EQ(d.speed, speed < 0.01f ? 0.01f : speed);
  const float spin = Length(c.angularMomentum);
  EXPECT_FLOAT_EQ(d.angularMomentum, spin < 0.01f ? 0.01f : spin);
  // A slower motion travels as the least length in its own direction.
  if (speed > 0.0f) {
    // The expected vector is stretched to the length that travelled. For the "shifting" car, (0,
    // 0.005, 0) becomes (0, 0.01, 0); comparing with the raw velocity would fail although the
    // direction is right.
    const FloatVec v = Scale(d.velocityDirection, d.speed), want = Scale(c.velocity, d.speed / speed);
    EXPECT_NEAR(v.x, want.x, 0.004f * d.speed);
    EXPECT_NEAR(v.y, want.y, 0.004f * d.speed);
    EXPECT_NEAR(v.z, want.z, 0.004f * d.speed);
  } else {
    // A zero vector has no direction to normalise, and its packed word must be exactly 0.
    EXPECT_EQ(U32(record.bytes + 32), 0u);
  }
  if (spin > 0.0f) {
    const FloatVec w = Scale(d.angularMomentumDirection, d.angularMomentum);
    const FloatVec want = Scale(c.angularMomentum, d.angularMomentum / spin);
    EXPECT_NEAR(w.x, want.x, 0.004f * d.angularMomentum);
    EXPECT_NEAR(w.y, want.y, 0.004f * d.angularMomentum);
    EXPECT_NEAR(w.z, want.z, 0.004f * d.angularMomentum);
  } else {
    EXPECT_EQ(U32(record.bytes + 40), 0u);
  }
  // The engine word spans 0 to 1000 pi over 65535 steps, about 0.048 each. The second speed below
  // spans 150000 revolutions a minute in radians a second, about 0.24 a step.
  EXPECT_NEAR(d.engineSpeed, c.engineSpeed, 1000.0f * kPi / 65535.0f);
  EXPECT_NEAR(d.turboSpeed, c.secondSpeed, 150000.0f * 2.0f * kPi / 60.0f / 65535.0f);
  EXPECT_EQ(d.brake, c.brake >> 8);
  EXPECT_EQ(d.throttle, c.throttle >> 8);
  EXPECT_EQ(d.outOfWorld, c.retired);
  EXPECT_EQ(d.headlights, c.lights);
  // With the automatic clutch on and the shift-up control pressed, the record says fully pressed
  // whatever the pedal shows: the "shifting" car has a pedal of 0 and reads back as 3.
  EXPECT_EQ(d.clutch, c.autoClutch && c.shiftUp ? 3 : c.clutch >> 14);
  EXPECT_EQ(d.handbrake, static_cast<int>(std::lround(c.handbrake * 65535.0f)) >> 14);
  EXPECT_EQ(record.bytes[51], c.laps);
  for (int i = 0; i < 4; ++i) {
    if (i < c.wheels) {
      // Wheel speeds are signed, so the same 1000 pi is spread over 32767 steps, about 0.096 each.
      EXPECT_NEAR(d.wheelAngularVelocity[i], car->wheels[i].angularVelocity, 1000.0f * kPi / 32767.0f) << i;
      EXPECT_EQ(d.wheelCompression[i], std::lround(car->wheels[i].compression / 0.2f * 255.0f)) << i;
    } else {
      // A wheel owns two speed bytes from 52 on and one compression byte from 60 on. For a wheel
      // beyond wheelCount the encoder must leave all three as it found them, so a caller who wants
      // defined bytes there has to fill the record first.
      EXPECT_EQ(record.bytes[52 + 2 * i], 0xAA) << "wheel " << i << " is not the car's";
      EXPECT_EQ(record.bytes[53 + 2 * i], 0xAA) << "wheel " << i << " is not the car's";
      EXPECT_EQ(record.bytes[60 + i], 0xAA) << "wheel " << i << " is not the car's";
    }
  }
  delete car;
}

// Names each instance after its case, so a failure reads "cruising" or "braking" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Cars, PositionRecord, ::testing::ValuesIn(kCars),
                         [](const auto& info) { return std::string(info.param.name); });

// Out-of-range values are clamped to the ends of their words, and NaN becomes 0. The signed wheel
// word stops at -32767, not -32768, so that both directions have the same range.
TEST(PositionRecordLimits, ScaledFieldsAreHeldWithinTheirRanges) {
  struct Case {
    float engine, second, wheel;
    uint16_t engineWord, secondWord;
    int16_t wheelWord;
  };
  const Case cases[] = {
      {-5.0f, -1.0f, -1e9f, 0, 0, -32767},
      {1e9f, 1e9f, 1e9f, 65535, 65535, 32767},
      {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
       std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    CarCase base = kCars[1];
    Car* car = MakeCar(base);
    car->engine.speed = c.engine;
    car->engine.turboSpeed = c.second;
    car->wheels[0].angularVelocity = c.wheel;
    // An infinite velocity in every row, on top of the row's own values. The encoder must replace
    // its length with the least one, because a receiver refuses a record whose speed is not
    // finite.
    car->velocity = FloatVec{std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
    PositionPacket record{};
    EncodePosition(*car, 1, &record);
    EXPECT_EQ(U16(record.bytes + 44), c.engineWord);
    EXPECT_EQ(U16(record.bytes + 46), c.secondWord);
    EXPECT_EQ(S16(record.bytes + 52), c.wheelWord);
    EXPECT_TRUE(IsPositionFinite(record.bytes)) << "a speed that is not finite goes as the least";
    delete car;
  }
}

// The word holds three signed ten-bit fields: x in bits 22 to 31, y in 12 to 21, z in 2 to 11. A
// component of 1 is 511, so x alone gives 511 << 22 = 0x7FC00000. A component of -1 is 0x201 in
// ten bits, giving 0x80400000 for x. Zero and NaN vectors both pack to 0.
TEST(PositionDirection, TheTopTenBitsOfEachScaledComponent) {
  struct Case {
    FloatVec v;
    uint32_t word;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0x7FC00000u},
      {{0, 1, 0}, 0x001FF000u},
      {{0, 0, 1}, 0x000007FCu},
      {{0, 0, 5}, 0x000007FCu},           // only the direction travels
      {{-1, 0, 0}, 0x80400000u},          // -2143289344 = 0x80400000
      {{0, -2, 0}, 0x00201000u},
      {{0, 0, 0}, 0u},
      {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(PackDirection(c.v), c.word) << c.v.x << " " << c.v.y << " " << c.v.z;
  // Any direction comes back within a few thousandths.
  const FloatVec dirs[] = {{0.3f, -0.4f, 0.866f}, {-0.7f, -0.7f, 0.14f}, {0.01f, 0.99f, -0.1f}, {3, 4, 12}};
  // The inputs need not have unit length: (3, 4, 12) has length 13 and comes back as about (0.231,
  // 0.308, 0.923), hence the division by n.
  for (const FloatVec& v : dirs) {
    const float n = Length(v);
    const FloatVec u = UnpackDirection(PackDirection(v));
    EXPECT_NEAR(u.x, v.x / n, 0.004f);
    EXPECT_NEAR(u.y, v.y / n, 0.004f);
    EXPECT_NEAR(u.z, v.z / n, 0.004f);
    // The lowest two bits belong to no component and stay zero.
    EXPECT_EQ(PackDirection(v) & 3u, 0u);
  }
}

// A datagram is a two-byte header and one to three records of 64 bytes: 66, 130 or 194. Four
// records would be 258, which is refused, as are lengths one byte off and negative ones.
TEST(PositionDatagram, OnlyThreeLengthsCarryRecords) {
  const int cases[][2] = {{0, 0},   {4, 0},   {64, 0},  {65, 0},  {66, 1},  {67, 0},  {129, 0},
                          {130, 2}, {131, 0}, {193, 0}, {194, 3}, {195, 0}, {258, 0}, {-66, 0}};
  for (const auto& c : cases) EXPECT_EQ(PositionCarCount(c[0]), c[1]) << c[0];
}

// The header carries the low 16 bits of the sender's step target, and the receiver picks the full
// value nearest its own target, then takes off StepDelay. With target 65540 (low bits 4) and
// header 65530, the difference wraps to -10, giving 65530, and a delay of 10 gives 65520. A
// difference of exactly 32768 counts as ahead, so a plain cast to a signed 16-bit value would get
// the tie wrong.
TEST(PositionDatagram, TheStepIsRebuiltFromTheSixteenBitHeader) {
  struct Case {
    int32_t target, delay;
    uint16_t header;
    int32_t step;
  };
  const Case cases[] = {
      {65540, 10, 65530, 65520},   // the header from before our wrap
      {65540, 0, 65530, 65530},
      {65530, 10, 4, 65530},       // a header from after our wrap: ahead of us
      {1000, 10, 1000, 990},
      {1000, 10, 900, 890},
      {200000, 25, static_cast<uint16_t>(200000 - 32767), 200000 - 32767 - 25},
      {200000, 25, static_cast<uint16_t>(200000 - 32768), 200000 + 32768 - 25},  // the tie reads ahead
      {200000, 25, static_cast<uint16_t>(200000 + 32767), 200000 + 32767 - 25},
  };
  for (const Case& c : cases) {
    StepTarget = c.target;
    StepDelay = c.delay;
    EXPECT_EQ(PositionHeaderStep(c.header), c.step) << c.target << " " << c.header;
  }
  // This test has no fixture to restore the globals, so it does so itself.
  StepTarget = StepDelay = 0;
}

// A race of five players: ids 11-15, of connections 0, 1, 1, 2, 3.
class PositionRace : public ::testing::Test {
 protected:
  // ResetNetwork sets ServerSide to 1, and Fresh derives OwnConnection from it, so a derived
  // fixture that wants a guest must change ServerSide after this has run. Fresh is virtual, so
  // this call already runs the override of the derived fixture.
  void SetUp() override {
    ResetNetwork();
    Fresh();
  }
  void TearDown() override {
    // DropRace deletes the race but leaves the pointer as it was. Both pointers are cleared next,
    // so that nothing after this reaches the deleted race.
    DropRace();
    race = nullptr;
    CurrentRace = nullptr;
    GameState = GAME_IDLE;
    InMultiplayer = 0;
    StepTarget = StepDelay = 0;
    VoteOutcome = VoteCountdown = 0;
    ResetNetwork();
  }
  // The race and the cars its slots hold.
  void DropRace() {
    // Nothing to drop on the first Fresh of a test.
    if (!race) return;
    // The slots own their cars in these tests, so every slot needs a car of its own. One car
    // shared by two slots would be deleted twice.
    for (PlayerSlot& slot : race->slots) {
      delete slot.car;
      slot.car = nullptr;
    }
    delete race;
  }
  // A new race and clocks for the next case; the sockets stay.
  virtual void Fresh() {
    DropRace();
    race = new Race;
    CurrentRace = race;
    GameState = GAME_RACE;
    InMultiplayer = 1;
    MprPlayback = 0;
    VoteOutcome = VoteCountdown = 0;
    // Five packets a second puts at least 20 steps between two records of a car. The sending tests
    // build their expected clocks on this.
    CfgPacksPerSec = 5;
    UdpHelloAnswered = 0;
    // These clocks agree with each other: a datagram for step 990 carries header 1000, which lies
    // close to StepTarget and is rebuilt as 1000 - 10 = 990.
    race->raceClock = 1000;
    StepTarget = 1010;
    StepDelay = 10;
    // As host this computer is connection 0 and owns player 11. As guest it is connection 1 and
    // owns players 12 and 13.
    OwnConnection = ServerSide ? 0 : 1;
    const int connections[] = {0, 1, 1, 2, 3};
    race->playerCount = 5;
    for (int i = 0; i < 5; ++i) {
      PlayerSlot& slot = race->slots[i];
      slot.info.id = static_cast<uint8_t>(11 + i);
      slot.info.connection = static_cast<uint8_t>(connections[i]);
    }
    // Cases in one test share the sender's state. Without starting it over, a car sent in one case
    // could still be waiting out its interval in the next.
    ResetPositionSending();
  }
  // One record for the player, its speed marked so that the test can tell
  // which record a slot holds.
  static std::vector<uint8_t> Record(int id, float mark = 1.0f) {
    // All other fields stay zero, which is enough for acceptance: the id must match a player and
    // the two lengths must be finite.
    std::vector<uint8_t> r(POSITION_PACKET_SIZE, 0);
    r[0] = static_cast<uint8_t>(id);
    // Byte 28 holds the speed, the same place HeldMark reads. The mark must be finite, or the
    // record is refused.
    PutF(r.data() + 28, mark);
    PutF(r.data() + 36, 0.01f);
    return r;
  }
  // Joins the records in the order given. The order matters, because a receiver expects them in
  // slot order.
  static std::vector<uint8_t> Records(std::initializer_list<int> ids, float mark = 1.0f) {
    std::vector<uint8_t> all;
    for (int id : ids) {
      const std::vector<uint8_t> r = Record(id, mark);
      all.insert(all.end(), r.begin(), r.end());
    }
    return all;
  }
  // The datagram of the records as the sender at the step would send it.
  std::vector<uint8_t> Datagram(const std::vector<uint8_t>& records, int32_t step) const {
    // The reverse of PositionHeaderStep. Step 990 with a delay of 10 gives 1000, sent as the bytes
    // 0xE8 and 0x03; the casts drop everything above 16 bits.
    const int32_t header = step + StepDelay;
    std::vector<uint8_t> d = {static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)};
    d.insert(d.end(), records.begin(), records.end());
    return d;
  }
  // Which slots hold a waiting record (a bit each).
  int Pending() const {
    // Slot 1 sets 0b00010, so the masks in the case tables read from the right, starting at slot
    // 0.
    int bits = 0;
    for (int i = 0; i < race->playerCount; ++i)
      if (race->slots[i].positionPending) bits |= 1 << i;
    return bits;
  }
  float HeldMark(int slot) const {
    float f;
    // Looks at the stored bytes and not at positionPending, so it tells which of two accepted
    // records survived.
    std::memcpy(&f, race->slots[slot].lastPosition + 28, 4);
    return f;
  }
  Race* race = nullptr;
};

// The result and the storing are separate matters: 1 means the datagram was acceptable, even if
// nothing was stored from it. Records are matched in one pass over the slots, so {13, 12, 15}
// stores 13 and then stops at 12, whose slot is already behind; 15 is not reached. A record for
// another client's player gives 0, but records stored before it stay: client 1 sending {12, 14}
// leaves 12 waiting.
TEST_F(PositionRace, RecordsAreAcceptedByTheRules) {
  struct Case {
    const char* name;
    int32_t raceClock;
    int32_t gameState;
    std::vector<int> ids;
    int32_t step;
    int clientIndex;
    int result;
    int pending;  // bits of the slots that hold a record afterwards
  };
  const Case cases[] = {
      {"one record", 1000, GAME_RACE, {12}, 990, 0, 1, 0b00010},
      {"three in slot order", 1000, GAME_RACE, {11, 13, 15}, 990, 0, 1, 0b10101},
      {"race clock 99", 99, GAME_RACE, {12}, 990, 0, 0, 0},
      {"race clock 100", 100, GAME_RACE, {12}, 990, 0, 1, 0b00010},
      {"not racing", 1000, GAME_IDLE, {12}, 990, 0, 0, 0},
      {"step below 100", 1000, GAME_RACE, {12}, 99, 0, 1, 0},
      {"step 100", 1000, GAME_RACE, {12}, 100, 0, 1, 0b00010},
      {"the sender's own players", 1000, GAME_RACE, {12, 13}, 990, 1, 1, 0b00110},
      {"second names another client's", 1000, GAME_RACE, {12, 14}, 990, 1, 0, 0b00010},
      {"first names another client's", 1000, GAME_RACE, {14, 12}, 990, 1, 0, 0},
      {"any player from the host", 1000, GAME_RACE, {11, 14}, 990, 0, 1, 0b01001},
      {"out of slot order", 1000, GAME_RACE, {13, 12, 15}, 990, 0, 1, 0b00100},
      {"unknown player stops", 1000, GAME_RACE, {12, 99, 15}, 990, 0, 1, 0b00010},
      {"the same player twice", 1000, GAME_RACE, {12, 12}, 990, 0, 1, 0b00010},
  };
  for (const Case& c : cases) {
    Fresh();
    race->raceClock = c.raceClock;
    GameState = c.gameState;
    std::vector<uint8_t> records;
    for (int id : c.ids) {
      const std::vector<uint8_t> r = Record(id);
      records.insert(records.end(), r.begin(), r.end());
    }
    EXPECT_EQ(ReadPositionPacket(records.data(), static_cast<int>(records.size()), c.step, c.clientIndex), c.result)
        << c.name;
    EXPECT_EQ(Pending(), c.pending) << c.name;
    for (int i = 0; i < 5; ++i)
      if (c.pending & (1 << i)) {
        EXPECT_EQ(race->slots[i].positionStep, c.step) << c.name;
        // Slot i belongs to player 11 + i, so this catches a record stored in the wrong slot.
        EXPECT_EQ(race->slots[i].lastPosition[0], 11 + i) << c.name;
      }
  }
}

// A record replaces the held one when its step is strictly later, so of two with the same step the
// first stays. The call still returns 1 for the one it drops: late arrival is normal with UDP and
// no reason to refuse the datagram.
TEST_F(PositionRace, AnOlderRecordNeverReplacesANewerOne) {
  struct Case {
    int32_t first, second;
    float held;  // the mark of the record the slot holds at the end
    int32_t step;
  };
  const Case cases[] = {{500, 400, 1.0f, 500}, {400, 500, 2.0f, 500}, {500, 500, 1.0f, 500}, {500, 99, 1.0f, 500}};
  for (const Case& c : cases) {
    Fresh();
    const std::vector<uint8_t> a = Record(12, 1.0f), b = Record(12, 2.0f);
    EXPECT_EQ(ReadPositionPacket(a.data(), 64, c.first, 0), 1);
    EXPECT_EQ(ReadPositionPacket(b.data(), 64, c.second, 0), 1);
    EXPECT_FLOAT_EQ(HeldMark(1), c.held) << c.first << " then " << c.second;
    EXPECT_EQ(race->slots[1].positionStep, c.step);
  }
}

// While a multiplayer replay is recorded, every stored record is stashed
// for it with the connection of its player; a refused one is not.
TEST_F(PositionRace, AStoredRecordIsStashedForTheMultiplayerReplay) {
  Fresh();
  // The recording state is set by hand, with an open temporary file, instead of starting a real
  // recording.
  MprRec.positionCount = 0;
  MprRec.writtenFrame = 0;
  MprRec.stashSpace = 1;
  MprRec.file.file = std::tmpfile();  // the recording's file is open
  ASSERT_NE(MprRec.file.file, nullptr);
  MprRecording = 1;
  // Both are acceptable, but the second comes with step 400 after 500. It is not stored, so it
  // must not be stashed either.
  const std::vector<uint8_t> a = Record(12, 1.0f), older = Record(12, 2.0f);
  EXPECT_EQ(ReadPositionPacket(a.data(), 64, 500, 0), 1);
  EXPECT_EQ(ReadPositionPacket(older.data(), 64, 400, 0), 1);
  // Switched off before the assertions, so that a failed one, which leaves the test at once, does
  // not leave recording on for later tests.
  MprRecording = 0;
  ASSERT_EQ(MprRec.positionCount, 1);
  const uint8_t* entry = MprRec.positions[0].bytes;
  // An entry has four bytes ahead of the record: the fourth is the player's connection, and the 64
  // bytes of the record follow unchanged.
  EXPECT_EQ(entry[2], 254);
  EXPECT_EQ(entry[3], race->slots[1].info.connection);
  EXPECT_EQ(std::memcmp(entry + 4, a.data(), 64), 0);
  MprRec.positionCount = 0;
  std::fclose(MprRec.file.file);
  // Cleared after closing, so that later code does not take the closed file for an open recording.
  MprRec.file.file = nullptr;
}

// The check runs record by record and not over the whole datagram first: a bad second record gives
// 0 but leaves the first one waiting. A bad first record leaves nothing.
TEST_F(PositionRace, ARecordWhoseMotionIsNotANumberIsNeitherStoredNorRelayed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int offset;  // speed or angular speed
    float value;
    int recordIndex;  // which of the records {12, 13} carries it
    int pending;
  };
  const Case cases[] = {{28, nan, 0, 0}, {36, inf, 0, 0}, {28, -inf, 1, 0b00010}, {36, nan, 1, 0b00010}};
  for (const Case& c : cases) {
    Fresh();
    std::vector<uint8_t> records = Records({12, 13});
    // The second record's speed, for example, is at 64 + 28 = 92.
    PutF(records.data() + 64 * c.recordIndex + c.offset, c.value);
    EXPECT_EQ(ReadPositionPacket(records.data(), 128, 990, 0), 0);
    EXPECT_EQ(Pending(), c.pending);
  }
  Fresh();
  // Even when the record's player is not found, the datagram is refused.
  std::vector<uint8_t> records = Records({12, 99});
  // With finite values {12, 99} is acceptable and reading simply stops at the unknown player. The
  // result of 0 here shows that the motion is checked before the player is looked up.
  PutF(records.data() + 64 + 28, nan);
  EXPECT_EQ(ReadPositionPacket(records.data(), 128, 990, 0), 0);
  EXPECT_EQ(Pending(), 0b00010);
}

// A record waits in its slot until the race clock reaches its step, here 1005, and is then copied
// into the car once. Clocks 1003 and 1004 leave both car and record alone.
TEST_F(PositionRace, AWaitingRecordIsAppliedOnceWhenTheRaceClockReachesItsStep) {
  Car* car = new Car;
  car->remote = 1;
  car->stepCounter = 1005;
  // From here the slot owns the car, and TearDown deletes it.
  race->slots[1].car = car;
  std::vector<uint8_t> r = Record(12, 5.0f);
  const int32_t x = 7 * 65536;
  // The position's x is at bytes 4 to 7, low byte first.
  for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(x >> (8 * i));
  // The low byte 0xFF and then the high byte 0x7F make 32767, the wire value of 1.0. Left at zero,
  // the two columns would describe no orientation.
  r[16] = 0xFF;  // the first column (1, 0, 0): 32767 as m0
  r[17] = 0x7F;
  r[24] = 0xFF;  // the second column (0, 1, 0): 32767 as m4
  r[25] = 0x7F;
  ASSERT_EQ(ReadPositionPacket(r.data(), 64, 1005, 0), 1);
  struct Step {
    int32_t raceClock;
    int pending;
    int32_t x;  // the car's x afterwards
  };
  const Step steps[] = {{1003, 0b00010, 0}, {1004, 0b00010, 0}, {1005, 0, x}, {1006, 0, 12345}};
  for (const Step& s : steps) {
    race->raceClock = s.raceClock;
    ApplyDuePositions();
    EXPECT_EQ(Pending(), s.pending) << s.raceClock;
    EXPECT_EQ(car->position.x, s.x) << s.raceClock;
    if (s.x == x) {
      EXPECT_EQ(std::memcmp(car->lastPacket, r.data(), 64), 0);
      // Overwrites the applied value, so that the step at clock 1006 can tell a second application
      // (x again) from none (12345).
      car->position.x = 12345;  // applied once: a later step leaves it
    }
  }
}

// ---- Over loopback sockets.

struct UdpPeer {
  NetSocket socket = NO_SOCKET;
  NetAddress address{};
  // Port 0 lets the system choose a free port, and the address is then read back so that others
  // can send to it.
  UdpPeer() {
    socket = NetOpenUdp();
    NetBind(socket, Loopback(0));
    NetLocalAddress(socket, &address);
    // Next polls for the datagram, so a receive with nothing waiting must return at once instead
    // of blocking.
    NetSelectEvents(socket, NET_FD_READ);
  }
  ~UdpPeer() { NetCloseSocket(socket); }
  void Send(const NetAddress& to, const std::vector<uint8_t>& d) const {
    // The assertion returns from the function when it fails, which is why Send returns nothing.
    ASSERT_EQ(NetSendTo(socket, d.data(), static_cast<int>(d.size()), to), static_cast<int>(d.size()));
  }
  // The next datagram; empty when none came.
  std::vector<uint8_t> Next() const {
    uint8_t buffer[512];
    NetAddress from{};
    int n = -1;
    // Any result of 0 or more ends the wait. A datagram of zero bytes therefore looks like none at
    // all to the caller.
    WaitUntil([&] { return (n = NetReceiveFrom(socket, buffer, sizeof buffer, &from)) >= 0; });
    return n > 0 ? std::vector<uint8_t>(buffer, buffer + n) : std::vector<uint8_t>{};
  }
};

// An end mark that cannot be mistaken for a relayed datagram, since the shortest of those has 66
// bytes. It lets a test prove that nothing was relayed without waiting out a timeout.
const std::vector<uint8_t> kSentinel = {'E', 'N', 'D'};

// A host on a loopback UDP port with four guest connections: clients 1 and
// 2 by UDP, client 3 by TCP positions, and an accepted joiner not yet in
// the game (by UDP).
class PositionHost : public PositionRace {
 protected:
  void SetUp() override {
    // Must come first, because it resets the connection table and the joiner state that the
    // following lines fill.
    PositionRace::SetUp();
    ServerSide = 1;
    NetInitialised = 1;
    UdpSocket = NetOpenUdp();
    NetBind(UdpSocket, Loopback(0));
    NetLocalAddress(UdpSocket, &hostAddress);
    for (int i = 0; i < 4; ++i) {
      // Indices 0 to 2 become clients 1 to 3, and index 3 has no client index yet. The third
      // record takes over our end of the TCP pair.
      NetConnection& c = AddConnection(i == 2 ? tcp.ours : NO_SOCKET, i < 3 ? i + 1 : -1);
      // Client 3 gets a UDP address too. The host knows senders by address, so this client can
      // send by UDP while it receives by TCP.
      c.udpPeer = peers[i].address;
      c.tcpPositions = i == 2;
    }
    // AddConnection marks every record as joined, so the joiner state is what keeps the last one
    // out of the game here.
    JoinerState = JS_OK_SENT + 1;  // the last record is a joiner that has not entered
    Fresh();
  }
  void Fresh() override {
    PositionRace::Fresh();
    race->playerCount = 6;
    // Gives the joiner a player of its own, so that its datagram is ignored for the connection's
    // sake and not because the player is unknown.
    race->slots[5].info.id = 16;
    race->slots[5].info.connection = 4;
  }
  void TearDown() override {
    // The peer's end belongs to this fixture. Our end sits in the connection table and is closed
    // with it by ResetNetwork.
    NetCloseSocket(tcp.peer);
    NetCloseSocket(UdpSocket);
    // Cleared before the base class shuts the network down, so the handle closed above is not used
    // again.
    UdpSocket = NO_SOCKET;
    JoinerState = JS_NONE;
    PositionRace::TearDown();
  }
  // The datagram from the peer, read by the host; then a sentinel to
  // every peer, so that each reads what was relayed before it.
  void Deliver(int peer, const std::vector<uint8_t>& datagram) {
    // Each call leaves one sentinel for every peer. Received stops at the first it finds, so a
    // test that delivers several times must read every peer after each delivery, or it will read
    // the results of an earlier one.
    peers[peer].Send(hostAddress, datagram);
    UdpReceive();
    for (int p = 0; p < 4; ++p)
      if (p != 2) NetSendTo(UdpSocket, kSentinel.data(), 3, peers[p].address);
    // The TCP peer gets its sentinel as a frame, behind anything relayed on the same stream. The
    // frame has no channel byte, so it is compared whole.
    SendFrameTo(2, kSentinel.data(), 3);
  }
  // What each peer received before the sentinel (the TCP peer's frames as
  // their payloads after the channel byte).
  std::vector<std::vector<uint8_t>> Received(int peer) {
    std::vector<std::vector<uint8_t>> got;
    if (peer == 2) {
      // A new reader empties the frame list, which all readers share, so two readers must not be
      // in use at once.
      PeerReader reader;
      // Read returns all frames so far, so asking for one more each round waits for the next one.
      for (size_t n = 1;; ++n) {
        const auto& frames = reader.Read(tcp.peer, n);
        // Fewer frames than asked for means the wait ran out. Stopping there keeps the index below
        // within the list.
        if (frames.size() < n || frames[n - 1] == kSentinel) break;
        got.emplace_back(frames[n - 1].begin() + 1, frames[n - 1].end());
        EXPECT_EQ(frames[n - 1][0], CH_POSITIONS);
      }
      return got;
    }
    for (;;) {
      const std::vector<uint8_t> d = peers[peer].Next();
      // An empty result means that Next gave up waiting, so a missing sentinel ends the loop as
      // well.
      if (d.empty() || d == kSentinel) break;
      got.push_back(d);
    }
    return got;
  }
  NetAddress hostAddress{};
  UdpPeer peers[4];
  Pair tcp = ConnectedPair();
};

// Relaying hangs on the whole datagram being acceptable, not on what was stored: {12, 14} from
// client 1 leaves 12 waiting but is passed to nobody. For peer 0 the mask 0b0110 means peers 1 and
// 2; the sender itself and the joiner are left out.
TEST_F(PositionHost, AnAcceptableDatagramIsRelayedUnchangedToEveryOtherJoinedGuest) {
  struct Case {
    const char* name;
    int from;  // peer index
    std::vector<int> ids;
    int length;  // 0: the records' length
    int32_t raceClock;
    int32_t gameState;
    int relayed;  // bits of the peers that receive it
    int pending;
  };
  const Case cases[] = {
      {"client 1's two players", 0, {12, 13}, 0, 1000, GAME_RACE, 0b0110, 0b000110},
      {"client 2's player", 1, {14}, 0, 1000, GAME_RACE, 0b0101, 0b001000},
      {"client 3 by UDP, relayed by TCP too", 2, {15}, 0, 1000, GAME_RACE, 0b0011, 0b010000},
      {"a foreign second record", 0, {12, 14}, 0, 1000, GAME_RACE, 0, 0b000010},
      {"race clock 99", 0, {12}, 0, 99, GAME_RACE, 0, 0},
      {"outside the race", 0, {12}, 0, 1000, GAME_IDLE, 0, 0},
      {"65 bytes", 0, {12}, 65, 1000, GAME_RACE, 0, 0},
      {"67 bytes", 0, {12}, 67, 1000, GAME_RACE, 0, 0},
      {"195 bytes", 0, {12, 13, 0}, 195, 1000, GAME_RACE, 0, 0},
      {"the accepted joiner", 3, {16}, 0, 1000, GAME_RACE, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    race->raceClock = c.raceClock;
    GameState = c.gameState;
    std::vector<uint8_t> records;
    for (int id : c.ids) {
      const std::vector<uint8_t> r = Record(id);
      records.insert(records.end(), r.begin(), r.end());
    }
    std::vector<uint8_t> datagram = Datagram(records, 990);
    // Cuts or pads with zeros. Three records make 194 bytes, so 195 adds one stray byte that must
    // cost the whole datagram.
    if (c.length) datagram.resize(static_cast<size_t>(c.length));
    Deliver(c.from, datagram);
    EXPECT_EQ(Pending(), c.pending) << c.name;
    for (int p = 0; p < 4; ++p) {
      // Every peer is read in every case, also where nothing is expected, so that no sentinel is
      // left for the next case.
      const auto got = Received(p);
      if (c.relayed & (1 << p)) {
        ASSERT_EQ(got.size(), 1u) << c.name << " peer " << p;
        EXPECT_EQ(got[0], datagram) << c.name << " peer " << p;
      } else {
        EXPECT_TRUE(got.empty()) << c.name << " peer " << p;
      }
    }
  }
}

TEST_F(PositionHost, ADatagramFromAnUnknownAddressIsIgnored) {
  // Its address matches no connection's udpPeer. The datagram itself is a good one, so the sender
  // alone is the reason to ignore it.
  UdpPeer stranger;
  const std::vector<uint8_t> datagram = Datagram(Records({12}), 990);
  stranger.Send(hostAddress, datagram);
  UdpReceive();
  EXPECT_EQ(Pending(), 0);
}

// Step 50 is too early to store, but the datagram still counts as acceptable, so the other guests
// get it and decide for themselves.
TEST_F(PositionHost, AStepBelowOneHundredIsNotStoredYetRelayed) {
  const std::vector<uint8_t> datagram = Datagram(Records({12}), 50);
  Deliver(0, datagram);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(Received(1).size(), 1u);
  EXPECT_EQ(Received(2).size(), 1u);
}

// The marks are the reverse of the arrival rule: 2.0 comes first with step 980, and 1.0 follows
// with 970 and must not replace it.
TEST_F(PositionHost, OfTwoDatagramsInReverseOrderTheOlderIsDropped) {
  Deliver(0, Datagram(Records({12}, 2.0f), 980));
  Deliver(0, Datagram(Records({12}, 1.0f), 970));
  EXPECT_FLOAT_EQ(HeldMark(1), 2.0f);
  EXPECT_EQ(race->slots[1].positionStep, 980);
}

// A guest whose UdpSocket is connected to a scripted host.
class PositionGuest : public PositionRace {
 protected:
  void SetUp() override {
    PositionRace::SetUp();
    ServerSide = 0;
    // Set by hand, because the base class ran Fresh while ServerSide was still 1. Later calls of
    // Fresh arrive at 1 by themselves.
    OwnConnection = 1;
    UdpSocket = NetOpenUdp();
    NetBind(UdpSocket, Loopback(0));
    NetLocalAddress(UdpSocket, &guestAddress);
    // On a connected UDP socket, sends need no address and datagrams from other addresses are not
    // delivered.
    NetConnect(UdpSocket, host.address);
  }
  void TearDown() override {
    NetCloseSocket(UdpSocket);
    UdpSocket = NO_SOCKET;
    PositionRace::TearDown();
  }
  NetAddress guestAddress{};
  UdpPeer host;
};

// Both ways in must follow the same length and acceptance rules. Unlike a client's datagram at the
// host, the host's may name any player, since it also passes on the records of others.
TEST_F(PositionGuest, DatagramsFromTheHostAreReadByUdpAndByTcp) {
  struct Case {
    const char* name;
    std::vector<int> ids;
    int length;  // 0: the records' length
    int pending;
  };
  const Case cases[] = {
      {"any player", {11, 14, 15}, 0, 0b11001},
      {"66 bytes", {13}, 0, 0b00100},
      {"65 bytes", {13}, 65, 0},
      {"130 bytes", {11, 12}, 0, 0b00011},
      {"131 bytes", {11, 12}, 131, 0},
  };
  for (const Case& c : cases) {
    for (int byTcp = 0; byTcp < 2; ++byTcp) {
      Fresh();
      std::vector<uint8_t> records;
      for (int id : c.ids) {
        const std::vector<uint8_t> r = Record(id);
        records.insert(records.end(), r.begin(), r.end());
      }
      std::vector<uint8_t> datagram = Datagram(records, 990);
      if (c.length) datagram.resize(static_cast<size_t>(c.length));
      if (byTcp) {
        // The payload is handed over as it stands after the channel byte, which gives it the same
        // layout as the datagram.
        ReadTcpPositions(0, static_cast<int>(datagram.size()), datagram.data());
      } else {
        host.Send(guestAddress, datagram);
        UdpReceive();
      }
      EXPECT_EQ(Pending(), c.pending) << c.name << (byTcp ? " by TCP" : " by UDP");
      for (int i = 0; i < 5; ++i)
        if (c.pending & (1 << i)) {
          EXPECT_EQ(race->slots[i].positionStep, 990) << c.name;
        }
    }
  }
}

TEST_F(PositionGuest, TheHostsHelloIsStillTaken) {
  // A greeting shares the socket with the positions. It must be answered for as a greeting and
  // leave no slot waiting.
  host.Send(guestAddress, std::vector<uint8_t>(GameTag, GameTag + GAME_TAG_SIZE));
  UdpReceive();
  EXPECT_EQ(UdpHelloAnswered, 1);
  EXPECT_EQ(Pending(), 0);
}

TEST_F(PositionGuest, APositionFrameThatReachesAHostIsIgnored) {
  // Turned into a host after the guest's set-up. The frame would be good on a guest, so its being
  // ignored comes from the role alone.
  ServerSide = 1;
  const std::vector<uint8_t> datagram = Datagram(Records({12}), 990);
  ReadTcpPositions(0, static_cast<int>(datagram.size()), datagram.data());
  EXPECT_EQ(Pending(), 0);
}

// ---- Sending.

// The guest of PositionGuest with four cars of its own (slots 1, 2 and
// two more at the end, ids 16 and 17) reads what it sends at the host.
class PositionSending : public PositionGuest {
 protected:
  void Fresh() override {
    PositionGuest::Fresh();
    race->playerCount = 7;
    for (int i = 5; i < 7; ++i) {
      race->slots[i].info.id = static_cast<uint8_t>(11 + i);
      race->slots[i].info.connection = 1;
    }
    // One car for each slot, as DropRace needs. Slots 1, 2, 5 and 6 are this guest's own, one more
    // than a datagram can hold.
    for (int i : {1, 2, 5, 6}) race->slots[i].car = MakeCar(kCars[1]);
    race->slots[0].car = MakeCar(kCars[0]);  // another computer's car
  }
  // The ids of the records the host receives from one frame's sending.
  std::vector<int> SendFrame() {
    const int n = SendPositions();
    std::vector<int> ids;
    // Returns before touching the socket, since waiting for a datagram that was not sent would
    // take the full five seconds.
    if (!n) return ids;
    const std::vector<uint8_t> d = host.Next();
    EXPECT_EQ(static_cast<int>(d.size()), 2 + 64 * n);
    // Leaves before the record ids are read, because a short datagram would make those reads run
    // past its end.
    if (static_cast<int>(d.size()) != 2 + 64 * n) return ids;
    // The header is the low half of StepTarget itself; taking off the delay is the receiver's
    // part.
    EXPECT_EQ(U16(d.data()), static_cast<uint16_t>(StepTarget));
    // The ids are at bytes 2, 66 and 130.
    for (int i = 0; i < n; ++i) ids.push_back(d[2 + 64 * i]);
    return ids;
  }
};

// Four own cars are due, but a datagram holds three, so the fourth (17) is left for a later frame.
// Nothing goes out before race clock 100, outside a race, during a replay, or close to a vote's
// outcome: 150 frames ahead is too close and 250 is not.
TEST_F(PositionSending, UpToThreeOwnCarsInSlotOrderWhileRacing) {
  struct Case {
    const char* name;
    int32_t raceClock;
    int32_t voteOutcome, voteCountdown;
    int32_t gameState;
    int32_t mprPlayback;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"race clock 100", 100, 0, 0, GAME_RACE, 0, {12, 13, 16}},
      {"race clock 99", 99, 0, 0, GAME_RACE, 0, {}},
      {"an outcome 150 frames away", 1000, VOTE_RESTART, 150, GAME_RACE, 0, {}},
      {"an outcome 250 frames away", 1000, VOTE_RESTART, 250, GAME_RACE, 0, {12, 13, 16}},
      {"not racing", 1000, 0, 0, GAME_IDLE, 0, {}},
      {"a replay playing", 1000, 0, 0, GAME_RACE, 1, {}},
  };
  for (const Case& c : cases) {
    Fresh();
    race->raceClock = c.raceClock;
    VoteOutcome = c.voteOutcome;
    VoteCountdown = c.voteCountdown;
    GameState = c.gameState;
    MprPlayback = c.mprPlayback;
    EXPECT_EQ(SendFrame(), c.ids) << c.name;
  }
}

TEST_F(PositionSending, EachCarWaitsItsIntervalAndTheFourthFollows) {
  // 5 packets a second: 20 steps apart at least; 128 while the controls
  // stand still.
  struct Frame {
    int32_t raceClock;
    std::vector<int> ids;
  };
  // The cars do not change here, so each waits the full 128 steps from its own last record. The
  // first three go at 1000 and again at 1128; the fourth, squeezed out at 1000, goes at 1001 and
  // again at 1129. At 1020 the 20-step minimum has passed, yet nothing has changed enough to send.
  const Frame frames[] = {
      {1000, {12, 13, 16}}, {1001, {17}}, {1020, {}}, {1127, {}}, {1128, {12, 13, 16}}, {1129, {17}},
  };
  // No Fresh between the frames, because the intervals must carry over from one to the next.
  for (const Frame& f : frames) {
    race->raceClock = f.raceClock;
    EXPECT_EQ(SendFrame(), f.ids) << f.raceClock;
  }
}

// A clear change sends the next record as soon as the minimum of 20 steps allows. A small steer
// movement of 0x100 shortens the wait less, to 38 steps, so the amount of change counts and not
// just the fact of it.
TEST_F(PositionSending, ChangedControlsBringTheNextRecordForward) {
  struct Case {
    const char* name;
    void (*change)(Car* car);
    int32_t due;  // steps after the last record when the next goes
  };
  const Case cases[] = {
      {"nothing changes", [](Car*) {}, 128},
      {"a gear", [](Car* car) { car->gear = 5; }, 20},
      {"the lights", [](Car* car) { car->headlightsOn = 0; }, 20},
      {"the handbrake", [](Car* car) { car->handbrakeFilter = 1.0f; }, 20},
      {"full brake", [](Car* car) { car->controls.item[CC_BRAKE] = 0xFFFF; }, 20},
      {"a little steer", [](Car* car) { car->controls.item[CC_STEER] += 0x100; }, 38},
  };
  for (const Case& c : cases) {
    Fresh();
    // With one car in play, an empty frame can mean nothing but that this car is not due yet.
    race->playerCount = 2;  // the guest's one car in slot 1
    race->raceClock = 1000;
    ASSERT_EQ(SendFrame(), std::vector<int>{12}) << c.name;
    c.change(race->slots[1].car);
    int32_t sentAt = 0;
    // Asks at every step, as the game does frame by frame, and stops at the first record. If none
    // goes out by 1200, sentAt stays 0 and the comparison fails.
    for (int32_t clock = 1001; clock <= 1200 && !sentAt; ++clock) {
      race->raceClock = clock;
      if (!SendFrame().empty()) sentAt = clock;
    }
    EXPECT_EQ(sentAt - 1000, c.due) << c.name;
  }
}

TEST_F(PositionSending, AHostSendsToEveryJoinedGuestByUdpOrTcp) {
  // This guest's socket stands in for the host's; the scripted guests take
  // its records.
  ServerSide = 1;
  // Kept at 1 although this side now acts as host, so that the cars in slots 1, 2, 5 and 6 still
  // count as its own.
  OwnConnection = 1;
  // The fixture's socket is connected to one address. A host sends to several, so it is replaced
  // by an unconnected one.
  NetCloseSocket(UdpSocket);
  UdpSocket = NetOpenUdp();
  NetBind(UdpSocket, Loopback(0));
  UdpPeer a, b;
  Pair tcp = ConnectedPair();
  AddConnection(NO_SOCKET, 2).udpPeer = a.address;
  AddConnection(tcp.ours, 3).tcpPositions = 1;
  AddConnection(NO_SOCKET, 4).udpPeer = b.address;
  JoinerState = JS_OK_SENT + 1;  // the last one has not entered the game
  race->raceClock = 1000;
  ASSERT_EQ(SendPositions(), 3);
  const std::vector<uint8_t> got = a.Next();
  // The two-byte header and three records of 64 bytes.
  ASSERT_EQ(got.size(), 194u);
  EXPECT_EQ(got[2], 12);
  PeerReader reader;
  const auto& frames = reader.Read(tcp.peer, 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0][0], CH_POSITIONS);
  // Without its channel byte the TCP frame must equal the UDP datagram byte for byte.
  EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + 1, frames[0].end()), got);
  // Sent after the positions from the same socket. If it is the first thing the joiner receives,
  // no record went to it before.
  NetSendTo(UdpSocket, kSentinel.data(), 3, b.address);
  EXPECT_EQ(b.Next(), kSentinel) << "the joiner not yet in the game is left out";
  NetCloseSocket(tcp.peer);
  JoinerState = JS_NONE;
}

// The sent record must be what EncodePosition makes of the car, and the sender must keep a copy in
// lastPacket, the same field the receiving side fills when it applies a record.
TEST_F(PositionSending, WhatIsSentIsWhatTheReceiverApplies) {
  Car* car = race->slots[1].car;
  race->raceClock = 1000;
  race->playerCount = 2;
  ASSERT_EQ(SendPositions(), 1);
  const std::vector<uint8_t> d = host.Next();
  ASSERT_EQ(d.size(), 66u);
  PositionPacket expected;
  // Zeroed first, so that any byte the encoder leaves alone has a defined value in the comparison.
  std::memset(expected.bytes, 0, 64);
  EncodePosition(*car, 12, &expected);
  EXPECT_EQ(std::memcmp(d.data() + 2, expected.bytes, 64), 0);
  EXPECT_EQ(std::memcmp(car->lastPacket, expected.bytes, 64), 0);
  EXPECT_EQ(car->controlBudget, 0x8000);
}

}  // namespace
