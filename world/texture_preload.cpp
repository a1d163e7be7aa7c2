#include "world/texture_preload.h"

void StartTexturePreload() {}
