// The car selection screen over the garage: the grid of allowed cars, the
// credits that unlock a car, and handing the taken car to the garage.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "base/language_texts.h"
#include "gfx/object_globals.h"
#include "platform/window.h"
#include "screens/car_selection.h"
#include "screens/garage_test_rig.h"

namespace {

using garage_rig::GarageRig;

// The selection lives as a child of an open garage, so tests follow three things: the child
// pointer, the grid cells in the button list, and what a pick leaves in PlayerChoice and the
// garage.
class CarSelectionTest : public GarageRig {
 protected:
  // The garage, then its car selection as the garage's child.
  void OpenSelection() {
    Open();
    ASSERT_NE(G()->car, nullptr);
    GarageAction(garage, 0, 1);
    // The cells can be read only after a frame has run the new child and listed its buttons.
    Frame();
    selection = garage->child;
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->update, UpdateCarSelection);
  }
  // The grid cells of this frame: their name boxes.
  static std::vector<Button> Cells() {
    std::vector<Button> cells;
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].callback == PickCarCell) cells.push_back(Buttons.buttons[i]);
    return cells;
  }
  Screen* selection = nullptr;
};

TEST_F(CarSelectionTest, TheGridHoldsTheAllowedCarsInRowsOfThree) {
  struct Case {
    int allowed;
    std::vector<float> xs, ys;  // centre and top of each name box
  };
  // Bits of allowed beyond the last model add no cell, so 0xFFFF gives eight. Columns are 0.55
  // apart and rows 0.5 apart, and the block stays centred on 0.14: two rows stand at -0.11 and
  // 0.39. A short last row is centred by itself, so two cells sit at -0.275 and 0.275.
  const Case cases[] = {
      {0x0, {}, {}},
      {0x1, {0.0f}, {0.14f}},
      {0x1F, {-0.55f, 0.0f, 0.55f, -0.275f, 0.275f}, {-0.11f, -0.11f, -0.11f, 0.39f, 0.39f}},
      {0xFFFF, {-0.55f, 0.0f, 0.55f, -0.55f, 0.0f, 0.55f, -0.275f, 0.275f},
       {-0.36f, -0.36f, -0.36f, 0.14f, 0.14f, 0.14f, 0.64f, 0.64f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    AllowedCars = c.allowed;
    OpenSelection();
    const std::vector<Button> cells = Cells();
    ASSERT_EQ(cells.size(), c.xs.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_NEAR((cells[i].x0 + cells[i].x1) * 0.5f, c.xs[i], 1e-4f) << i;
      EXPECT_NEAR(cells[i].y0, c.ys[i], 1e-4f) << i;
      EXPECT_NEAR(cells[i].x1 - cells[i].x0, 0.4f, 1e-4f);
    }
    EXPECT_NE(Find(TXT_3a_car_caps), nullptr) << "the title";
    EXPECT_NE(Find("No credits"), nullptr) << "the credits counter";
    EXPECT_NE(Find("OK"), nullptr);
    // The child is closed before its parent, with a frame after each, so the next case starts from
    // a fresh garage.
    CloseScreen(selection);
    Frame();
    CloseScreen(garage);
    Frame();
  }
}

TEST_F(CarSelectionTest, TheChosenCarIsMarkedAndTheWarningsAreQuietWhileOpen) {
  std::strcpy(PlayerChoice.selectedCar, "arc");
  OpenSelection();
  EXPECT_EQ(CarSelectionQuiet, 1);
  const std::vector<Button> cells = Cells();
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_TRUE(dialog_test::SameColour(cells[0].colour, 255, 255, 160)) << "ARC chosen (case-insensitive)";
  EXPECT_TRUE(dialog_test::SameColour(cells[1].colour, 200, 200, 200));
  dialog_test::Key(VK_PRIOR);
  dialog_test::Key(VK_NEXT);
  Frame();
  EXPECT_EQ(garage->child, selection) << "page keys do nothing";
  // Key 27 is Escape; closing this way must also reset the quiet flag.
  dialog_test::Key(27);
  Frame();
  EXPECT_EQ(garage->child, nullptr);
  EXPECT_EQ(CarSelectionQuiet, 0);
}

// Cell numbers equal model numbers here only because the grid holds all the models. The vector
// returned by Cells() lives until the end of the Click statement, so the address passed to it
// stays valid.
TEST_F(CarSelectionTest, CreditsBelowThePriceRefuseTheCarAndAFreeCarIsTaken) {
  Credits = 40;
  OpenSelection();
  EXPECT_NE(Find("40 credits"), nullptr);
  // EDGE (model 4) costs 100 credits.
  Click(&Cells()[4]);
  EXPECT_STREQ(LastDialogMessage(), "You need 100 credits to drive the EDGE");
  ASSERT_NE(selection->child, nullptr) << "the message box over the selection";
  dialog_test::Key(13);
  Frame();
  EXPECT_EQ(garage->child, selection) << "the selection stays open";
  EXPECT_STREQ(PlayerChoice.selectedCar, "ARC");
  // BOLT (model 1) costs nothing.
  Click(&Cells()[1]);
  EXPECT_EQ(garage->child, nullptr);
  EXPECT_STREQ(PlayerChoice.selectedCar, "BOLT");
  EXPECT_STREQ(G()->loadedCar, "BOLT") << "the garage's next update loads it";
  ASSERT_NE(G()->car, nullptr);
}

TEST_F(CarSelectionTest, ClickingTheChosenCarClosesWithoutTouchingTheGarage) {
  OpenSelection();
  // An unsaved personal setup is put in place first, since that is what a change of car could
  // save. The dirty flag and the missing file together show that picking the same car skips this
  // step.
  PlayerChoice.setupIndex = -1;
  std::strcpy(PlayerChoice.setupName, "mine");
  G()->setupDirty = 1;
  Click(&Cells()[0]);
  EXPECT_EQ(garage->child, nullptr);
  EXPECT_EQ(G()->setupDirty, 1) << "nothing saved";
  EXPECT_FALSE(std::filesystem::exists(SetupFile("mine")));
}

}  // namespace
