/*
 * Each call runs one expiry pass over the message lines.
 */
#include "app/interface_drawing.h"

#include "app/message_list.h"

void DrawInterface() { ExpireMessages(); }
