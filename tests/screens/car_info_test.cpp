// The car information panel inside the garage: its tab column, the pages
// that show converted values, and the edits it hands to the garage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/language_texts.h"
#include "screens/car_info.h"
#include "screens/garage_test_rig.h"
#include "gfx/object3d.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"

namespace {

using garage_rig::GarageRig;

// Each test opens the garage through the rig, changes the car, the setup or the shown page, and
// then reads the result from Buttons, the shared list of what the frame put on the screen. Buttons
// are recognised by callback and value, labels by their text.
class CarInfoTest : public GarageRig {
 protected:
  // Tabs are returned as copies, so they stay readable after a later frame fills the list again.
  static std::vector<Button> Tabs() {
    std::vector<Button> tabs;
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].callback == SetInfoPage) tabs.push_back(Buttons.buttons[i]);
    return tabs;
  }
  // A failed ASSERT here leaves only this helper, and the calling test carries on. The page must
  // have a tab in the current frame, or there is nothing to click.
  void ShowPage(int page) {
    Click(FindCallback(SetInfoPage, page));
    ASSERT_EQ(G()->infoPage, page);
  }
  // A label of this frame whose text is the formatted line.
  static bool Shows(const char* line) {
    for (int i = 0; i < Buttons.count; ++i) {
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      // The null check has to precede strcmp. The whole line must match, so "lift -50 N" is not
      // met by "lift -500 N".
      if (Buttons.buttons[i].kind == BUTTON_LABEL && t && std::strcmp(t, line) == 0) return true;
    }
    return false;
  }
};

TEST_F(CarInfoTest, TheVisibleTabsShareTheColumnAndFollowTheCarsData) {
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    SCOPED_TRACE(CarModelNames[model]);
    // The name is written before Open, because the garage loads the car that is selected at that
    // moment.
    std::strcpy(PlayerChoice.selectedCar, CarModelNames[model]);
    Open();
    ASSERT_NE(G()->car, nullptr);
    const Car& car = *G()->car;
    // One non-zero coefficient is enough to bring in the downforce tab.
    const bool aero = car.downforce != 0.0f || car.undertrayCoefficient != 0.0f ||
                      car.frontWingCoefficient != 0.0f || car.rearWingCoefficient != 0.0f;
    const bool seats = (car.definitionFlags & (CARDEF_FRONT_PASSENGER | CARDEF_REAR_SEATS)) != 0;
    const std::vector<Button> tabs = Tabs();
    // Eight tabs do not depend on the car; aero data and seats add one each, giving eight to ten.
    const size_t expected = 8 + (aero ? 1 : 0) + (seats ? 1 : 0);
    ASSERT_EQ(tabs.size(), expected);
    EXPECT_EQ(FindCallback(SetInfoPage, CI_DOWNFORCE) != nullptr, aero);
    EXPECT_EQ(FindCallback(SetInfoPage, CI_PASSENGERS) != nullptr, seats);
    EXPECT_NEAR(tabs[0].y0, -0.68f, 1e-4f);
    // The column's height is fixed and the tabs divide it: eight tabs stand 1.63 / 8 = 0.20375
    // apart, ten stand 0.163 apart.
    for (size_t i = 1; i < tabs.size(); ++i) EXPECT_NEAR(tabs[i].y0 - tabs[i - 1].y0, 1.63f / expected, 1e-4f);
    EXPECT_TRUE(dialog_test::SameColour(tabs[0].colour, 255, 255, 160)) << "the current page";
    CloseScreen(garage);
    Frame();
  }
}

TEST_F(CarInfoTest, PressuresShowPsiAndBarAndDownforceGrowsWithTheSquareOfSpeed) {
  EXPECT_NEAR(PressurePsi(200000.0f), 29.0f, 0.05f);
  EXPECT_NEAR(PressureBar(200000.0f), 1.97f, 0.005f);
  Open();
  CreateSetupNamed(garage, "mine", 0);
  G()->setup.front.tyrePressure = 200000.0f;
  ShowPage(CI_TYRES);
  EXPECT_TRUE(Shows("29.0 psi [1.97 bar]"));
  Car& car = *G()->car;
  car.downforce = 0.5f;
  car.drag = 0.3f;
  // The downforce tab exists only when a frame has seen a non-zero coefficient, so this frame must
  // run before ShowPage looks for it.
  Frame();
  ShowPage(CI_DOWNFORCE);
  // Force is the coefficient times speed squared: 0.5 * 10 * 10 = 50 and 0.5 * 40 * 40 = 800, with
  // downforce shown as negative lift. Drag gives 0.3 * 100 = 30 and 0.3 * 1600 = 480.
  EXPECT_TRUE(Shows("lift -50 N") && Shows("lift -800 N")) << "10 and 40 m/s";
  EXPECT_TRUE(Shows("drag 30 N") && Shows("drag 480 N"));
}

TEST_F(CarInfoTest, TheInfoPageShowsMassAndPowerInBothUnits) {
  Open();
  const Car& car = *G()->car;
  char line[96];
  std::snprintf(line, sizeof line, "Total mass : %.0f kg (%.0f lbs)", car.mass, car.mass * 2.20462f);
  EXPECT_TRUE(Shows(line)) << line;
  const float perKg = car.engine.maximumPower / car.mass;
  // The ton here is about 1016 kg, so 100 W/kg would read as 136 bhp/ton.
  std::snprintf(line, sizeof line, "Power-weight : %.0f W/kg (%.0f bhp/ton)", perKg,
                perKg * 0.0013413f / 0.00098420659f);
  EXPECT_TRUE(Shows(line)) << line;
}

TEST_F(CarInfoTest, TheInfoPageDescribesTheShownModelInThreeLines) {
  Open();
  const int model = FindCarCode(G()->loadedCar);
  ASSERT_GE(model, 0) << G()->loadedCar;
  // Rows follow the model index. A model added without a row here would get null pointers, which
  // Shows hands to strcmp.
  const char* lines[CAR_MODEL_COUNT][3] = {{TXT_3a_ci_d0_l1, TXT_3a_ci_d0_l2, TXT_3a_ci_d0_l3},
                                           {TXT_3a_ci_d1_l1, TXT_3a_ci_d1_l2, TXT_3a_ci_d1_l3},
                                           {TXT_3a_ci_d2_l1, TXT_3a_ci_d2_l2, TXT_3a_ci_d2_l3},
                                           {TXT_3a_ci_d3_l1, TXT_3a_ci_d3_l2, TXT_3a_ci_d3_l3},
                                           {TXT_3a_ci_d4_l1, TXT_3a_ci_d4_l2, TXT_3a_ci_d4_l3},
                                           {TXT_3a_ci_d5_l1, TXT_3a_ci_d5_l2, TXT_3a_ci_d5_l3},
                                           {TXT_3a_ci_d6_l1, TXT_3a_ci_d6_l2, TXT_3a_ci_d6_l3},
                                           {TXT_3a_ci_d7_l1, TXT_3a_ci_d7_l2, TXT_3a_ci_d7_l3}};
  // The other models' lines must be absent too, so no two models may share a description line.
  for (int m = 0; m < CAR_MODEL_COUNT; ++m)
    for (const char* line : lines[m]) EXPECT_EQ(Shows(line), m == model) << "model " << m << ": " << line;
}

TEST_F(CarInfoTest, TheColourPageOffersTheMastersTheCarsModelNames) {
  Open();
  ShowPage(CI_COLOURS);
  int masters = 0;
  const Object3D* objects[2] = {G()->car->body, &G()->car->wheelObject};
  for (const Object3D* o : objects)
    for (int slot = 0; o && o->colours.entries && slot < o->colours.slots; ++slot) {
      const char* n = o->colours.entries[slot].name;
      // Only a two-character name counts: "M1" and "m4" do, "M5" and "M10" do not. A master named
      // on both body and wheel counts twice.
      if ((n[0] == 'M' || n[0] == 'm') && n[1] >= '1' && n[1] <= '4' && !n[2]) ++masters;
    }
  // Without this check the swatch comparison below could pass with zero on both sides.
  EXPECT_GT(masters, 0) << "the sample cars name their masters";
  EXPECT_EQ(static_cast<int>(dialog_test::ButtonsOfKind(BUTTON_SWATCH).size()), masters);
  EXPECT_NE(Find(TXT_3a_ci_texnm), nullptr);
  EXPECT_NE(FindCallback(SelectSkin, 0), nullptr);
}

TEST_F(CarInfoTest, TyreTypesWrapWithinTheCarsRange) {
  Open();
  ShowPage(CI_TYRES);
  Click(FindCallback(StepTyreType, 0));
  EXPECT_STREQ(LastDialogMessage(), "To create personal settings, press 'New setup' button") << "built-in setup";
  dialog_test::Key(13);
  Frame();
  CreateSetupNamed(garage, "mine", 0);
  ASSERT_EQ(PlayerChoice.setupIndex, -1);
  Frame();
  int low = 0, high = 0;
  G()->car->GetTyreTypeRange(&low, &high);
  // Each axle starts at the end of the range it is about to leave, so a single click must wrap.
  // Button value 0 steps the front down, value 3 steps the rear up.
  G()->setup.front.tyreType = low;
  G()->setup.rear.tyreType = high;
  Click(FindCallback(StepTyreType, 0));
  EXPECT_EQ(G()->setup.front.tyreType, high) << "below the minimum: the maximum";
  Click(FindCallback(StepTyreType, 3));
  EXPECT_EQ(G()->setup.rear.tyreType, low) << "above the maximum: the minimum";
  EXPECT_EQ(G()->setupDirty, 1);
  EXPECT_EQ(G()->setupChanged, 1);
}

TEST_F(CarInfoTest, PassengerChoicesPackTwoBitsPerSeat) {
  Open();
  CreateSetupNamed(garage, "mine", 0);
  ASSERT_EQ(PlayerChoice.setupIndex, -1);
  G()->setup.passengers = 0;
  // The value is seat * 4 + choice, and the choice lands at bit seat * 2. Seat 0 with choice 2
  // gives 0x02, seat 2 with choice 1 gives 0x10, together 0x12; clearing seat 0 must leave seat 2
  // alone.
  SetPassenger(garage, 0, 0 * 4 + 2);
  SetPassenger(garage, 0, 2 * 4 + 1);
  EXPECT_EQ(G()->setup.passengers, 0x12);
  SetPassenger(garage, 0, 0 * 4 + 0);
  EXPECT_EQ(G()->setup.passengers, 0x10);
  EXPECT_EQ(G()->setupDirty, 1);
}

}  // namespace
