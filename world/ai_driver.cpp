#include "world/ai_driver.h"

#include <cstring>

AiDriver::AiDriver() : car(nullptr), steps(0), knowledgeChanged(0), reoptimise(0) {
  std::memset(name, 0, sizeof name);
  std::memset(carName, 0, sizeof carName);
}

void AiDriver::Update(float dt) {
  (void)dt;
  ++steps;
}

void AiDriver::OnLapCompleted() {
  knowledgeChanged = 1;
  reoptimise = 1;
}
