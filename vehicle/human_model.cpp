#include "vehicle/human_model.h"

namespace HumanModel {
int Load() { return 1; }
void Unload() {}
void Rebuild() {}
}  // namespace HumanModel
