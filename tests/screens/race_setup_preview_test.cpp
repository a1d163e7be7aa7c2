// The lobby's preview car and the credits check of the local player's car.
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "vehicle/car_class_presets.h"
#include "race/credits.h"
#include "race/race.h"
#include "screens/race_setup_local.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "lobby_test_support.h"

// Drives the lobby through whole frames and compares the global PreviewCar with the car code the
// open screen keeps. Input is a button click, a changed slot or a changed price, and the result is
// read after the frames that process it. The fixture raises Credits to the maximum before the
// lobby opens, so the price decides nothing until a test lowers it. The old value returns after
// the base class has torn the lobby down.
class LobbyPreviewTest : public LobbyTest {
 protected:
  void SetUp() override {
    InitCarClasses();  // as at program start: the cars' setups are held to their class
    savedCredits = Credits;
    Credits = MAX_CREDITS;
    LobbyTest::SetUp();
  }
  void TearDown() override {
    LobbyTest::TearDown();
    Credits = savedCredits;
  }
  int32_t savedCredits = 0;
};

TEST_F(LobbyPreviewTest, ShowsTheChosenCarAndFollowsTheSelectedSlot) {
  Open();
  ASSERT_NE(PreviewCar, nullptr);
  EXPECT_STREQ(RaceSetupScreenPtr->previewCarCode, "ARC");
  const uint16_t angle = RaceSetupScreenPtr->previewAngle;
  ElapsedMs = 10;
  Frame();
  EXPECT_NE(RaceSetupScreenPtr->previewAngle, angle) << "the car turns while the world is idle";
  Click(Find(TXT_3a_addaidrv));
  Frame();
  ASSERT_EQ(CurrentRace->playerCount, 2);
  Frame();
  Frame();  // the AI car has come back through the bundles
  // The slot gets a code of its own, since an added AI driver starts with the same ARC as the
  // local player and the two could not be told apart.
  std::strcpy(CurrentRace->slots[1].carChoice.carCode, "BOLT");
  Click(Find(AiNames[0].name));
  Frame();
  ASSERT_NE(PreviewCar, nullptr);
  EXPECT_STREQ(RaceSetupScreenPtr->previewCarCode, "BOLT") << "the selected slot's car";
  FrameMs = 10;
  // The click on the name restarted the select timer, so it is cut to the length of one 10 ms
  // frame instead of waiting it out.
  CurrentRace->selectTimer = 10;
  Frame();
  Frame();
  EXPECT_STREQ(RaceSetupScreenPtr->previewCarCode, "ARC") << "back to the local options when the timer ran out";
}

TEST_F(LobbyPreviewTest, ThePreviewCarKeepsTheShownPlayersSetupAndColours) {
  Open();
  ASSERT_NE(PreviewCar, nullptr);
  const int local = CurrentRace->FindLocalPlayerIndex();
  ASSERT_GE(local, 0);
  for (int i = 0; i < 5; ++i) Frame();
  const CarChoice& shown = CurrentRace->slots[local].carChoice;
  EXPECT_EQ(CarSetup::Differs(&PreviewCar->setup, &shown.setup), 0) << "the setup the car was loaded with";
  EXPECT_EQ(std::memcmp(PreviewCar->colours, &shown.colours, sizeof shown.colours), 0);
}

TEST_F(LobbyPreviewTest, ReloadAfterADeviceResetRebuildsTheCar) {
  Open();
  const Car* before = PreviewCar;
  ASSERT_NE(before, nullptr);
  ReloadRaceSetupCar();
  Frame();
  ASSERT_NE(PreviewCar, nullptr);
  EXPECT_STREQ(RaceSetupScreenPtr->previewCarCode, "ARC");
}

TEST_F(LobbyPreviewTest, ACarCostingMoreThanTheCreditsFallsBackAndLeavesTheGrid) {
  Open();
  ASSERT_NE(PreviewCar, nullptr);
  ASSERT_EQ(CurrentRace->playerCount, 1);
  Credits = 500;
  // A price equal to the credits still counts as affordable; 501 against 500 is the first that
  // does not.
  PreviewCar->creditPrice = 500;
  Frame();
  EXPECT_STREQ(PlayerChoice.selectedCar, "ARC") << "affordable: kept";
  EXPECT_EQ(CurrentRace->playerCount, 1);
  PreviewCar->creditPrice = 501;
  Frame();
  EXPECT_STREQ(PlayerChoice.selectedCar, CarModelNames[1]);
  // The change of car shows after one frame, but the player's removal is checked two frames later.
  Frame();
  Frame();
  EXPECT_EQ(CurrentRace->playerCount, 0) << "the local human was removed";
}

TEST_F(LobbyPreviewTest, ClosingFreesThePreviewCar) {
  Open();
  ASSERT_NE(PreviewCar, nullptr);
  // Keeps this close from writing the set-up file.
  RaceSetupScreenPtr->noSaveOnClose = 1;
  CloseScreen(screen);
  Frame();
  screen = nullptr;
  EXPECT_EQ(PreviewCar, nullptr);
}
