/*
 * Checks that a track name is looked up without regard to case, giving its table index and a flag,
 * and that the default map is the table's first entry.
 */
#include "net/track_codes.h"

#include <gtest/gtest.h>

#include "base/config.h"
#include "support/temp_folder.h"
#include "world/track_table.h"

namespace {

TEST(TrackCodes, IndexAndFlagComeFromTheOneTrackTable) {
  struct Case {
    const char* name;
    int index, flag;
  } cases[] = {{"HV1", 0, 1}, {"hv1", 0, 1}, {"Coastline", 2, 1}, {"PROVING GROUND", 3, 0}, {"Ashford", -1, 0},
               {"", -1, 0},   {nullptr, -1, 0}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a failed lookup must itself write 0.
    int flag = 7;
    EXPECT_EQ(TrackCodeIndex(c.name, &flag), c.index) << (c.name ? c.name : "null");
    EXPECT_EQ(flag, c.flag) << (c.name ? c.name : "null");
  }
  EXPECT_EQ(TrackCodeIndex("Greenmoor", nullptr), 1);
}

TEST(TrackCodes, TheDefaultMapIsTheSampleTrack) {
  TempFolder dir;  // no "cfg.txt": the defaults stand
  ReadConfig();
  EXPECT_STREQ(CfgMapName, TrackTableEntryAt(0)->name);
  EXPECT_STREQ(CfgMapName, "HV1");
}

}  // namespace
