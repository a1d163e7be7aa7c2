// "data\move\steer_<code>.ban", "steer_<code>_F.ban", "sit_<code>.ban" and
// "sit_<code>_F.ban" for every car code: the seated driver turning the
// wheel (five frames from full lock to the left to full lock to the right:
// the hands move round the rim and the head looks into the turn) and the
// seated passenger with the hands on the lap, for the male body and the
// female one ("_F").
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "human_model_data.h"
#include "sample_data.h"
#include "vehicle/car_models.h"

namespace {

bool WriteAnim(const std::string& path, const std::vector<std::vector<FixedTransform>>& frames) {
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVANIM", 0, 247);
  if (!f.file) return false;
  WriteAnimRecord(&f, frames);
  CloseBinaryFile(&f);
  return true;
}

bool WriteAnimations(const std::string& root) {
  if (!MakeSampleFolder(root, "data/move")) return false;
  for (const char* code : CarModelNames) {
    for (int body = 0; body < 2; ++body) {
      const std::string suffix = body ? "_F" : "";
      std::vector<std::vector<FixedTransform>> steer;
      for (int k = 0; k < 5; ++k) steer.push_back(MakePose(body, SeatedBend(1.0 - 0.5 * k)));
      PoseBend resting = SeatedBend(0.0);
      resting.rightArm = resting.leftArm = -0.6;
      const std::string base = root + "/data/move/";
      if (!WriteAnim(base + "steer_" + code + suffix + ".ban", steer)) return false;
      if (!WriteAnim(base + "sit_" + code + suffix + ".ban", {MakePose(body, resting)})) return false;
    }
  }
  return true;
}

SampleDataWriter animations("move/animations", WriteAnimations);

}  // namespace
