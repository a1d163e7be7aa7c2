// Keyboard-steering profiles in "data\misc": "default" with the settings'
// own defaults, "gentle" with slow rates for learners, "quick" for drivers
// who tap the keys.
#include <unistd.h>

#include <string>

#include "base/config.h"
#include "base/config.h"
#include "input/keyboard_steering.h"
#include "sample_data.h"

namespace {

// Saves a table of steering settings as named files by copying each row into the shared Cfg
// globals and calling SaveKbs. That call gets a name but no root, so the working directory is
// moved to root for the loop and put back afterwards. The globals keep the last row's values when
// the writer returns.
struct Profile {
  const char* name;
  float thrBrkRate, steerRate, returnRate, fastMul, slowMul, limitMul, speedReduction, halfReduceSpeed;
};

const Profile PROFILES[] = {
    {"default", 4.0f, 0.4f, 0.2f, 2.0f, 0.5f, 0.8f, 1.0f, 50.0f},
    {"gentle", 2.5f, 0.25f, 0.15f, 1.5f, 0.4f, 0.7f, 1.0f, 35.0f},
    {"quick", 5.5f, 0.7f, 0.45f, 2.5f, 0.6f, 1.0f, 0.6f, 80.0f},
};

bool WriteKeyboardSteeringProfiles(const std::string& root) {
  if (!MakeSampleFolder(root, "data/misc")) return false;
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(root.c_str()) != 0) return false;
  bool ok = true;
  for (const Profile& p : PROFILES) {
    CfgThrBrkRate = p.thrBrkRate;
    CfgKBSteerRate = p.steerRate;
    CfgKBReturnRate = p.returnRate;
    CfgKBFastMul = p.fastMul;
    CfgKBSlowMul = p.slowMul;
    CfgKBLimitMul = p.limitMul;
    CfgSpeedSteerReductionKB = p.speedReduction;
    CfgHalfReduceSpeedKB = p.halfReduceSpeed;
    // After one failed save, && skips the later ones, but the loop still ends normally so the
    // directory is restored.
    ok = ok && SaveKbs(p.name) == 1;
  }
  if (chdir(previous) != 0) return false;
  return ok;
}

SampleDataWriter profiles("misc/keyboard_steering", WriteKeyboardSteeringProfiles);

}  // namespace
