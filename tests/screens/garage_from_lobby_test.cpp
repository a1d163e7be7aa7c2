// The race setup screen's "Garage" button and the garage opened over the
// lobby: the garage replaces the lobby's preview car, and OK sends the car
// of the local player to the host and waits for the answer.
#include "lobby_test_support.h"

#include "base/language_texts.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "screens/garage.h"

namespace {

TEST_F(LobbyTest, TheGarageButtonGoesToThePitsAndOpensTheGarageInTheNormalModeOnly) {
  Open();
  const Button* garage = Find(TXT_3a_garagbtn);
  ASSERT_NE(garage, nullptr);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  Click(garage);
  EXPECT_EQ(std::string(Bundle(), 0, 2), std::string("\4\22", 2)) << "packet 18";
  // Processed with the frame: this computer is not ready any more and its
  // garage opens over the lobby.
  ClientInfo[OwnConnection].ready = 1;
  for (int i = 0; i < 5 && !CurrentGarage; ++i) Frame();
  ASSERT_NE(CurrentGarage, nullptr);
  EXPECT_EQ(RaceSetupScreenPtr->head.child, &CurrentGarage->head);
  EXPECT_EQ(ClientInfo[OwnConnection].ready, 0);
  CloseScreen(&CurrentGarage->head);
  Frame();
  Frame();
  ASSERT_EQ(RaceSetupScreenPtr->head.child, nullptr);
  ProgramMode = MODE_NORMAL + 1;
  Frame();
  EXPECT_EQ(Find(TXT_3a_garagbtn), nullptr);
  ProgramMode = MODE_NORMAL;
}

TEST_F(LobbyTest, TheGarageOpensOverTheLobbyAndClosesWhenTheHostTakesTheCar) {
  Open();
  OpenGarageFromRaceSetup();
  ASSERT_NE(CurrentGarage, nullptr);
  EXPECT_EQ(RaceSetupScreenPtr->head.child, &CurrentGarage->head);
  EXPECT_EQ(PreviewCar, nullptr) << "the lobby's car is freed";
  Frame();
  ASSERT_NE(CurrentGarage->car, nullptr);
  EXPECT_NE(Find("ARC"), nullptr) << "the garage draws over the lobby";
  GarageAction(&CurrentGarage->head, 0, 0);
  EXPECT_TRUE(IsGarageAwaitingJoin()) << "the race has the local player";
  CloseGarageAfterJoin();
  Frame();
  EXPECT_EQ(CurrentGarage, nullptr);
  Frame();
  EXPECT_EQ(RaceSetupScreenPtr->head.child, nullptr);
}

TEST_F(LobbyTest, OkInTheGarageSendsTheCarAndTheProcessedCarClosesIt) {
  Open();
  OpenGarageFromRaceSetup();
  ASSERT_NE(CurrentGarage, nullptr);
  Frame();
  ASSERT_NE(CurrentGarage->car, nullptr);
  GarageAction(&CurrentGarage->head, 0, 0);
  ASSERT_TRUE(IsGarageAwaitingJoin());
  // The car goes out in this machine's frame bundle; when the frame is
  // processed the car is taken and the garage closes by itself.
  for (int i = 0; i < 10 && CurrentGarage; ++i) Frame();
  EXPECT_EQ(CurrentGarage, nullptr) << "the garage still waits for its car";
  Frame();
  EXPECT_EQ(RaceSetupScreenPtr->head.child, nullptr);
}

}  // namespace
