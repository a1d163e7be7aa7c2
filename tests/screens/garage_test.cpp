// The garage: choosing, creating, editing, saving and deleting personal
// setups and colour sets, the skin picker, the driver and view controls,
// and leaving with OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/language_texts.h"
#include "ui/modal_dialogs.h"
#include "screens/car_info.h"
#include "screens/garage_test_rig.h"
#include "vehicle/car.h"

namespace {

using garage_rig::GarageRig;

// Extends the rig with a way to put setup files on disk without the garage's own commands. The
// garage does not learn of such a file by itself here, so the tests call ScanGarageFiles after
// WriteSetup and before they use the list.
class GarageTest : public GarageRig {
 protected:
  // Writes a personal setup file of the chosen car with the setup.
  void WriteSetup(const char* name, const CarSetup& setup) {
    char path[160];
    // The path depends on the selected car as well as on the name, so the car must be chosen
    // before the file is written.
    SetupFilePath(path, sizeof path, PlayerChoice.selectedCar, name);
    ASSERT_EQ(CarSetup::Save(&setup, path), 1);
  }
};

TEST_F(GarageTest, OpensOnTheChosenCarWithItsBuiltInSets) {
  Open();
  ASSERT_NE(G()->car, nullptr);
  EXPECT_STREQ(G()->loadedCar, "ARC");
  EXPECT_EQ(G()->viewAngle, 0xC000);
  // The field is signed: the cast turns 0xC38E into -15474, while the bare constant would be the
  // int 50062 and could never compare equal.
  EXPECT_EQ(G()->viewAngle2, static_cast<int16_t>(0xC38E));
  EXPECT_NE(Find("ARC"), nullptr) << "the title is the car code";
  EXPECT_NE(Find(TXT_3a_sets_hdr), nullptr);
  EXPECT_NE(Find(TXT_3a_cols_hdr), nullptr);
  EXPECT_NE(Find(TXT_3a_settings), nullptr);
  // Looked up by callback and value, so the check does not depend on how the set is named on its
  // button.
  EXPECT_NE(FindCallback(PickBuiltinSetup, 0), nullptr);
  EXPECT_NE(FindCallback(PickBuiltinColours, 0), nullptr);
  EXPECT_NE(Find(TXT_3a_new_setb), nullptr);
  EXPECT_EQ(Find(TXT_3a_grgdelbt), nullptr) << "no personal set chosen";
}

TEST_F(GarageTest, TheFirstStartFormOffersNoCarButtonPanelOrSetButtons) {
  Open(1);
  ASSERT_NE(G()->car, nullptr);
  EXPECT_EQ(FindCallback(GarageAction, 1), nullptr);
  EXPECT_EQ(Find("OK"), nullptr);
  EXPECT_EQ(FindCallback(SetInfoPage, 0), nullptr);
  EXPECT_EQ(Find(TXT_3a_new_setb), nullptr);
  EXPECT_EQ(Find(TXT_3a_new_colb), nullptr);
  // 27 is Escape. The garage must still be the host's child after the following frame, as a closed
  // screen leaves the tree only when a frame runs.
  dialog_test::Key(27);
  Frame();
  EXPECT_EQ(host.head.child, garage) << "keys are ignored";
}

TEST_F(GarageTest, ANewSetupIsWrittenChosenAndThenSavedWhenEdited) {
  Open();
  ClickText(TXT_3a_new_setb);
  EXPECT_STREQ(TextEntryTitle(), "Enter name of new setup");
  Type("fast");
  EXPECT_TRUE(std::filesystem::exists(SetupFile("fast")));
  // An index of -1 stands for a personal setup, which is then identified by setupName. From 0 up
  // the index selects one of the car's built-in setups.
  EXPECT_EQ(PlayerChoice.setupIndex, -1);
  EXPECT_STREQ(PlayerChoice.setupName, "fast");
  EXPECT_EQ(G()->infoPage, CI_BRAKES) << "the first setup page";
  ASSERT_EQ(G()->setupFiles.count, 1);
  EXPECT_STREQ(G()->setupFiles.entries[0].name, "fast") << "listed without the car code";
  EXPECT_EQ(G()->car->setupIndex, -1) << "the car drives the garage's own setup";
  EXPECT_NE(Find(TXT_3a_grgdelbt), nullptr);
  // An edit marks it dirty; OK saves it.
  G()->setup.brakeTorque = 1234.0f;
  // Called directly in place of an edit made with the mouse. The handler works on the value
  // already stored in G()->setup, so the field has to change before the call.
  OnSetupEdited(garage, 0, 0);
  EXPECT_EQ(G()->setupDirty, 1);
  EXPECT_FLOAT_EQ(G()->car->setup.brakeTorque, 1234.0f) << "the edit reaches the car's own copy";
  // The button list is built anew with the frame, so the undo button can be found only after
  // another one has run.
  Frame();
  EXPECT_NE(Find(TXT_3a_grgundob), nullptr);
  // The rig leaves CurrentRace null, so OK has no car to send. It closes the garage at once and
  // the next frame removes it from the host.
  ClickText("OK");
  Frame();
  EXPECT_EQ(host.head.child, nullptr) << "no local player: OK closes";
  CarSetup read{};
  char path[160];
  SetupFilePath(path, sizeof path, "ARC", "fast");
  ASSERT_EQ(CarSetup::Load(&read, path), 1);
  EXPECT_FLOAT_EQ(read.brakeTorque, 1234.0f);
  EXPECT_NE(folder.ReadFile("cfg.txt").find("Setup Name fast"), std::string::npos);
}

TEST_F(GarageTest, NewSetsAreRefusedWithoutANameAndAtTheLimit) {
  Open();
  CreateSetupNamed(garage, "", 0);
  EXPECT_STREQ(LastDialogMessage(), "Can't create unnamed setup");
  CreateColoursNamed(garage, "", 0);
  EXPECT_STREQ(LastDialogMessage(), "Can't create unnamed colours");
  // The numbered names s0, s1 and so on are all different, so each pass adds a file instead of
  // overwriting one.
  for (int i = 0; i < GARAGE_MAX_PERSONAL_SETS; ++i) WriteSetup(("s" + std::to_string(i)).c_str(), G()->setup);
  ScanGarageFiles(G());
  ASSERT_EQ(G()->setupFiles.count, 256);
  // Empties the last message, so that the text checked next can only come from NewSetup.
  ShowMessage(nullptr, "");
  NewSetup(garage, 0, 0);
  EXPECT_STREQ(LastDialogMessage(), "Reached maximum number of setups");
}

TEST_F(GarageTest, PersonalNamesOfSixteenCharactersAreRefused) {
  Open();
  WriteSetup("abcdefghijklmno", G()->setup);   // 15 characters
  WriteSetup("abcdefghijklmnop", G()->setup);  // 16 characters
  ScanGarageFiles(G());
  ASSERT_EQ(G()->setupFiles.count, 2);
  // The order of the scanned files is not assumed. If entry 0 has the 16-character name, longRow
  // is 0 and the accepted name is in row 1; otherwise it is the other way round.
  const int longRow = std::strlen(G()->setupFiles.entries[0].name) == 16 ? 0 : 1;
  PickPersonalSetup(garage, 0, longRow);
  EXPECT_STREQ(LastDialogMessage(), "Name is too long");
  // A refused pick must leave the earlier choice alone, here built-in setup 0.
  EXPECT_EQ(PlayerChoice.setupIndex, 0);
  PickPersonalSetup(garage, 0, 1 - longRow);
  EXPECT_EQ(PlayerChoice.setupIndex, -1);
  EXPECT_STREQ(PlayerChoice.setupName, "abcdefghijklmno");
}

TEST_F(GarageTest, EditsOfBuiltInSetsAreRefusedAndUndone) {
  Open();
  const float brakes = G()->setup.brakeTorque;
  G()->setup.brakeTorque = brakes + 500.0f;
  OnSetupEdited(garage, 0, 0);
  // With no personal setup on disk the advice is to create one. Once "other" has been written and
  // scanned, the same refusal asks the player to select personal settings instead.
  EXPECT_STREQ(LastDialogMessage(), "To create personal settings, press 'New setup' button");
  EXPECT_FLOAT_EQ(G()->setup.brakeTorque, brakes);
  EXPECT_EQ(G()->setupDirty, 0);
  WriteSetup("other", G()->setup);
  ScanGarageFiles(G());
  OnSetupEdited(garage, 0, 0);
  EXPECT_STREQ(LastDialogMessage(), "Can't change [default] - select personal settings");
  const Colour first = G()->colours.first[0];
  // Adding 1 always gives a different byte, even from 255, which wraps to 0, so an edit that was
  // not undone would show.
  G()->colours.first[0].r = static_cast<uint8_t>(first.r + 1);
  OnColoursEdited(garage, 0, 0);
  EXPECT_STREQ(LastDialogMessage(), "To create personal colours, press 'New colours' button");
  EXPECT_EQ(G()->colours.first[0].r, first.r);
  // A refused colour edit must not start the countdown to a rebuild of the model.
  EXPECT_EQ(G()->rebuildCountdown, 0);
}

TEST_F(GarageTest, ColourEditsRebuildTheModelAfterEightFrames) {
  Open();
  CreateColoursNamed(garage, "paint", 0);
  EXPECT_EQ(PlayerChoice.coloursIndex, -1);
  EXPECT_EQ(G()->infoPage, CI_COLOURS);
  EXPECT_TRUE(std::filesystem::exists("data/settings/ARC_paint.col"));
  G()->colours.first[0] = Colour{10, 20, 30, 0};
  OnColoursEdited(garage, 0, 0);
  // Body and wheel colours have separate countdowns. Both start at 8 and lose one per frame, so
  // the eight frames below bring each to exactly 0.
  OnWheelColoursEdited(garage, 0, 0);
  EXPECT_EQ(G()->rebuildCountdown, 8);
  EXPECT_EQ(G()->wheelCountdown, 8);
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(G()->rebuildCountdown, 0);
  EXPECT_EQ(G()->wheelCountdown, 0);
  // Rebuilding the model does not save the colours: they stay dirty until they are saved or
  // undone.
  EXPECT_EQ(G()->coloursDirty, 1);
  UndoColours(garage, 0, 0);
  EXPECT_EQ(G()->coloursDirty, 0);
  EXPECT_NE(G()->colours.first[0].r, 10) << "read again from the file";
}

TEST_F(GarageTest, ASetupWithoutGearsIsCompletedFromTheFirstBuiltInSetupAndSavedOnce) {
  Open();
  CarSetup old = G()->setup;
  // Gear values of 0xFFFF mark a setup that has no gears of its own, which is what makes the
  // garage fill them in when the setup is picked.
  for (uint16_t& g : old.gears) g = 0xFFFF;
  WriteSetup("old", old);
  ScanGarageFiles(G());
  PickPersonalSetup(garage, 0, 0);
  ASSERT_EQ(PlayerChoice.setupIndex, -1);
  EXPECT_EQ(std::memcmp(G()->setup.gears, G()->car->setups[0].setup.gears, sizeof old.gears), 0);
  // The completed setup is written back during the pick, so it is not left dirty. The file is
  // loaded again below to show that the gears reached the disk.
  EXPECT_EQ(G()->setupDirty, 0);
  CarSetup read{};
  char path[160];
  SetupFilePath(path, sizeof path, "ARC", "old");
  ASSERT_EQ(CarSetup::Load(&read, path), 1);
  EXPECT_EQ(std::memcmp(read.gears, G()->car->setups[0].setup.gears, sizeof read.gears), 0) << "written back";
}

TEST_F(GarageTest, AnotherCarSavesTheDirtySetupAndStartsOnItsFirstBuiltInSets) {
  Open();
  CreateSetupNamed(garage, "mine", 0);
  G()->setup.brakeTorque = 999.0f;
  OnSetupEdited(garage, 0, 0);
  // No frame runs between this call and the loading of the file, so the old car's setup has to be
  // saved inside the call itself.
  SelectGarageCar(garage, "BOLT");
  CarSetup read{};
  char path[160];
  SetupFilePath(path, sizeof path, "ARC", "mine");
  ASSERT_EQ(CarSetup::Load(&read, path), 1);
  EXPECT_FLOAT_EQ(read.brakeTorque, 999.0f) << "saved before the change";
  // The new car is checked after a frame, while the reset of the personal choice to the built-in
  // sets goes with it.
  Frame();
  EXPECT_STREQ(G()->loadedCar, "BOLT");
  EXPECT_EQ(PlayerChoice.setupIndex, 0);
  EXPECT_EQ(PlayerChoice.coloursIndex, 0);
  EXPECT_STREQ(PlayerChoice.setupName, "");
  EXPECT_EQ(G()->setupFiles.count, 0) << "BOLT has no personal setups";
}

TEST_F(GarageTest, AStoredColourIndexBeyondTheCarsSetsSelectsTheLastOne) {
  // Set before Open, like an index left over from a car with more colour sets. A car with 4 sets,
  // for example, would end on index 3.
  PlayerChoice.coloursIndex = 31;
  Open();
  ASSERT_NE(G()->car, nullptr);
  ApplyGarageColours(G());
  EXPECT_EQ(PlayerChoice.coloursIndex, G()->car->colourCount - 1);
  EXPECT_EQ(G()->car->colours, &G()->car->colourSets[G()->car->colourCount - 1]);
}

TEST_F(GarageTest, DeletingAPersonalSetupFallsBackToTheFirstBuiltInSetup) {
  Open();
  CreateSetupNamed(garage, "gone", 0);
  // The setup was created by a direct call, so a frame is needed before its delete button is in
  // the list.
  Frame();
  ClickText(TXT_3a_grgdelbt);
  ASSERT_NE(garage->child, nullptr) << "the question";
  ClickText("yes");
  EXPECT_FALSE(std::filesystem::exists(SetupFile("gone")));
  EXPECT_EQ(PlayerChoice.setupIndex, 0);
  EXPECT_EQ(G()->setupFiles.count, 0);
}

TEST_F(GarageTest, TheTurningButtonsAndTheFixedViews) {
  Open();
  struct Case {
    int id;
    bool held;
    int rotation;
    int angle;  // -1: unchanged
  };
  // Without the keys, 3 and 4 turn the car in opposite directions and 2 stops it, leaving the
  // angle alone. With the keys held the same buttons jump to a fixed angle and the car stands
  // still.
  const Case cases[] = {{3, false, 1, -1}, {2, false, 0, -1}, {4, false, 2, -1},
                        {2, true, 0, 0},   {3, true, 0, 0x2000}, {4, true, 0, 0xE000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShiftHeld = CtrlHeld = c.held ? 1 : 0;
    const uint16_t before = G()->viewAngle;
    // The stop button starts from a turning car and the others from a standing one, so the plain
    // clicks must really change the rotation.
    G()->rotation = c.id == 2 ? 1 : 0;
    GarageAction(garage, 0, c.id);
    EXPECT_EQ(G()->rotation, c.rotation);
    EXPECT_EQ(G()->viewAngle, c.angle < 0 ? before : c.angle);
  }
  ShiftHeld = CtrlHeld = 0;
  GarageAction(garage, 0, 3);
  const uint16_t before = G()->viewAngle;
  Frame();
  // The rig sets FrameMs to 10, hence 40. The last case left the angle at 0xE000, so 0xE028 is
  // expected here; the cast keeps the sum in 16 bits, as the angle itself wraps.
  EXPECT_EQ(G()->viewAngle, static_cast<uint16_t>(before + 40)) << "4 per game millisecond";
  EXPECT_NE(Find(TXT_3a_grg_stop), nullptr);
}

TEST_F(GarageTest, TheDriverAndForceChoices) {
  Open();
  ClickText(TXT_3a_grg_in__);
  EXPECT_EQ(G()->driverShown, 1);
  EXPECT_EQ(G()->car->driverFigure, CfgHumanIndex);
  ClickText(TXT_3a_grg_out_);
  EXPECT_EQ(G()->car->driverFigure, -1);
  SetForceDraw(garage, 0, 1);
  // The flag is a global that outlives the garage, so closing has to clear it.
  EXPECT_EQ(ForceDrawFlag, 1);
  CloseScreen(garage);
  Frame();
  EXPECT_EQ(ForceDrawFlag, 0) << "cleared when the garage closes";
}

TEST_F(GarageTest, TheSkinPickerListsTheCarsSkinsAndTheChoiceRebuildsTheModel) {
  Open();
  // The built-in colours are still chosen, so the picker is refused just like a colour edit. It
  // opens once a personal set exists.
  SelectSkin(garage, 0, 0);
  EXPECT_STREQ(LastDialogMessage(), "To create personal colours, press 'New colours' button");
  CreateColoursNamed(garage, "skinned", 0);
  SelectSkin(garage, 0, 0);
  Frame();
  ASSERT_NE(garage->child, nullptr);
  ClickText("ARstripe");
  EXPECT_EQ(garage->child, nullptr);
  // At most 16 characters are compared, which also works for a name that fills its field without a
  // terminating zero.
  EXPECT_EQ(std::strncmp(G()->colours.name, "ARstripe", 16), 0);
  EXPECT_EQ(G()->coloursDirty, 1);
  Frame();
  // Only two frames have run since the click, the one inside ClickText and the one above, so the
  // usual eight-frame countdown would not have finished.
  EXPECT_EQ(G()->rebuildCountdown, 0) << "rebuilt on the next frame";
}

TEST_F(GarageTest, OkWithALocalPlayerSendsTheCarAndWaitsForTheHost) {
  Race race;
  CurrentRace = &race;
  race.playerCount = 1;
  // A local player in the race changes what OK does: the car is sent and the garage stays open
  // until the join is answered.
  race.slots[0].info.kind = PK_LOCAL;
  Open();
  ClickText("OK");
  EXPECT_TRUE(IsGarageAwaitingJoin());
  EXPECT_EQ(race.slots[0].carSent, 1);
  Frame();
  EXPECT_EQ(FindCallback(PickBuiltinSetup, 0), nullptr) << "only title, Car and OK while waiting";
  EXPECT_NE(Find("OK"), nullptr);
  dialog_test::Key(27);
  EXPECT_TRUE(IsGarageAwaitingJoin()) << "input ignored";
  ClearGarageJoinWait();
  EXPECT_FALSE(IsGarageAwaitingJoin());
  // OK puts the garage back into the waiting state that was just cleared, so that
  // CloseGarageAfterJoin ends a real wait.
  GarageAction(garage, 0, 0);
  CloseGarageAfterJoin();
  Frame();
  EXPECT_EQ(host.head.child, nullptr);
  // The race is a local object, so the global pointer must be reset before it goes out of scope;
  // the rig's TearDown still runs frames afterwards.
  CurrentRace = nullptr;
}

}  // namespace
