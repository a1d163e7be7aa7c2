// The spectators of a crowd line, with the generated human model: the
// slots and the density, slots that do not depend on the figures' own
// draws, sizes, poses by the value along the line, searches that end on a
// model without spectators or fitting poses, the level by distance, the
// culling by each spectator's sphere, and the world's populate and clear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "support/fixed_math_ready.h"
#include "support/temp_folder.h"
#include "immediate_draw_record.h"
#include "gfx/mesh_object.h"
#include "vehicle/animation.h"
#include "vehicle/human_model.h"
#include "world/crowd_object_record.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

using namespace immediate_draw;
constexpr Fixed M = 65536;
constexpr int HAND = 8;  // the right hand's bone: head, neck, chest, pelvis, then right and left limbs

class CrowdTest : public RecordedDrawing {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    RecordedDrawing::SetUp();
    PrepareFixedMath();
    ASSERT_EQ(HumanModel::Load(), 1);
    savedSeed_ = WindSeed;
    savedFov_ = FovScale;
    FovScale = 2.0f;  // the level distance is the camera distance
  }
  void TearDown() override {
    HumanModel::Unload();
    WindSeed = savedSeed_;
    FovScale = savedFov_;
    RecordedDrawing::TearDown();
  }
  static std::unique_ptr<CrowdObject> Line(float length, FixedVec at = {0, 0, 0}) {
    auto c = std::make_unique<CrowdObject>(&at);
    c->length = length;
    c->ComputeBounds();
    return c;
  }
  // Where each spectator stands along the line (its x, the line unturned).
  static std::vector<Fixed> Places(const CrowdObject& c) {
    std::vector<Fixed> out;
    for (int i = 0; i < c.spectatorCount; ++i) out.push_back(c.spectators[i].transform.position.x);
    return out;
  }
  // The size a spectator is drawn at: its figure's height x its matrix's scale.
  static double Size(const OccupantPose& s) {
    const FixedMatrix& m = s.transform.matrix;
    return std::sqrt(double(m.m[0]) * m.m[0] + double(m.m[3]) * m.m[3] + double(m.m[6]) * m.m[6]) / M * s.figure->height;
  }

  static TempFolder* folder_;
  uint16_t savedSeed_ = 0;
  float savedFov_ = 1.0f;
};

TempFolder* CrowdTest::folder_ = nullptr;

TEST_F(CrowdTest, AFourMetreLineHasFiveSlots) {
  const struct {
    float density;
    int spectators;
  } cases[] = {{0.0f, 0}, {1.0f, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.density);
    auto line = Line(4.0f);
    WindSeed = 777;
    line->Populate(c.density);
    EXPECT_EQ(line->spectatorCount, c.spectators);
    EXPECT_EQ(line->spectators == nullptr, c.spectators == 0);
  }
  // Full: one every 0.8 m, centred on the line.
  auto line = Line(4.0f);
  line->Populate(1.0f);
  EXPECT_EQ(Places(*line), (std::vector<Fixed>{-104858, -52429, 0, 52429, 104858}));  // -1.6 .. 1.6 m
}

TEST_F(CrowdTest, TheSlotsDoNotDependOnTheFiguresOwnDraws) {
  auto line = Line(40.0f);
  WindSeed = 4321;
  line->Populate(0.5f);
  const std::vector<Fixed> places = Places(*line);
  ASSERT_GT(places.size(), 10u);
  ASSERT_LT(places.size(), 40u);
  // The same seed gives the same crowd.
  WindSeed = 4321;
  line->Populate(0.5f);
  EXPECT_EQ(Places(*line), places);
  // Only one figure of nine left usable: the search draws far more often,
  // yet the same slots are taken.
  std::vector<int32_t> kinds;
  for (int f = 0; f < HumanModel::figureCount; ++f) {
    kinds.push_back(HumanModel::figures[f].kind);
    if (f != HumanModel::figureCount - 1) HumanModel::figures[f].kind &= ~HUMAN_PART_CROWD;
  }
  WindSeed = 4321;
  line->Populate(0.5f);
  EXPECT_EQ(Places(*line), places);
  for (int i = 0; i < line->spectatorCount; ++i)
    EXPECT_EQ(line->spectators[i].figure, &HumanModel::figures[HumanModel::figureCount - 1]);
  // No figure usable at all: the search gives up and the slots stay empty.
  HumanModel::figures[HumanModel::figureCount - 1].kind = HUMAN_PART_SEATABLE;
  WindSeed = 4321;
  line->Populate(1.0f);
  EXPECT_EQ(line->spectatorCount, 0);
  for (int f = 0; f < HumanModel::figureCount; ++f) HumanModel::figures[f].kind = kinds[static_cast<size_t>(f)];
}

TEST_F(CrowdTest, SpectatorsStandOnTheTurnedLineAtTheirSizes) {
  const FixedVec at = {100 * M, 50 * M, 0};
  auto line = Line(8.0f, at);
  line->heading = 1.5707964f;  // the line runs along world y
  line->startHeight = 1.0f;
  line->endHeight = 3.0f;
  line->Populate(1.0f);
  ASSERT_EQ(line->spectatorCount, 10);
  for (int i = 0; i < line->spectatorCount; ++i) {
    SCOPED_TRACE(i);
    const OccupantPose& s = line->spectators[i];
    ASSERT_NE(s.figure, nullptr);
    EXPECT_TRUE(s.figure->kind & HUMAN_PART_CROWD);
    const double along = -3.6 + 0.8 * i, f = (i + 0.5) / 10.0;
    EXPECT_NEAR(s.transform.position.x / double(M), 100.0, 1e-3);  // the heading truncated to 1/65536 of a turn
    EXPECT_NEAR(s.transform.position.y / double(M), 50.0 + along, 1e-3);
    EXPECT_NEAR(s.transform.position.z / double(M), 1.0 + 2.0 * f, 1e-3);
    EXPECT_LE(std::fabs(Size(s) - s.figure->height), 0.1 + 1e-3);
    ASSERT_NE(s.bones, nullptr);
    EXPECT_EQ(s.boneCount, HumanModel::skeletons[s.figure->body].boxCount);
  }
  line->Clear();
  EXPECT_EQ(line->spectatorCount, 0);
  EXPECT_EQ(line->spectators, nullptr);
}

TEST_F(CrowdTest, PosesFollowTheValueAlongTheLine) {
  auto line = Line(24.0f);
  // Only the blended "wave" pose has bit 1 of its crowd mask: from arms
  // down at the start of the line to arms up at its end.
  line->crowdKind = 1;
  line->startPoseValue = 0.0f;
  line->endPoseValue = 1.55f;
  line->Populate(1.0f);
  ASSERT_EQ(line->spectatorCount, 30);
  const OccupantPose& first = line->spectators[0];
  const OccupantPose& last = line->spectators[29];
  EXPECT_GT(last.bones[HAND].position.z, first.bones[HAND].position.z + M / 2) << "the hands rise along the line";
  // Crowd kind 0 takes the plain "stand" pose too, copied as it is.
  line->crowdKind = 0;
  line->startPoseValue = line->endPoseValue = 0.5f;
  line->Populate(1.0f);
  int standing = 0;
  for (int i = 0; i < line->spectatorCount; ++i) {
    const OccupantPose& s = line->spectators[i];
    const CrowdPose& stand = HumanModel::bodies[s.figure->body].crowdPoses[0];
    if (std::memcmp(s.bones, stand.first.frames[0].pose, sizeof(FixedTransform) * s.boneCount) == 0) ++standing;
  }
  EXPECT_GT(standing, 0);
  EXPECT_LT(standing, line->spectatorCount);
}

TEST_F(CrowdTest, WithoutAFittingPoseTheBodysPoseIsKept) {
  auto line = Line(4.0f);
  line->crowdKind = 1;  // only the blended pose, whose range ends at 1
  line->startPoseValue = line->endPoseValue = 5.0f;
  for (int b = 0; b < HumanModel::bodyCount; ++b) {
    // A skeleton posed as the male body's first animation.
    HumanModel::skeletons[b].SetPose(HumanModel::bodies[b].anims[0].frames[0].pose);
  }
  line->Populate(1.0f);
  ASSERT_EQ(line->spectatorCount, 5);
  for (int i = 0; i < 5; ++i) {
    const OccupantPose& s = line->spectators[i];
    SkeletonPose* now = HumanModel::skeletons[s.figure->body].CapturePose();
    EXPECT_EQ(std::memcmp(s.bones, now, sizeof(FixedTransform) * s.boneCount), 0) << i;
    delete[] now;
  }
  // A kind no pose has: the same.
  line->crowdKind = 40;
  line->startPoseValue = line->endPoseValue = 0.5f;
  line->Populate(1.0f);
  EXPECT_EQ(line->spectatorCount, 5);
}

TEST_F(CrowdTest, DrawnAtTheLevelOfTheirDistanceAndCulledByTheirOwnSpheres) {
  // The generated figures have levels up to 25 m and 300 m.
  const struct {
    int metres;
    int level;  // -1: beyond the last
  } cases[] = {{10, 0}, {100, 1}, {400, -1}};
  const MeshObject* levels[2] = {HumanModel::figures[5].meshes[0], HumanModel::figures[5].meshes[1]};
  ASSERT_NE(levels[0], nullptr);
  ASSERT_NE(levels[1], nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    auto line = Line(0.8f, {0, c.metres * M, 0});
    line->Populate(1.0f);
    ASSERT_EQ(line->spectatorCount, 1);
    Recorded = Record{};
    line->Draw();
    size_t triangles = 0;
    for (const Batch& b : Recorded.batches) triangles += b.triangles.size();
    const MeshObject* mesh = c.level < 0 ? nullptr : line->spectators[0].figure->meshes[c.level];
    EXPECT_EQ(triangles, mesh ? static_cast<size_t>(mesh->triangleCount) : 0u);
  }
  auto line = Line(8.0f, {0, 20 * M, 0});
  line->Populate(1.0f);
  ASSERT_EQ(line->spectatorCount, 10);
  // The line wholly in view: no spectator is tested on its own.
  Recorded = Record{};
  line->Draw();
  EXPECT_EQ(Recorded.frustumTests, 1);
  EXPECT_GT(Recorded.Triangles(), 0u);
  // The line across the view's edge, every spectator outside it.
  Recorded = Record{};
  Recorded.answers = {4};
  Recorded.frustumAnswer = 256;
  line->Draw();
  EXPECT_EQ(Recorded.frustumTests, 11);
  EXPECT_EQ(Recorded.Triangles(), 0u);
  // The line outside the view: nothing more.
  Recorded = Record{};
  Recorded.frustumAnswer = 256;
  line->Draw();
  EXPECT_EQ(Recorded.frustumTests, 1);
}

TEST_F(CrowdTest, TheWorldPopulatesAndClearsEveryLine) {
  World w;
  w.crowdDensity = 1.0f;
  const FixedVec at = {0, 0, 0};
  w.objects[w.objectCount++] = new CrowdObject(&at);
  w.objects[w.objectCount++] = new CrowdObject(&at);
  static_cast<CrowdObject*>(w.objects[1])->length = 1.6f;
  w.PopulateCrowds();
  EXPECT_EQ(static_cast<CrowdObject*>(w.objects[0])->spectatorCount, 6);  // 5 m
  EXPECT_EQ(static_cast<CrowdObject*>(w.objects[1])->spectatorCount, 2);
  w.ClearCrowds();
  EXPECT_EQ(static_cast<CrowdObject*>(w.objects[0])->spectatorCount, 0);
  EXPECT_EQ(static_cast<CrowdObject*>(w.objects[1])->spectatorCount, 0);
  // Without the human model nothing is placed.
  HumanModel::Unload();
  w.PopulateCrowds();
  EXPECT_EQ(static_cast<CrowdObject*>(w.objects[0])->spectatorCount, 0);
  // The destructor clears a populated line (the sanitizer build sees a leak).
  ASSERT_EQ(HumanModel::Load(), 1);
  w.PopulateCrowds();
}

TEST_F(CrowdTest, ALineOfNoLengthHoldsNoOne) {
  for (float length : {0.0f, -3.0f, NAN, 0.5f}) {
    auto line = Line(length);
    line->Populate(1.0f);
    EXPECT_EQ(line->spectatorCount, 0) << length;
  }
  auto huge = Line(1e30f);
  huge->Populate(0.0f);
  EXPECT_EQ(huge->spectatorCount, 0) << "the slots are capped; none taken at density 0";
}

}  // namespace
