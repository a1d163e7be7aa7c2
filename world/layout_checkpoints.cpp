/*
 * Defines the one shared record of autocross timing lines, initially all zero.
 */
#include "world/layout_checkpoints.h"

LayoutCheckpointInfo LayoutCheckpoints{};
