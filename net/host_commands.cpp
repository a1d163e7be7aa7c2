#include "net/host_commands.h"

#include <strings.h>

#include "base/language.h"
#include "base/string_helpers.h"

char HostCommandReply[128];

int HostCommand(const char* line, int) {
  if (!line || line[0] != '/') return 0;
  if (strncasecmp(line + 1, "me", 2) == 0 && (line[3] == 0 || line[3] == ' ')) return 0;
  CopyBounded(HostCommandReply, GetEnglishNumberedText(32), sizeof HostCommandReply);
  return 2;
}
