/*
 * Discards the request: its arguments go unread and nothing is drawn.
 */
#include "gfx/effects_pending.h"

void DrawWorldObjectLod(MeshWorldObject*, int, int, int, int) {}
