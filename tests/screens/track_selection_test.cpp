// The track selection screen over the race setup screen on the sample
// track: its configuration and weather buttons, the requests it sends, and
// tracks that cannot be opened.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/language_texts.h"
#include "gfx/palette.h"
#include "race/race_results.h"
#include "net/track_change_request.h"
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

TEST_F(TrackSelection, ShowsTheLoadedTracksConfigurationsAndWeathers) {
  OpenSelection();
  ASSERT_EQ(CurrentWorld->schemeCount, 2);
  EXPECT_NE(Find(TXT_3a_weth_hdr), nullptr);
  const Button* day = FindByCallback(PickWeather, 0);
  const Button* evening = FindByCallback(PickWeather, 1);
  ASSERT_NE(day, nullptr);
  ASSERT_NE(evening, nullptr);
  EXPECT_STREQ(day->text.Ptr<const char>(), "Day");
  EXPECT_STREQ(evening->text.Ptr<const char>(), "Evening");
  EXPECT_EQ(day->colour, &Palette[11]) << "the world's weather in light yellow";
  EXPECT_NE(Find(TXT_3a_cnfg_hdr), nullptr);
  const Button* forward = FindByCallback(PickConfiguration, 2);
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->colour, &Palette[11]) << "the world's configuration in light yellow";
  bool reversible = CurrentWorld->configs[0].path.flags & PATH_REVERSIBLE;
  EXPECT_EQ(FindByCallback(PickConfiguration, 3) != nullptr, reversible);
  for (int i = 0; i < BUILT_IN_TRACK_COUNT; ++i)
    EXPECT_NE(Find(GetTrackResultsEntry(i)->name), nullptr) << i;
}

// Picking a weather changes the world's light scheme; the lobby's track
// line names it. A track of one light scheme shows no weather column.
TEST_F(TrackSelection, AWeatherIsPickedAndATrackOfOneWeatherShowsNone) {
  OpenSelection();
  Click(FindByCallback(PickWeather, 1));
  std::string bundle = Bundle();
  ASSERT_EQ(bundle.size(), 37u);
  EXPECT_EQ(bundle.substr(1, 4), std::string("\12\1\0\1", 4));
  Frame();
  EXPECT_EQ(CurrentWorld->scheme, 1);
  EXPECT_EQ(TrackChoice.weather, 1);
  // The world is built again under the new light, a step a frame.
  for (int i = 0; i < 100000 && CurrentWorld->phase != 0; ++i) Frame();
  Frame();
  ASSERT_NE(FindByCallback(PickWeather, 1), nullptr);
  EXPECT_EQ(FindByCallback(PickWeather, 1)->colour, &Palette[11]);
  CloseScreen(&TrackSelectScreenPtr->head);
  Frame();
  Frame();
  EXPECT_NE(Find("HV1 (Evening)"), nullptr) << "the track line names the weather";

  Click(Find(TXT_3a_trackbtn));
  Frame();
  Click(FindByCallback(PickTrack, 3));  // Proving Ground
  for (int i = 0; i < 100000 && (!CurrentWorld || CurrentWorld->phase != 0 || strcmp(LoadedTrackName, "Proving Ground")); ++i) Frame();
  ASSERT_NE(CurrentWorld, nullptr);
  ASSERT_EQ(CurrentWorld->schemeCount, 1);
  Frame();
  EXPECT_EQ(Find(TXT_3a_weth_hdr), nullptr) << "one light scheme: no weather column";
  EXPECT_NE(Find(TXT_3a_cnfg_hdr), nullptr);
}

// Alone, the computer is host and only guest at once: a picked track
// locks the track buttons while it loads, and its own report ends the
// change, so that the next track can be picked.
TEST_F(TrackSelection, APickedTrackLoadsAndTheSelectionIsFreeAgain) {
  OpenSelection();
  const char* tracks[] = {"Greenmoor", "Coastline"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(tracks[i]);
    Click(FindByCallback(PickTrack, i + 1));
    Frame();
    EXPECT_EQ(TrackChanging, 1);
    ASSERT_NE(FindByCallback(PickTrack, 3), nullptr);
    EXPECT_EQ(FindByCallback(PickTrack, 3)->owner, nullptr) << "locked while the track changes";
    for (int f = 0; f < 100000 && (TrackChanging || WorldLoadingFlag); ++f) Frame();
    EXPECT_EQ(TrackChanging, 0);
    EXPECT_EQ(WorldLoadingFlag, 0);
    ASSERT_NE(CurrentWorld, nullptr);
    EXPECT_FALSE(CurrentWorld->IsLoading());
    EXPECT_STREQ(CurrentWorld->trackName, tracks[i]);
    Frame();
    ASSERT_NE(FindByCallback(PickTrack, 3), nullptr);
    EXPECT_NE(FindByCallback(PickTrack, 3)->owner, nullptr) << "free again";
    EXPECT_EQ(RefuseIfBusy("join"), 0);
  }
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

// A built-in track whose world file is missing or refused leaves the lobby
// as it was: the same world, track, configuration and grid, GO offered,
// and the refusal in a box over the selection. The sample track is then
// picked again without a change, and another track loads.
TEST_F(TrackSelection, ATrackThatCannotBeOpenedLeavesTheLobbyAsItWas) {
  struct Case {
    const char* damage;  // what is done to "Greenmoor.wld"
    int versionByte;     // -1: the file is removed
    const char* message;
  } cases[] = {
      {"removed", -1, "Track not found"},
      {"version 246", 246, "Obsolete track"},
      {"version 248", 248, "File was created by a later version : data\\wld\\Greenmoor.wld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    if (c.versionByte < 0) {
      ASSERT_EQ(std::remove("data/wld/Greenmoor.wld"), 0);
    } else {
      std::string bytes = folder.ReadFile("data/wld/Greenmoor.wld");
      bytes[7] = static_cast<char>(c.versionByte);
      folder.WriteFile("data/wld/Greenmoor.wld", bytes);
    }
    Open();
    Click(Find(TXT_3a_addaidrv));
    Frame();
    Click(Find(TXT_3a_trackbtn));
    Frame();
    const World* world = CurrentWorld;
    ASSERT_EQ(CurrentRace->playerCount, 2);
    Click(FindByCallback(PickTrack, 1));  // Greenmoor
    Frame();
    EXPECT_EQ(CurrentWorld, world) << "the loaded world is kept";
    EXPECT_EQ(CurrentWorld->phase, 0);
    EXPECT_STREQ(LoadedTrackName, "HV1");
    EXPECT_STREQ(SelectedTrack, "HV1");
    EXPECT_EQ(TrackChoice.config, 1);
    EXPECT_EQ(TrackSelectionValid, 1);
    EXPECT_EQ(CurrentRace->playerCount, 2) << "the grid keeps its drivers";
    EXPECT_STREQ(CurrentRace->slots[0].info.name, "Tester");
    EXPECT_STREQ(CurrentRace->trackName, "HV1");
    EXPECT_STREQ(LastDialogMessage(), c.message);
    ASSERT_NE(TrackSelectScreenPtr, nullptr) << "the box opened over the selection, not in its place";
    EXPECT_NE(TrackSelectScreenPtr->head.child, nullptr);
    // The sample track is the selected one: picking it sends nothing.
    ReactivateScreen(&TrackSelectScreenPtr->head);
    Frame();
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    Click(FindByCallback(PickTrack, 0));
    EXPECT_TRUE(Bundle().empty());
    // Back in the lobby: the track line, the grid and GO as before.
    CloseScreen(&TrackSelectScreenPtr->head);
    Frame();
    Frame();
    EXPECT_EQ(Find(TXT_3a_notr_brk), nullptr);
    EXPECT_EQ(Find(TXT_3a_st_nodrv), nullptr);
    EXPECT_NE(Find(TXT_3a_capitlgo), nullptr) << "the race can start";
    EXPECT_NE(Find(AiNames[0].name), nullptr) << "the AI driver is still on the grid";
    // Another track loads, and the lobby names it.
    Click(Find(TXT_3a_trackbtn));
    Frame();
    Click(FindByCallback(PickTrack, 2));  // Coastline
    for (int i = 0; i < 100000 && (!CurrentWorld || CurrentWorld->phase != 0 || strcmp(LoadedTrackName, "Coastline")); ++i) Frame();
    ASSERT_NE(CurrentWorld, nullptr);
    EXPECT_STREQ(CurrentWorld->trackName, "Coastline");
    // The next case starts on the sample track again: the track selection
    // closes first, then the lobby.
    if (TrackSelectScreenPtr) {
      CloseScreen(&TrackSelectScreenPtr->head);
      Frame();
    }
    RaceSetupScreenPtr->noSaveOnClose = 1;
    CloseScreen(screen);
    Frame();
    screen = nullptr;
    delete CurrentWorld;
    CurrentWorld = nullptr;
    LoadTrack();
  }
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

// A track change out of the frame bundle that names no track of the table,
// or one whose world file is missing, leaves the set-up, the grid and the
// ready flags as they were; a name in another case is the table's track.
TEST_F(TrackSelection, ATrackChangeNamingNoTrackThatOpensLeavesTheSetUp) {
  ASSERT_EQ(std::remove("data/wld/Greenmoor.wld"), 0);
  Open();
  Click(Find(TXT_3a_addaidrv));
  Frame();
  ASSERT_EQ(CurrentRace->playerCount, 2);
  const World* world = CurrentWorld;
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"Nowhere", "Unknown track"}, {"../wld/HV1", "Unknown track"}, {"Greenmoor", "Track not found"}};
  for (const Case& c : cases) {
    uint8_t packet[36] = {10, 1, 1, 1};
    std::memcpy(packet + 4, c.name, std::strlen(c.name));
    ClientInfo[0].ready = 1;
    RaceLaps = 7;
    ShowMessage(nullptr, "");
    ReadTrackChangeRequest(packet);
    EXPECT_STREQ(LastDialogMessage(), c.message) << c.name;
    if (screen->child) ReactivateScreen(screen);
    EXPECT_EQ(CurrentWorld, world) << c.name;
    EXPECT_STREQ(SelectedTrack, "HV1") << c.name;
    EXPECT_STREQ(LoadedTrackName, "HV1") << c.name;
    EXPECT_EQ(TrackChoice.config, 1) << c.name;
    EXPECT_EQ(TrackChoice.reversed, 0) << c.name;
    EXPECT_EQ(TrackChoice.weather, 0) << c.name;
    EXPECT_EQ(CurrentRace->playerCount, 2) << c.name;
    EXPECT_EQ(ClientInfo[0].ready, 1) << c.name;
    EXPECT_EQ(RaceLaps, 7) << c.name;
  }
  // The loaded track in another case: its weather changes, nothing reloads.
  uint8_t packet[36] = {10, 1, 0, 1, 'h', 'v', '1'};
  ReadTrackChangeRequest(packet);
  EXPECT_EQ(CurrentWorld, world);
  EXPECT_STREQ(SelectedTrack, "HV1");
  EXPECT_EQ(CurrentWorld->scheme, 1);
  EXPECT_EQ(TrackChoice.weather, 1);
  ClientInfo[0].ready = 0;
}
