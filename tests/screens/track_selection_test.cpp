// The track selection screen over the race setup screen on the sample
// track: its configuration and weather buttons, the requests it sends, and
// a track that the data folder does not hold.
#include <cstdio>
#include <string>

#include "base/language_texts.h"
#include "gfx/palette.h"
#include "race/race_results.h"
#include "screens/track_selection.h"
#include "lobby_test_support.h"

namespace {

class TrackSelection : public LobbyTest {
 protected:
  void OpenSelection() {
    Open();
    Click(Find(TXT_3a_trackbtn));
    ASSERT_NE(TrackSelectScreenPtr, nullptr);
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    Frame();
  }
};

}  // namespace

TEST_F(TrackSelection, ShowsTheLoadedTracksConfigurationsWithoutAWeatherColumn) {
  OpenSelection();
  ASSERT_EQ(CurrentWorld->schemeCount, 1);
  EXPECT_EQ(Find(TXT_3a_weth_hdr), nullptr) << "one light scheme: no weather column";
  EXPECT_NE(Find(TXT_3a_cnfg_hdr), nullptr);
  const Button* forward = FindByCallback(PickConfiguration, 2);
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->colour, &Palette[11]) << "the world's configuration in light yellow";
  bool reversible = CurrentWorld->configs[0].path.flags & PATH_REVERSIBLE;
  EXPECT_EQ(FindByCallback(PickConfiguration, 3) != nullptr, reversible);
  for (int i = 0; i < BUILT_IN_TRACK_COUNT; ++i)
    EXPECT_NE(Find(GetTrackResultsEntry(i)->name), nullptr) << i;
}

TEST_F(TrackSelection, ThePathLengthIsShownInTheChosenUnit) {
  OpenSelection();
  const TrackPath* path = CurrentWorld->currentPath;
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->finishNode, 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.1f mile circuit", path->nodes[path->finishNode].distance * 0.00062138814f);
  CfgMilesKM = 0;
  Frame();
  EXPECT_NE(Find(expected), nullptr) << expected;
  CfgMilesKM = 1;
  Frame();
  std::snprintf(expected, sizeof expected, "%.1f km circuit", path->nodes[path->finishNode].distance * 0.001f);
  EXPECT_NE(Find(expected), nullptr) << expected;
  CfgMilesKM = 0;
}

TEST_F(TrackSelection, ClickingTheSelectedTrackSendsNothing) {
  OpenSelection();
  Click(FindByCallback(PickTrack, 0));  // HV1, the selected track
  EXPECT_TRUE(Bundle().empty());
}

TEST_F(TrackSelection, ChoicesGoAsTrackChangeRequests) {
  OpenSelection();
  Click(FindByCallback(PickConfiguration, 2));
  std::string bundle = Bundle();
  ASSERT_EQ(bundle.size(), 37u);
  EXPECT_EQ(bundle.substr(1, 4), std::string("\12\1\0\0", 4));
  EXPECT_EQ(bundle.substr(5, 4), std::string("HV1\0", 4));
  Frame();  // read back: the same choice, nothing changes
  EXPECT_EQ(TrackChoice.config, 1);
  EXPECT_NE(CurrentWorld, nullptr);

  OutBundle[0] = OUT_BUNDLE_EMPTY;
  Click(FindByCallback(PickTrack, 1));
  bundle = Bundle();
  ASSERT_EQ(bundle.size(), 37u);
  EXPECT_EQ(bundle.substr(1, 4), std::string("\12\1\0\0", 4));
  EXPECT_EQ(bundle.substr(5, std::strlen(GetTrackResultsEntry(1)->name)), GetTrackResultsEntry(1)->name);
}

TEST_F(TrackSelection, ABuiltInTrackTheDataDoesNotHoldLeavesNoWorldAndTheSelectionOpen) {
  OpenSelection();
  Click(FindByCallback(PickTrack, 1));
  Frame();
  EXPECT_EQ(CurrentWorld, nullptr);
  EXPECT_EQ(TrackSelectionValid, 0);
  EXPECT_STREQ(LastDialogMessage(), "Track not found");
  ASSERT_NE(TrackSelectScreenPtr, nullptr) << "the box opened over the selection, not in its place";
  EXPECT_EQ(TrackSelectScreenPtr->head.child != nullptr, true);
  // Back to the sample track: it loads again.
  ReactivateScreen(&TrackSelectScreenPtr->head);
  Frame();
  Click(FindByCallback(PickTrack, 0));
  for (int i = 0; i < 100000 && (!CurrentWorld || CurrentWorld->phase != 0); ++i) Frame();
  ASSERT_NE(CurrentWorld, nullptr);
  EXPECT_STREQ(LoadedTrackName, "HV1");
}

TEST_F(TrackSelection, EveryBuiltInTrackHasItsPictureInTheDataFolder) {
  for (int i = 1; i <= TRACK_PICTURE_COUNT; ++i) {
    const std::string path = "data/pic/track_" + std::to_string(i) + ".jpg";
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    unsigned char head[3] = {};
    EXPECT_EQ(std::fread(head, 1, 3, f), 3u);
    std::fclose(f);
    EXPECT_EQ(head[0], 0xFF) << path << ": a JPEG file";
    EXPECT_EQ(head[1], 0xD8) << path;
  }
  EXPECT_GE(BUILT_IN_TRACK_COUNT, TRACK_PICTURE_COUNT);
}

TEST_F(TrackSelection, ThePicturesLoadWithTheScreenAndAgainAfterADeviceReset) {
  OpenSelection();
  for (Material* m : TrackSelectScreenPtr->pictures) EXPECT_NE(m, nullptr);
  ReloadTrackThumbnails();
  for (Material* m : TrackSelectScreenPtr->pictures) EXPECT_NE(m, nullptr);
  Frame();
  EXPECT_NE(TrackSelectScreenPtr, nullptr) << "drawing the pictures and map leaves the screen open";
}
