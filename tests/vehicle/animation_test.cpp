/*
 * Checks how animation records are read from files and turned into the poses of a car's occupants
 * and of crowd figures. The tests write small fixture files whose bone positions encode the frame
 * and bone number, load them, and compare the fixed-point results, where 65536 stands for 1. The
 * occupant tests need the human model loaded first, since figures, bodies and the rest pose come
 * from it. They also read the shared message list, which shows whether a file was missing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "ui/message_list.h"
#include "gfx/object3d_reader.h"
#include "human_model_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/animation.h"
#include "vehicle/car.h"
#include "vehicle/driver_animation.h"
#include "vehicle/human_model.h"

namespace {

// A count of 0 is valid: the load succeeds and the word and scale are still read, but no frame
// array is allocated. Free puts the scale back to 1.
TEST(AnimationTest, RecordWithoutFramesLeavesFramesNull) {
  TempFolder folder;
  WriteFixtureAnim("empty.ban", 0, 3);
  Anim a;
  ASSERT_EQ(LoadAnim(&a, "empty.ban", 3), 1);
  EXPECT_EQ(a.frameCount, 0);
  EXPECT_EQ(a.frames, nullptr);
  EXPECT_EQ(a.animWord, 7);
  EXPECT_EQ(a.animScale, 2.5f);
  a.Free();
  EXPECT_EQ(a.animScale, 1.0f);
}

TEST(AnimationTest, FramesHoldOneTransformPerBone) {
  TempFolder folder;
  WriteFixtureAnim("walk.ban", 3, 4);
  Anim a;
  ASSERT_EQ(LoadAnim(&a, "walk.ban", 4), 1);
  ASSERT_EQ(a.frameCount, 3);
  EXPECT_EQ(a.frames[2].key, 2.0f);
  // The fixture stores the frame number in x and the bone number in y, so frame 2, bone 3 must
  // read 2 and 3 in fixed point. Mixed-up frame or bone indexing would show at once.
  EXPECT_EQ(a.frames[2].pose[3].position.x, 2 * 65536);
  EXPECT_EQ(a.frames[2].pose[3].position.y, 3 * 65536);
  EXPECT_EQ(a.frames[1].pose[0].matrix.m[4], 65536);
  a.Free();
  EXPECT_EQ(a.frames, nullptr);
  EXPECT_EQ(a.frameCount, 0);
}

TEST(AnimationTest, MissingShortOrOddFilesAreRefused) {
  TempFolder folder;
  Anim a;
  EXPECT_EQ(LoadAnim(&a, "missing.ban", 3), 0);
  // Read at a larger bone count than written: the record is cut short.
  WriteFixtureAnim("small.ban", 2, 3);
  // Two frames of three bones hold 6 transforms, while reading with four bones asks for 8. The
  // failed load must leave the Anim empty, not partly filled.
  EXPECT_EQ(LoadAnim(&a, "small.ban", 4), 0);
  EXPECT_EQ(a.frames, nullptr);
  EXPECT_EQ(a.frameCount, 0);
  // A frame count out of range.
  for (int count : {-1, ANIM_MAX_FRAMES + 1}) {
    BinaryFile f;
    CreateBinaryFile(&f, nullptr, "odd.ban", "KVANIM", 0, 247);
    WriteInt(&f, 0);
    WriteFloat(&f, 1.0f);
    WriteInt(&f, count);
    CloseBinaryFile(&f);
    EXPECT_EQ(LoadAnim(&a, "odd.ban", 3), 0) << count;
    EXPECT_EQ(a.frameCount, 0) << count;
  }
  // Another kind of file.
  BinaryFile f;
  // Only the file tag differs in kind from KVANIM, and the load must fail on it.
  CreateBinaryFile(&f, nullptr, "other.ban", "KVOTHR", 0, 247);
  CloseBinaryFile(&f);
  EXPECT_EQ(LoadAnim(&a, "other.ban", 3), 0);
}

TEST(AnimationTest, FromSkeletonCapturesThePresentPose) {
  Skeleton s{};
  s.boxCount = 2;
  s.boxes = new BoxBody[2];
  s.boxes[0].position = {65536, 0, 0};
  s.boxes[1].position = {0, 2 * 65536, 0};
  for (int i = 0; i < 2; ++i) s.boxes[i].orientation = FloatMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  Anim a;
  // A value other than the default, so the check below proves that FromSkeleton resets the scale
  // to 1. The float matrices are converted as well: 1.0 becomes 65536.
  a.animScale = 3.0f;
  a.FromSkeleton(&s);
  ASSERT_EQ(a.frameCount, 1);
  EXPECT_EQ(a.animScale, 1.0f);
  EXPECT_EQ(a.frames[0].key, 0.0f);
  EXPECT_EQ(a.frames[0].pose[1].position.y, 2 * 65536);
  EXPECT_EQ(a.frames[0].pose[0].matrix.m[0], 65536);
  a.Free();
  s.Free();
}

// A car seated with the fixture's model: body 0 figures 0 and 1, body 1
// (female) figure 2.
class OccupantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMathConstants();
    // The list is shared by the whole program, so it is emptied here for the message counts in the
    // tests to start from 0.
    ClearMessages();
    std::filesystem::create_directories("data/hmn");
    std::filesystem::create_directories("data/move");
    // Two parts: a male figure of two rows and a female one.
    HumanFixture x;
    x.bodyCount = 2;
    x.Write("data/hmn/male.hmn");
    ASSERT_TRUE(HumanModel::LoadFrom(nullptr, "data/hmn/male.hmn"));
    HumanModel::figures[HumanModel::figureCount - 1].body = 1;  // the last row stands for a female figure
    std::memcpy(car.codeText, "AB", 2);
  }
  void TearDown() override {
    // A pose keeps a pointer into HumanModel::figures, so the poses go before the model is
    // unloaded.
    car.FreeOccupantAnims();
    HumanModel::Unload();
  }

  TempFolder folder;
  Car car;
};

TEST(OccupantPathTest, FemaleFiguresTakeTheFSuffix) {
  char path[64];
  // Body values 1 and 2 both take the suffix, 0 does not.
  MakeOccupantAnimPath(path, sizeof path, "steer", "AB", 1);
  EXPECT_STREQ(path, "data\\move\\steer_AB_F.ban");
  MakeOccupantAnimPath(path, sizeof path, "steer", "AB", 0);
  EXPECT_STREQ(path, "data\\move\\steer_AB.ban");
  MakeOccupantAnimPath(path, sizeof path, "sit", "AB", 2);
  EXPECT_STREQ(path, "data\\move\\sit_AB_F.ban");
}

TEST_F(OccupantTest, DriverIsPosedFromTheSteerAnimation) {
  WriteFixtureAnim("data/move/steer_AB.ban", 3, FIXTURE_BONES);
  car.driverFigure = 0;
  // PoseDriver places the steering angle relative to this lock, so it has to be set before the
  // first pose.
  car.maxLock = 0.5f;  // the setup's lock; the car here is not loaded
  car.steerAngle = 0.2f;
  car.LoadOccupantAnims();
  ASSERT_NE(car.driverPose, nullptr);
  ASSERT_NE(car.driverAnim, nullptr);
  EXPECT_EQ(Messages.count, 0);
  EXPECT_EQ(car.driverAnim->frameCount, 3);
  EXPECT_EQ(car.driverPose->boneCount, FIXTURE_BONES);
  EXPECT_EQ(car.driverPose->figure, &HumanModel::figures[0]);
  // Posed at steering 0: the middle frame; the steering is put back.
  EXPECT_EQ(car.driverPose->bones[2].position.x, 65536);
  EXPECT_EQ(car.steerAngle, 0.2f);
  // Full lock one way is the first frame, the other way the last.
  FloatVec head{};
  car.steerAngle = car.maxLock;
  car.PoseDriver(&head);
  EXPECT_EQ(car.driverPose->bones[2].position.x, 0);
  car.steerAngle = -car.maxLock;
  car.PoseDriver(&head);
  EXPECT_EQ(car.driverPose->bones[2].position.x, 2 * 65536);
  // The head position comes back in floats: 2 * 65536 in fixed point is 2.0.
  EXPECT_EQ(head.x, 2.0f);
  // Half way between: a blend of two frames.
  car.steerAngle = car.maxLock * 0.5f;
  car.PoseDriver(&head);
  EXPECT_EQ(car.driverPose->bones[2].position.x, 32768);
  // A second call loads nothing more.
  Anim* anim = car.driverAnim;
  car.LoadOccupantAnims();
  EXPECT_EQ(car.driverAnim, anim);
}

TEST_F(OccupantTest, FemaleDriverLoadsTheFFile) {
  WriteFixtureAnim("data/move/steer_AB_F.ban", 1, FIXTURE_BONES);
  // The row that SetUp marked as body 1. Only the _F file exists in this test, so an empty message
  // list proves that the suffixed path was used.
  car.driverFigure = HumanModel::figureCount - 1;
  car.LoadOccupantAnims();
  ASSERT_NE(car.driverAnim, nullptr);
  EXPECT_EQ(Messages.count, 0);
  EXPECT_EQ(car.driverAnim->frameCount, 1);
}

TEST_F(OccupantTest, MissingFileGivesOneMessageAndTheRestPose) {
  car.driverFigure = 0;
  car.LoadOccupantAnims();
  ASSERT_NE(car.driverPose, nullptr);
  ASSERT_EQ(Messages.count, 1);
  EXPECT_EQ(std::string(Messages.visible[0].text), "Can't load anim : data\\move\\steer_AB.ban");
  ASSERT_EQ(car.driverAnim->frameCount, 1);
  // The fallback is a single frame taken from the model's own skeleton, so each bone must sit
  // where the matching box does. As that frame then counts as loaded, the second call below
  // neither retries nor adds a message.
  const Skeleton& s = HumanModel::skeletons[0];
  for (int b = 0; b < FIXTURE_BONES; ++b) EXPECT_EQ(car.driverPose->bones[b].position.x, s.boxes[b].position.x);
  car.LoadOccupantAnims();
  EXPECT_EQ(Messages.count, 1);
}

TEST_F(OccupantTest, FigureBeyondTheModelBecomesZeroAndNegativeLoadsNothing) {
  car.driverFigure = -1;
  car.LoadOccupantAnims();
  EXPECT_EQ(car.driverPose, nullptr);
  // An index past the last figure is corrected in the car itself, not just for this load, while -1
  // above means no driver at all.
  car.driverFigure = 99;
  car.LoadOccupantAnims();
  EXPECT_EQ(car.driverFigure, 0);
  EXPECT_NE(car.driverPose, nullptr);
}

TEST_F(OccupantTest, PassengerSeats) {
  WriteFixtureAnim("data/move/sit_AB.ban", 1, FIXTURE_BONES);
  WriteFixtureAnim("data/move/sit_AB_F.ban", 1, FIXTURE_BONES);
  WriteFixtureAnim("data/move/steer_AB.ban", 1, FIXTURE_BONES);
  struct Case {
    const char* what;
    int flags;
    float driverX;
    int passengers;
    bool seated[4];
  };
  // passengers packs two bits for each place, lowest bits first, and 0 leaves a place empty. 0xC4
  // is 11 00 01 00 in binary, so places 2 and 4 are taken. Place 1 needs the front seat flag and a
  // driver far enough off centre on either side: 0.35 and -0.4 pass, 0.2 does not. Places 2 to 4
  // need the rear seats flag.
  const Case cases[] = {
      {"front seat, driver off centre", CAR_FRONT_PASSENGER_SEAT, 0.35f, 0x01, {true, false, false, false}},
      {"no front seat", 0, 0.35f, 0x01, {false, false, false, false}},
      {"driver on the centre line", CAR_FRONT_PASSENGER_SEAT, 0.2f, 0x01, {false, false, false, false}},
      {"driver left of centre", CAR_FRONT_PASSENGER_SEAT, -0.4f, 0x02, {true, false, false, false}},
      {"rear places", CAR_REAR_SEATS, 0.35f, 0xC4, {false, true, false, true}},
      {"rear places without rear seats", CAR_FRONT_PASSENGER_SEAT, 0.35f, 0xFC, {false, false, false, false}},
      {"all places", CAR_FRONT_PASSENGER_SEAT | CAR_REAR_SEATS, 0.35f, 0xFF, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    // Occupants already loaded are kept by LoadOccupantAnims, so without this a row would see the
    // seats of the row before.
    car.FreeOccupantAnims();
    car.definitionFlags = c.flags;
    car.driverPosition.x = c.driverX;
    car.setupPassengers = static_cast<uint8_t>(c.passengers);
    car.driverFigure = 0;
    car.LoadOccupantAnims();
    for (int p = 0; p < 4; ++p) EXPECT_EQ(car.passengers[p] != nullptr, c.seated[p]) << c.what << " place " << p + 1;
  }
  EXPECT_EQ(Messages.count, 0);
}

TEST_F(OccupantTest, PassengerValuesChooseTheBody) {
  // Body 1 has no seatable figure of its own in this model: make the last
  // figure the only female one and ask for each value.
  car.definitionFlags = CAR_REAR_SEATS;
  // Places 2, 3 and 4 get the values 3, 2 and 1; place 1 stays 0. No animation files are written
  // here, since only the choice of figure is checked.
  car.setupPassengers = (3 << 2) | (2 << 4) | (1 << 6);
  car.driverFigure = 0;
  car.LoadOccupantAnims();
  ASSERT_NE(car.passengers[1], nullptr);
  ASSERT_NE(car.passengers[2], nullptr);
  ASSERT_NE(car.passengers[3], nullptr);
  EXPECT_EQ(car.passengers[1]->figure->body, 0);  // 3: male
  EXPECT_EQ(car.passengers[2]->figure->body, 1);  // 2: female
  EXPECT_EQ(car.passengers[3]->figure->body, 0);  // 1: male
}

TEST_F(OccupantTest, UnloadedModelDropsThePoses) {
  car.driverFigure = 0;
  car.LoadOccupantAnims();
  ASSERT_NE(car.driverPose, nullptr);
  HumanModel::Unload();
  // With no model loaded, the call must release the old pose and animation, because the figure
  // that the pose points to is gone.
  car.LoadOccupantAnims();
  EXPECT_EQ(car.driverPose, nullptr);
  EXPECT_EQ(car.driverAnim, nullptr);
}

TEST(CrowdPoseTest, SecondChannelOnlyWithTheBlendFlag) {
  TempFolder folder;
  for (int flags : {0, CROWD_POSE_BLENDED}) {
    BinaryFile f;
    CreateBinaryFile(&f, nullptr, "pose.bin", "KVPOSE", 0, 247);
    WriteInt(&f, flags);
    WriteInt(&f, 6);
    WritePaddedString(&f, "cheer", 16);
    // Each channel is a complete animation record of one frame with one bone, whose transform is
    // 12 integers. The two range floats follow only when blended; otherwise the range keeps its
    // defaults of 0 and 1.
    for (int channel = 0; channel < (flags ? 2 : 1); ++channel) {
      WriteInt(&f, 0);
      WriteFloat(&f, 1.0f);
      WriteInt(&f, 1);
      WriteFloat(&f, 0.0f);
      for (int i = 0; i < 12; ++i) WriteInt(&f, channel);
    }
    if (flags) {
      WriteFloat(&f, -1.0f);
      WriteFloat(&f, 3.0f);
    }
    WriteInt(&f, 12345);  // what follows the record
    CloseBinaryFile(&f);
    int extra = 0, version = 0;
    OpenBinaryFile(&f, nullptr, "pose.bin", "KVPOSE", &extra, &version, 247);
    ObjectReader reader(&f);
    CrowdPose p;
    ASSERT_EQ(p.Read(&reader, 1), 1);
    EXPECT_STREQ(p.name, "cheer");
    EXPECT_EQ(p.kindMask, 6);
    EXPECT_EQ(p.first.frameCount, 1);
    EXPECT_EQ(p.second.frameCount, flags ? 1 : 0);
    EXPECT_EQ(p.rangeMin, flags ? -1.0f : 0.0f);
    EXPECT_EQ(p.rangeMax, flags ? 3.0f : 1.0f);
    // Reading this marker correctly proves that Read consumed exactly its own record, with or
    // without the second channel.
    EXPECT_EQ(reader.S32(), 12345);
    p.Free();
    CloseBinaryFile(&f);
  }
}

}  // namespace
