#include "app/slash_command.h"

#include "app/message_list.h"
#include "gfx/palette.h"

void DoSlashCommand(const char* line) {
  if (line && *line) AddMessage(line, &Palette[7], -1);
}
