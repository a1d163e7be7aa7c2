#include "vehicle/engine.h"

void Engine::Start() {
  running = 1;
  if (speed < 104.7198f) speed = 104.7198f;
}
