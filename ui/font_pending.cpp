/*
 * Inert definitions: no option bit set, an empty name for any index.
 */
#include "ui/font_pending.h"

int32_t InSimOptionFlags = 0;

const char* ClientUserName(int) { return ""; }
