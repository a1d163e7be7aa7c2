// The sample data folder as the generator writes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

TEST(SampleData, SkyPictureIsASquarePowerOfTwoRawTexture) {
  TempFolder dir;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null").c_str()), 0);
  std::string sky = dir.ReadFile("data/pic/SKY_semisun_E.raw");
  ASSERT_FALSE(sky.empty());
  // Doubles side until the square holds the file: 196608 bytes stop at 256, since 256 x 256 x 3 is
  // exactly that. Another size overshoots and fails the comparison.
  size_t side = 1;
  while (side * side * 3 < sky.size()) side *= 2;
  EXPECT_EQ(side * side * 3, sky.size()) << "a raw texture is n x n RGB with n a power of two";
  // A sky: the top row is bluer than the bottom row, and not one flat colour.
  auto blue = [&](size_t row) {
    // Blue minus red, summed over the row, so a row that is merely brighter but grey gains
    // nothing.
    long sum = 0;
    for (size_t x = 0; x < side; ++x) sum += static_cast<unsigned char>(sky[(row * side + x) * 3 + 2]) -
                                             static_cast<unsigned char>(sky[(row * side + x) * 3]);
    return sum;
  };
  EXPECT_GT(blue(0), blue(side - 1));
  // Half the size is the start of row side / 2, so this compares the first pixels of the top and
  // middle rows.
  EXPECT_NE(sky.substr(0, 3), sky.substr(sky.size() / 2, 3));
}

TEST(SampleData, TheTenDataFoldersExist) {
  TempFolder dir;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null").c_str()), 0);
  for (const char* folder : {"drv", "spr", "knw", "mpr", "raf", "smx", "settings", "layout", "skins_x", "language"})
    EXPECT_TRUE(fs::is_directory(dir.path() + "/data/" + folder)) << folder;
}
