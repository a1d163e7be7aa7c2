// Number-plate slots, the environment-mapped list and the reserved object
// material names, without a device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/message_list.h"
#include "gfx/engine/material.h"
#include "gfx/glyph_font.h"
#include "gfx/number_plate.h"
#include "gfx/special_textures.h"
#include "support/temp_folder.h"

namespace {

// An 8-byte plate text from a short C string, zero-filled.
struct Plate {
  char text[PLATE_TEXT_SIZE] = {};
  // A text of eight characters fills the array and leaves no terminator, so the result must be
  // handled as PLATE_TEXT_SIZE bytes and not as a C string.
  explicit Plate(const char* s) { memcpy(text, s, strnlen(s, PLATE_TEXT_SIZE)); }
};

bool LastMessageIs(const char* text) {
  // Without this check an empty list would be read at index -1.
  if (Messages.count == 0) return false;
  return std::string(Messages.visible[Messages.count - 1].text) == text;
}

// The slots and the message list are global, so both are emptied before each test; otherwise slot
// numbers and message counts would depend on the tests run earlier.
class PlateSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessages();
    ClearPlateSlots();
  }
};

TEST_F(PlateSlotsTest, SixteenTextsTakeSlotsInOrderAndTheSeventeenthSharesSlotZero) {
  for (int i = 0; i < PLATE_SLOTS; ++i) {
    char s[9];
    snprintf(s, sizeof s, "CAR %02d", i);
    EXPECT_EQ(GetPlateHandle(Plate(s).text), i);
    // Four slots share one texture: slot 5 marks texture 5 / 4 = 1.
    EXPECT_EQ(PlateTextureDirty[i / 4], 1);
  }
  EXPECT_EQ(GetPlateHandle(Plate("EXTRA").text), 0);
  EXPECT_TRUE(LastMessageIs("GetPlateHandle failed"));
  // The text that found no room is still counted as a user of slot 0, while the slot keeps its
  // first text, as the next check shows.
  EXPECT_EQ(PlateSlots[0].count, 2);
  EXPECT_EQ(memcmp(PlateSlots[0].text, Plate("CAR 00").text, PLATE_TEXT_SIZE), 0);
}

TEST_F(PlateSlotsTest, TheSameTextSharesItsSlotAndComparesAllEightBytes) {
  int a = GetPlateHandle(Plate("ABC 123").text);
  EXPECT_EQ(GetPlateHandle(Plate("ABC 123").text), a);
  EXPECT_EQ(PlateSlots[a].count, 2);
  // Differs only in the last byte: a new slot.
  char other[PLATE_TEXT_SIZE];
  memcpy(other, Plate("ABC 123").text, PLATE_TEXT_SIZE);
  // "ABC 123" has seven characters, so byte 7 was the zero fill; a comparison that stopped at the
  // end of the string would miss this change.
  other[7] = 'X';
  EXPECT_NE(GetPlateHandle(other), a);
}

TEST_F(PlateSlotsTest, ReleasingTwiceShowsTheFailureAndTheCountStaysZero) {
  int s = GetPlateHandle(Plate("TWICE").text);
  ReleasePlateHandle(s);
  EXPECT_EQ(PlateSlots[s].count, 0);
  EXPECT_EQ(Messages.count, 0);
  ReleasePlateHandle(s);
  EXPECT_EQ(PlateSlots[s].count, 0);
  EXPECT_TRUE(LastMessageIs("ReleasePlateHandle failed"));
}

TEST_F(PlateSlotsTest, ASlotOutsideTheRangeIsIgnoredOnRelease) {
  int s = GetPlateHandle(Plate("KEEP").text);
  // 16 is the first number past the last slot, and the negative values catch a check of the upper
  // bound alone.
  for (int bad : {-1, 16, 1000, -1000}) ReleasePlateHandle(bad);
  EXPECT_EQ(PlateSlots[s].count, 1);
  EXPECT_EQ(Messages.count, 0);
}

TEST_F(PlateSlotsTest, AReleasedTextComesBackToItsSlotWithoutDrawingAgain) {
  GetPlateHandle(Plate("FIRST").text);
  int s = GetPlateHandle(Plate("AGAIN").text);
  ReleasePlateHandle(s);
  // The flag is cleared by hand because the first GetPlateHandle set it; only then does the check
  // below show that a returning text does not set it again.
  PlateTextureDirty[s / 4] = 0;
  EXPECT_EQ(GetPlateHandle(Plate("AGAIN").text), s);
  EXPECT_EQ(PlateTextureDirty[s / 4], 0);
  EXPECT_EQ(PlateSlots[s].count, 1);
}

TEST_F(PlateSlotsTest, AFreedSlotIsTakenByANewTextAndMarkedDirty) {
  int s = GetPlateHandle(Plate("OLD").text);
  ReleasePlateHandle(s);
  PlateTextureDirty[s / 4] = 0;
  EXPECT_EQ(GetPlateHandle(Plate("NEW").text), s);
  EXPECT_EQ(PlateTextureDirty[s / 4], 1);
}

TEST(PlateVOffset, FourPlatesStackFromTheBottomOfTheirTexture) {
  struct Case { int handle, v; };
  for (Case c : {Case{0, 48}, {1, 32}, {2, 16}, {3, 0}, {4, 48}, {5, 32}, {15, 0}, {-1, 0}, {-3, 32}}) {
    // The offset is (3 - (handle & 3)) * 16. Handle 5 gives (3 - 1) * 16 = 32, and -3 also has 1
    // in its low two bits, so it gives 32 too.
    EXPECT_EQ(PlateVOffset(c.handle), c.v) << "handle " << c.handle;
  }
}

TEST(AddUniqueId, AppendsOnlyNewValues) {
  int list[4] = {5, 7};
  int count = 2;
  AddUniqueId(&count, list, 7);
  EXPECT_EQ(count, 2);
  AddUniqueId(&count, list, 9);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0], 5);
  EXPECT_EQ(list[1], 7);
  EXPECT_EQ(list[2], 9);
}

TEST(EnvMappedMaterials, TheNinthIsNotRecordedAndGivesZero) {
  CreateSpecialTextures();  // no device: empties the list
  // One material more than the list can hold, so the last call below meets a full list.
  Material materials[ENV_MAPPED_MATERIALS_MAX + 1];
  for (int i = 0; i < ENV_MAPPED_MATERIALS_MAX; ++i) EXPECT_EQ(AddEnvMappedMaterial(&materials[i]), i);
  EXPECT_EQ(AddEnvMappedMaterial(&materials[3]), 3);
  // Zero is also the index of the first material, so a caller cannot tell a full list from a hit
  // on entry 0 by the result.
  EXPECT_EQ(AddEnvMappedMaterial(&materials[ENV_MAPPED_MATERIALS_MAX]), 0);
  EXPECT_EQ(EnvMappedMaterialCount, ENV_MAPPED_MATERIALS_MAX);
  EXPECT_EQ(EnvMappedMaterials[0], &materials[0]);
}

TEST(SpecialTextures, WithoutADeviceCreationFailsButKeepsTheCarsPlates) {
  ClearPlateSlots();
  ClearMessages();
  CreateSpecialTextures();
  // The slot is taken between two creations, so its count of 1 afterwards shows that creating the
  // textures does not reset the plate slots.
  int s = GetPlateHandle(Plate("HELD").text);
  EXPECT_EQ(CreateSpecialTextures(), 0);
  EXPECT_EQ(PlateSlots[s].count, 1);
  // Every texture must be dirty again, also those without a plate, since new textures would hold
  // none of the earlier drawing.
  for (int k = 0; k < PLATE_TEXTURES; ++k) EXPECT_EQ(PlateTextureDirty[k], 1);
  ReleasePlateHandle(s);
  EXPECT_EQ(Messages.count, 0);
}

TEST(ObjectMaterial, ReservedNamesWithoutTheirTargetsGiveTheDefault) {
  CreateSpecialTextures();
  struct Case { const char* name; int mode; uint8_t sky; };
  for (Case c : {Case{"s_sky", 1, 1}, {"S_SKY", 0, 1}, {"s_plate", 1, 0}, {"S_Plate", 2, 0},
                 {"s_mirr", 1, 0}, {"s_clock", 2, 0}, {"", 1, 0}}) {
    // Set to zero for each case, so a 1 can only come from the call itself. The mixed-case names
    // show that letter case does not matter.
    uint8_t sky = 0;
    EXPECT_EQ(GetObjectMaterial(c.name, c.mode, 1, 2, &sky), DefaultMaterial) << c.name;
    EXPECT_EQ(sky, c.sky) << c.name;
  }
  EXPECT_EQ(EnvMappedMaterialCount, 0);
}

}  // namespace

namespace {

TEST(PlaceOnPlate, AWideTextIsScaledToExactlyOnePointNineAndCentred) {
  TempFolder dir;
  std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(LoadGlyphs(), 1);
  const char wide[PLATE_TEXT_SIZE] = {'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W'};  // fills all 8 bytes
  ASSERT_GT(GetTextWidth("WWWWWWWW", 0.46875f), 1.9f) << "the fixture must be wide";
  // The index within the texture moves the text by 0.5 for each plate: index 0 has its top at
  // -0.94, index 2 at -0.94 + 2 * 0.5 = 0.06. Centring puts the left end at -1.9 / 2 = -0.95.
  PlateTextPlace p = PlaceOnPlate(wide, 2);
  EXPECT_FLOAT_EQ(p.width, 1.9f);
  EXPECT_NEAR(GetTextWidth("WWWWWWWW", p.size), 1.9f, 1e-4f);
  EXPECT_FLOAT_EQ(p.x, -0.95f);
  EXPECT_FLOAT_EQ(p.topY, 0.06f);
  // A narrow text keeps the full size and is centred too.
  PlateTextPlace n = PlaceOnPlate("1", 0);
  EXPECT_FLOAT_EQ(n.size, 0.46875f);
  EXPECT_LT(n.width, 1.9f);
  EXPECT_FLOAT_EQ(n.x, -n.width / 2.0f);
  EXPECT_FLOAT_EQ(n.topY, -0.94f);
  FreeGlyphs();
}

}  // namespace
