// "data\misc\<code>.cvw": the in-car view adjustments of the eight built-in
// cars (the code is the model's first two letters). Every car starts in the
// normal custom view (kind 1) with a slightly raised eye, the view tipped a
// little down, and the driver's view tipped a touch less; sports bodies sit
// lower than the tall ones.
#include <cstdint>
#include <cstring>
#include <string>

#include "sample_data.h"
#include "vehicle/car_models.h"

namespace {

void PutInt(std::string* out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void PutFloat(std::string* out, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutInt(out, static_cast<int32_t>(u));
}

bool WriteCameraViews(const std::string& root) {
  // Eye height offset (m) and view pitch (radians) per model.
  const float height[CAR_MODEL_COUNT] = {0.02f, 0.0f, 0.04f, 0.08f, 0.0f, 0.03f, 0.05f, 0.06f};
  const float pitch[CAR_MODEL_COUNT] = {-0.04f, -0.03f, -0.05f, -0.07f, -0.03f, -0.04f, -0.05f, -0.06f};
  for (int m = 0; m < CAR_MODEL_COUNT; ++m) {
    std::string bytes = "ZOVCVW";
    bytes.push_back(0);  // extra byte
    bytes.push_back(1);  // version
    PutInt(&bytes, 1);   // custom view kind: the car drawn normally
    PutFloat(&bytes, 0.0f);       // custom eye x
    PutFloat(&bytes, 0.0f);       // custom eye forward offset
    PutFloat(&bytes, height[m]);  // custom eye height offset
    PutFloat(&bytes, pitch[m]);   // custom view pitch
    PutFloat(&bytes, 0.0f);       // custom view heading offset
    PutFloat(&bytes, pitch[m] * 0.5f);  // driver view pitch
    PutFloat(&bytes, 0.0f);             // driver view heading offset
    std::string code(CarModelNames[m], 2);
    if (!WriteSampleFile(root, "data/misc/" + code + ".cvw", bytes)) return false;
  }
  return true;
}

SampleDataWriter cameraViews("misc/camera_views", WriteCameraViews);

}  // namespace
