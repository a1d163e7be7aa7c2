// The display-mode stack and the per-car camera views file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/view_mode_camera_views.h"
#include "support/temp_folder.h"

namespace {

// DisplayModeDepth is the index of the top entry and not a count, so at depth 0 there is still an
// entry to read.
int Top() { return DisplayModeStack[DisplayModeDepth]; }

// A push returns the new depth. Fifteen pushes above the base entry fill the stack, so the
// sixteenth returns 15 again and its mode 3 is dropped, leaving 2 on top.
TEST(DisplayModeStack, SixteenPushesStopAtFifteenAndPoppingStopsAtZero) {
  ClearDisplayModeStack();
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(PushDisplayMode(2), i);
  EXPECT_EQ(PushDisplayMode(3), 15);
  EXPECT_EQ(Top(), 2);
  for (int i = 14; i >= 0; --i) EXPECT_EQ(PopDisplayMode(), i);
  // Popping at depth 0 returns 0 and keeps the base entry, so the depth can't go negative.
  EXPECT_EQ(PopDisplayMode(), 0);
  EXPECT_EQ(Top(), 0);
}

// Mode 1 acts as the overlay. With 2, 1 on the stack, adding 3 beneath gives 2, 3, 1; taking it
// out again removes the 3 and leaves the 1 on top.
TEST(DisplayModeStack, AModeGoesBeneathAnOverlayAndComesOutFromBeneathIt) {
  ClearDisplayModeStack();
  PushDisplayMode(2);
  PushDisplayMode(1);
  PushDisplayModeUnderOverlay(3);
  ASSERT_EQ(DisplayModeDepth, 3);
  EXPECT_EQ(DisplayModeStack[1], 2);
  EXPECT_EQ(DisplayModeStack[2], 3);
  EXPECT_EQ(DisplayModeStack[3], 1);
  PopDisplayModeUnderOverlay();
  ASSERT_EQ(DisplayModeDepth, 2);
  EXPECT_EQ(DisplayModeStack[1], 2);
  EXPECT_EQ(DisplayModeStack[2], 1);
  // Without an overlay on top both are plain push and pop.
  ClearDisplayModeStack();
  PushDisplayModeUnderOverlay(2);
  EXPECT_EQ(Top(), 2);
  PopDisplayModeUnderOverlay();
  EXPECT_EQ(DisplayModeDepth, 0);
}

// A views file of the given version with a body of kind 2 and floats
// 1.0, 2.0, ... as far as the body goes.
std::string ViewsFile(int version, int floats) {
  std::string bytes = "ZOVCVW";
  bytes += '\0';
  // The version is the eighth and last header byte, after the six letters and a zero byte.
  bytes += static_cast<char>(version);
  int32_t kind = 2;
  bytes.append(reinterpret_cast<const char*>(&kind), 4);  // little-endian host
  for (int i = 0; i < floats; ++i) {
    // Each float carries its own position, so a checked value tells which one landed in a field:
    // 5.0 is the fifth.
    float v = 1.0f + i;
    bytes.append(reinterpret_cast<const char*>(&v), 4);
  }
  return bytes;
}

class CameraViewsTest : public ::testing::Test {
 protected:
  // The code and the views are globals that outlive a test. An empty code is also the state in
  // which nothing may be saved.
  void SetUp() override {
    CameraViewsCode[0] = 0;
    ResetCameraViews();
  }
  TempFolder folder;
};

// A version 0 body ends after the kind and five floats, so the driver view has no data and must
// read 0. The code "ARC" is cut to its first two letters, which is why AR.cvw is found.
TEST_F(CameraViewsTest, AVersionZeroFileLeavesTheDriverViewAtZero) {
  folder.WriteFile("data/misc/AR.cvw", ViewsFile(0, 5));
  LoadCameraViews("ARC");
  EXPECT_STREQ(CameraViewsCode, "AR");
  EXPECT_EQ(CameraViews.customViewKind, 2);
  EXPECT_FLOAT_EQ(CameraViews.customEyeX, 1.0f);
  EXPECT_FLOAT_EQ(CameraViews.customViewHeadingOffset, 5.0f);
  EXPECT_FLOAT_EQ(CameraViews.driverViewPitch, 0.0f);
  EXPECT_FLOAT_EQ(CameraViews.driverViewHeadingOffset, 0.0f);
}

TEST_F(CameraViewsTest, SavedViewsLoadBackAsVersionOne) {
  // The content is not used; writing the file puts a data/misc folder in place before the save.
  folder.WriteFile("data/misc/keep", "");
  LoadCameraViews("BX");
  CameraViews = {3, 0.25f, -0.5f, 0.125f, 0.1f, -0.2f, 0.3f, -0.4f};
  ASSERT_EQ(SaveCameraViews(), 1);
  std::string bytes = folder.ReadFile("data/misc/BX.cvw");
  // Eight header bytes, then 4 for the kind and 7 * 4 for the floats.
  ASSERT_EQ(bytes.size(), 8u + 32u);
  EXPECT_EQ(bytes.substr(0, 6), "ZOVCVW");
  EXPECT_EQ(bytes[7], 1);
  EXPECT_FALSE(folder.ReadFile("data/misc/BX.cvw.tmp").size());
  // Cleared first, so the values checked below can come from nowhere but the file.
  ResetCameraViews();
  LoadCameraViews("BX");
  EXPECT_EQ(CameraViews.customViewKind, 3);
  EXPECT_FLOAT_EQ(CameraViews.customEyeForward, -0.5f);
  EXPECT_FLOAT_EQ(CameraViews.driverViewHeadingOffset, -0.4f);
}

TEST_F(CameraViewsTest, MissingShortLaterOrForeignFilesGiveTheDefaults) {
  struct Case { const char* code; std::string bytes; };
  std::string foreign = ViewsFile(1, 7);
  foreign[5] = 'X';
  // M1 has no file, M2 lacks the seventh float of version 1, M3 is one version too new, M5 lacks
  // the fifth float of version 0, and M6 ends before its version byte.
  for (const Case& c : {Case{"M1", ""}, Case{"M2", ViewsFile(1, 6)}, Case{"M3", ViewsFile(2, 7)},
                        Case{"M4", foreign}, Case{"M5", ViewsFile(0, 4)}, Case{"M6", "ZOVCVW"}}) {
    if (!c.bytes.empty()) folder.WriteFile(std::string("data/misc/") + c.code + ".cvw", c.bytes);
    // Neither the defaults nor the test files hold kind 9, so reading 1 afterwards shows that the
    // load itself put the defaults back.
    CameraViews.customViewKind = 9;
    LoadCameraViews(c.code);
    EXPECT_EQ(CameraViews.customViewKind, 1) << c.code;
    EXPECT_FLOAT_EQ(CameraViews.customEyeX, 0.0f) << c.code;
    EXPECT_STREQ(CameraViewsCode, c.code);
  }
}

TEST_F(CameraViewsTest, AShortCodeIsIgnoredAndNothingIsSavedWithoutACode) {
  EXPECT_EQ(HaveCameraViews(), 0);
  EXPECT_EQ(SaveCameraViews(), 0);
  LoadCameraViews("A");
  LoadCameraViews("");
  LoadCameraViews(nullptr);
  EXPECT_EQ(HaveCameraViews(), 0);
  // No file exists for ZZ, yet views count as present: a usable code is enough.
  LoadCameraViews("ZZ");
  EXPECT_EQ(HaveCameraViews(), 1);
}

TEST_F(CameraViewsTest, ACodeWithAPathCharacterReadsAndWritesNothing) {
  // This is the path that joining the code "x/" would give. Its kind is 2, so a load that followed
  // it would not leave the 1 expected below.
  folder.WriteFile("data/misc/x/.cvw", ViewsFile(1, 7));
  LoadCameraViews("x/");
  EXPECT_EQ(CameraViews.customViewKind, 1);
  EXPECT_EQ(SaveCameraViews(), 0);
  LoadCameraViews("..");
  EXPECT_EQ(SaveCameraViews(), 0);
}

}  // namespace

namespace {

TEST(SampleCameraViews, EveryBuiltInCarHasAViewsFileThatLoads) {
  TempFolder dir;
  std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
  // The loads below depend on the files this command makes, so a failure ends the test here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* code : {"AR", "BO", "CR", "DU", "ED", "FL", "GA", "HA"}) {
    CameraViews.customViewKind = 7;
    LoadCameraViews(code);
    // Kind 1 is also the default, so the pitches are checked as well.
    EXPECT_EQ(CameraViews.customViewKind, 1) << code;
    EXPECT_LT(CameraViews.customViewPitch, 0.0f) << code;
    EXPECT_LT(CameraViews.driverViewPitch, 0.0f) << code;
  }
}

}  // namespace
