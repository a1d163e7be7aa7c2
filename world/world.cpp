#include "world/world.h"

World* CurrentWorld = nullptr;
