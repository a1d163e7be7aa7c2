/*
 * Loads fixture files into the human model and checks the skeletons, joints, figures, animations
 * and lookups made from them. Each test changes a knob of the fixture, writes the file and loads
 * it, then reads the model's static tables. Those tables outlive a test, and loading while a model
 * is loaded does nothing, so an unload must come before the next file can be read. The damaged
 * files check that a refused load leaves the model empty and adds one message. A last test covers
 * the matrix product and rotations that the expected orientations rest on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/fixed_math.h"
#include "ui/message_list.h"
#include "gfx/mesh_object.h"
#include "human_model_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/human_model.h"

namespace {

const char* const FIXTURE = "hmn.hmn";

class HumanModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMathConstants();
    // The message list is global, and the test of damaged files counts its entries.
    ClearMessages();
  }
  // Without this the next test's load would return 1 at once and leave it looking at this test's
  // model.
  void TearDown() override { HumanModel::Unload(); }

  int Load(const HumanFixture& x) {
    x.Write(FIXTURE);
    return HumanModel::LoadFrom(nullptr, FIXTURE);
  }

  TempFolder folder;
};

bool Near(float a, float b, float tolerance = 1e-4f) { return std::fabs(a - b) <= tolerance; }

TEST_F(HumanModelTest, BoxOfDensity1000Weighs48KgWithItsInertia) {
  ASSERT_TRUE(Load(HumanFixture{}));
  const BoxBody& b = HumanModel::skeletons[0].boxes[0];
  // The half extents are 0.1, 0.2 and 0.3 m, so the volume is 8 * 0.006 = 0.048 cubic metres. The
  // inertia about x is 48 / 3 * (0.04 + 0.09) = 2.08; y and z follow in the same way with 0.10 and
  // 0.05.
  EXPECT_FLOAT_EQ(b.mass, 48.0f);
  EXPECT_TRUE(Near(b.inertia.m[0], 2.08f));
  EXPECT_TRUE(Near(b.inertia.m[4], 1.6f));
  EXPECT_TRUE(Near(b.inertia.m[8], 0.8f));
  EXPECT_TRUE(Near(b.inverseInertia.m[0] * b.inertia.m[0], 1.0f));
  EXPECT_TRUE(Near(b.inverseInertia.m[8] * b.inertia.m[8], 1.0f));
  EXPECT_EQ(b.inertia.m[1], 0.0f);
  // The radius reaches from the centre to a corner, which is half the diagonal of the box.
  EXPECT_TRUE(Near(b.radius, std::sqrt(0.01f + 0.04f + 0.09f)));
  // The corners, in their fixed order.
  const float corners[8][3] = {{0.1f, 0.2f, 0.3f},  {-0.1f, 0.2f, 0.3f},  {0.1f, -0.2f, 0.3f},  {-0.1f, -0.2f, 0.3f},
                               {0.1f, 0.2f, -0.3f}, {-0.1f, 0.2f, -0.3f}, {0.1f, -0.2f, -0.3f}, {-0.1f, -0.2f, -0.3f}};
  // In the index of a corner, bit 0 makes x negative, bit 1 y and bit 2 z. Corner 5 is therefore
  // (-0.1, 0.2, -0.3).
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(b.points[i].hullPosition.x, corners[i][0]) << i;
    EXPECT_FLOAT_EQ(b.points[i].hullPosition.y, corners[i][1]) << i;
    EXPECT_FLOAT_EQ(b.points[i].hullPosition.z, corners[i][2]) << i;
  }
}

TEST_F(HumanModelTest, MirroredBoxMakesASecondBodyReflectedInX) {
  ASSERT_TRUE(Load(HumanFixture{}));
  const Skeleton& s = HumanModel::skeletons[0];
  // Two boxes in the file become three bodies, since the mirrored box adds its copy straight after
  // itself: box 1 is body 1 and its copy body 2.
  ASSERT_EQ(s.boxCount, FIXTURE_BONES);
  EXPECT_EQ(HumanModel::bodies[0].boxes[1].firstBody, 1);
  const BoxBody& right = s.boxes[1];
  const BoxBody& left = s.boxes[2];
  EXPECT_EQ(right.position.x, 13107);   // 0.2 m
  EXPECT_EQ(left.position.x, -13107);
  EXPECT_EQ(left.position.z, 65536);
  // RotationZ(0.3) and RotationZ(-0.3).
  EXPECT_TRUE(Near(right.orientation.m[1], -std::sin(0.3f)));
  // Reflecting in x turns a rotation about z the other way round, so the sine changes sign while
  // the cosine stays.
  EXPECT_TRUE(Near(left.orientation.m[1], std::sin(0.3f)));
  EXPECT_TRUE(Near(left.orientation.m[0], std::cos(0.3f)));
  EXPECT_FLOAT_EQ(left.mass, right.mass);
}

TEST_F(HumanModelTest, MirroredJointLinksTheMirroredBodiesWithLimitChords) {
  ASSERT_TRUE(Load(HumanFixture{}));
  const Skeleton& s = HumanModel::skeletons[0];
  // The file holds one joint; being mirrored, it gives a second one on the other side.
  ASSERT_EQ(s.jointCount, 2);
  const SkeletonLink& a = s.joints[0];
  const SkeletonLink& b = s.joints[1];
  EXPECT_EQ(a.bodyA, &s.boxes[0]);
  EXPECT_EQ(a.bodyB, &s.boxes[1]);
  EXPECT_EQ(b.bodyA, &s.boxes[0]);  // box 0 is not mirrored
  EXPECT_EQ(b.bodyB, &s.boxes[2]);
  // The limits of 90 and 30 degrees are kept as chords of the unit circle, 2 * sin(angle / 2): 2 *
  // sin(45) = 1.4142 and 2 * sin(15) = 0.5176.
  EXPECT_TRUE(Near(a.limit1, 1.4142f));
  EXPECT_TRUE(Near(a.limit2, 0.5176f));
  // The anchor (0.15, 0, 1.1) in box 0's frame, and mirrored for the copy.
  EXPECT_TRUE(Near(a.anchorA.x, 0.15f));
  // Box 0 is centred at z = 1.0 m and not turned, so the anchor's height in its frame is 1.1 - 1.0
  // = 0.1.
  EXPECT_TRUE(Near(a.anchorA.z, 0.1f));
  EXPECT_TRUE(Near(b.anchorA.x, -0.15f));
  // Each anchor is the same world point seen from either body.
  for (const SkeletonLink* l : {&a, &b}) {
    const FloatMatrix& ra = l->bodyA->orientation;
    const FloatMatrix& rb = l->bodyB->orientation;
    // Takes one world axis at a time: a row of the body's matrix times the local anchor, plus the
    // body's position in metres. The pointers step through x, y and z as three values in a row.
    for (int k = 0; k < 3; ++k) {
      const float* pa = &l->anchorA.x;
      const float* pb = &l->anchorB.x;
      const float wa = ra.m[3 * k] * pa[0] + ra.m[3 * k + 1] * pa[1] + ra.m[3 * k + 2] * pa[2] +
                       (&l->bodyA->position.x)[k] / 65536.0f;
      const float wb = rb.m[3 * k] * pb[0] + rb.m[3 * k + 1] * pb[1] + rb.m[3 * k + 2] * pb[2] +
                       (&l->bodyB->position.x)[k] / 65536.0f;
      EXPECT_TRUE(Near(wa, wb)) << k;
    }
  }
  EXPECT_EQ(a.words[0] | a.words[1] | a.words[2], 0);
}

TEST_F(HumanModelTest, ColourRowsGiveFiguresOfFourMeshes) {
  HumanFixture x;
  x.colourRows = 2;
  ASSERT_TRUE(Load(x));
  // The single part gives one figure for each colour row.
  ASSERT_EQ(HumanModel::figureCount, 2);
  for (int f = 0; f < 2; ++f) {
    const HumanFigure& fig = HumanModel::figures[f];
    EXPECT_EQ(fig.body, 0);
    EXPECT_EQ(fig.object, HumanModel::parts[0].object);
    for (MeshObject* m : fig.meshes) ASSERT_NE(m, nullptr);
    // Level 0 holds the box and its mirrored twin; the object has no
    // further levels, which are empty.
    EXPECT_EQ(fig.meshes[0]->triangleCount, 24);
    EXPECT_EQ(fig.meshes[1]->triangleCount, 0);
    EXPECT_EQ(fig.meshes[3]->triangleCount, 0);
  }
  // Each row's colour.
  EXPECT_EQ(HumanModel::figures[0].meshes[0]->vertices[0].colour->r, 100);
  EXPECT_EQ(HumanModel::figures[1].meshes[0]->vertices[0].colour->r, 101);
}

TEST_F(HumanModelTest, VerticesLieInTheSpaceOfTheirBone) {
  ASSERT_TRUE(Load(HumanFixture{}));
  const MeshObject* m = HumanModel::figures[0].meshes[0];
  int bones[3] = {};
  for (int i = 0; i < m->vertexCount; ++i) {
    ++bones[m->vertices[i].bone];
    // Box 1 is centred on its bone: every corner 0.05 m from it in x.
    EXPECT_NEAR(std::fabs(m->vertices[i].position.z / 65536.0), 0.05, 1e-3);
  }
  // The points belong to box 1, so they and their twins go to bones 1 and 2 and none to bone 0.
  EXPECT_EQ(bones[0], 0);
  EXPECT_GT(bones[1], 0);
  EXPECT_GT(bones[2], 0);
}

TEST_F(HumanModelTest, OlderVersionsGiveEveryPartKindThree) {
  HumanFixture x;
  // The change lies between 229 and 230: the older file gives kind 3 whatever was written, the
  // newer one gives the 2 from the file.
  x.version = 229;
  x.partKind = 2;
  ASSERT_TRUE(Load(x));
  EXPECT_EQ(HumanModel::parts[0].kind, 3);
  EXPECT_EQ(HumanModel::bodies[0].anims[0].frameCount, 2);
  // Needed between the two loads, or the second file would not be read.
  HumanModel::Unload();
  x.version = 230;
  ASSERT_TRUE(Load(x));
  EXPECT_EQ(HumanModel::parts[0].kind, 2);
}

TEST_F(HumanModelTest, AnimationsAndCrowdPosesAreRead) {
  ASSERT_TRUE(Load(HumanFixture{}));
  const HumanBody& b = HumanModel::bodies[0];
  EXPECT_EQ(b.anims[0].animWord, 7);
  EXPECT_EQ(b.anims[0].animScale, 2.5f);
  ASSERT_EQ(b.anims[0].frameCount, 2);
  // Frame 1 holds bone b at (1, b, 0) m, so bone 2 has y = 2 m. This would fail if the loader read
  // a wrong number of bones per frame.
  EXPECT_EQ(b.anims[0].frames[1].pose[2].position.y, 2 * 65536);
  // The file has one animation; the places after it must be left empty.
  EXPECT_EQ(b.anims[1].frameCount, 0);
  ASSERT_EQ(b.crowdPoseCount, 1);
  EXPECT_STREQ(b.crowdPoses[0].name, "wave");
  EXPECT_EQ(b.crowdPoses[0].kindMask, 5);
  EXPECT_EQ(b.crowdPoses[0].second.frameCount, 1);
  EXPECT_EQ(b.crowdPoses[0].rangeMin, 0.25f);
  EXPECT_EQ(b.crowdPoses[0].rangeMax, 0.75f);
}

TEST_F(HumanModelTest, FigureLookups) {
  HumanFixture x;
  x.colourRows = 3;
  ASSERT_TRUE(Load(x));
  EXPECT_EQ(HumanModel::FindFirstFigure(0), 0);
  EXPECT_EQ(HumanModel::FindFirstFigure(1), 3);  // none: the figure count
  EXPECT_EQ(HumanModel::FindLastFigure(0), 2);
  // This search answers 0 when nothing matches, the same as a match at figure 0, so the result
  // alone does not tell the two apart.
  EXPECT_EQ(HumanModel::FindLastFigure(1), 0);
  EXPECT_EQ(HumanModel::GetFigureBody(0), 0);
  // An index below 0 or past the last figure gives 2, whatever bodies are loaded.
  EXPECT_EQ(HumanModel::GetFigureBody(-1), 2);
  EXPECT_EQ(HumanModel::GetFigureBody(3), 2);
  HumanModel::Unload();
  // Only figure 0 fits: the backward search never returns it as a match.
  x.colourRows = 1;
  ASSERT_TRUE(Load(x));
  EXPECT_EQ(HumanModel::FindLastFigure(0), 0);
  EXPECT_EQ(HumanModel::FindFirstFigure(0), 0);
  HumanModel::Unload();
  // With nothing loaded the figure count is 0, so "none found" is 0 as well.
  EXPECT_EQ(HumanModel::FindFirstFigure(0), 0);
  EXPECT_EQ(HumanModel::GetFigureBody(0), 2);
}

TEST_F(HumanModelTest, CrowdOnlyPartsAreNotSeatable) {
  HumanFixture x;
  x.partKind = 2;
  ASSERT_TRUE(Load(x));
  // The figure count means that none was found: the part has a figure of body 0, but its kind
  // keeps it out of the search.
  EXPECT_EQ(HumanModel::FindFirstFigure(0), HumanModel::figureCount);
  EXPECT_EQ(HumanModel::skeletons[0].word0, 0);
}

TEST_F(HumanModelTest, SeatableBodiesWearTheHelmet) {
  ASSERT_TRUE(Load(HumanFixture{}));
  // The mask leaves room for other bits in the word.
  EXPECT_EQ(HumanModel::skeletons[0].word0 & SKELETON_WEARS_HELMET, SKELETON_WEARS_HELMET);
  EXPECT_EQ(HumanModel::skeletons[0].word1, 0);
}

TEST_F(HumanModelTest, DamagedFilesAreRefusedWhole) {
  struct Case {
    const char* what;
    void (*spoil)(HumanFixture*);
  };
  const Case cases[] = {
      {"negative part count", [](HumanFixture* x) { x->partCount = -1; }},
      {"part of a missing body", [](HumanFixture* x) { x->partBody = 1; }},
      {"negative body", [](HumanFixture* x) { x->partBody = -1; }},
      {"point part beyond the boxes", [](HumanFixture* x) { x->pointPart = 2; }},
      {"joint box beyond the boxes", [](HumanFixture* x) { x->jointBoxB = 2; }},
      {"negative joint box", [](HumanFixture* x) { x->jointBoxB = -1; }},
      {"negative box count", [](HumanFixture* x) { x->boxCount = -2; }},
      {"19 animations", [](HumanFixture* x) { x->animCount = 19; }},
      {"negative frame count", [](HumanFixture* x) { x->frameCount = -1; }},
      {"too many frames", [](HumanFixture* x) { x->frameCount = ANIM_MAX_FRAMES + 1; }},
      {"negative crowd pose count", [](HumanFixture* x) { x->crowdPoseCount = -1; }},
      {"cut short", [](HumanFixture* x) { x->cutShort = true; }},
      {"too many bodies", [](HumanFixture* x) { x->bodyCount = HUMAN_MAX_BODIES + 1; }},
  };
  // Each case starts from a good fixture and spoils one value, so a load that wrongly succeeds
  // points to the missing check. A failed load leaves nothing loaded, so the cases need no unload
  // between them.
  for (const Case& c : cases) {
    HumanFixture x;
    c.spoil(&x);
    ClearMessages();
    EXPECT_EQ(Load(x), 0) << c.what;
    EXPECT_EQ(HumanModel::loaded, 0) << c.what;
    EXPECT_EQ(HumanModel::partCount, 0) << c.what;
    EXPECT_EQ(HumanModel::bodyCount, 0) << c.what;
    // One message per refused file: a loader that reported the fault at several levels would fail
    // here.
    EXPECT_EQ(Messages.count, 1) << c.what;
    EXPECT_EQ(std::string(Messages.visible[0].text), "Human model file is damaged : hmn.hmn") << c.what;
  }
  // A good file loads afterwards.
  EXPECT_EQ(Load(HumanFixture{}), 1);
}

TEST_F(HumanModelTest, MissingFileLeavesTheModelUnloaded) {
  EXPECT_EQ(HumanModel::Load(), 0);
  EXPECT_EQ(HumanModel::loaded, 0);
  EXPECT_EQ(HumanModel::figureCount, 0);
  HumanModel::Unload();
  // With nothing loaded, unloading and rebuilding must both do nothing; in particular a rebuild
  // must not mark the model as loaded.
  HumanModel::Rebuild();
  EXPECT_EQ(HumanModel::loaded, 0);
}

TEST_F(HumanModelTest, RebuildMakesTheSameFigures) {
  ASSERT_TRUE(Load(HumanFixture{}));
  // The counts are copied first, because the rebuild makes the figures anew.
  const int figures = HumanModel::figureCount;
  const int triangles = HumanModel::figures[0].meshes[0]->triangleCount;
  HumanModel::Rebuild();
  EXPECT_EQ(HumanModel::loaded, 1);
  EXPECT_EQ(HumanModel::figureCount, figures);
  EXPECT_EQ(HumanModel::figures[0].meshes[0]->triangleCount, triangles);
  EXPECT_EQ(HumanModel::skeletons[0].boxCount, FIXTURE_BONES);
  // Loading again while loaded changes nothing.
  EXPECT_EQ(HumanModel::LoadFrom(nullptr, "missing.hmn"), 1);
}

TEST(FloatMatrixTest, RotationsAndProduct) {
  FloatMatrix z, xy, product;
  z.SetRotationZ(0.5f);
  EXPECT_NEAR(z.m[0], std::cos(0.5), 1e-6);
  EXPECT_NEAR(z.m[1], -std::sin(0.5), 1e-6);
  EXPECT_NEAR(z.m[3], std::sin(0.5), 1e-6);
  EXPECT_EQ(z.m[8], 1.0f);
  xy.SetRotationXY(0.3f, 0.7f);
  // RotationX(0.3) x RotationY(0.7) through the product.
  FloatMatrix rx, ry;
  rx.SetRotationXY(0.3f, 0.0f);
  ry.SetRotationXY(0.0f, 0.7f);
  // The order matters, as rotations about different axes do not commute: x on the left and y on
  // the right must match SetRotationXY.
  rx.Multiply(&ry, &product);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], xy.m[i], 1e-6) << i;
  // The product may be written over an input.
  z.Multiply(&z, &z);
  FloatMatrix twice;
  twice.SetRotationZ(1.0f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(z.m[i], twice.m[i], 1e-6) << i;
}

}  // namespace
