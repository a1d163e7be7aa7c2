/*
 * Interprets lines beginning with "/" and offers each to the command groups in turn until one
 * takes it. The sender's level is fixed first and travels with the parsed line, and it decides how
 * far down the chain the line may go. Refusals leave their text in CommandErrorText, which the
 * next refusal overwrites, so a caller has to show or send it at once.
 */
#include "net/host_commands.h"

#include <strings.h>

#include <cstring>

#include "base/game_kind.h"
#include "base/language.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/client_connections.h"
#include "net/host_commands_local.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "ui/message_list.h"

char CommandErrorText[COMMAND_ERROR_SIZE];
int32_t PendingHostAction = 0;

namespace {

constexpr int kNameField = 24;  // the player name before the plate

// An index outside the client table gets level 0, the least rights, and is never used to read
// ClientInfo.
int SenderLevel(int sender) {
  if (sender == 0) return 2;
  if (sender == MASTER_COMMAND_SENDER) return 1;
  if (sender < 0 || sender >= MAX_CLIENTS) return 0;
  return ClientInfo[sender].admin ? 1 : 0;
}

// Splits "/word parameter" or "/word=parameter". False when the word is
// longer than COMMAND_WORD_SIZE - 1 characters.
bool ParseLine(const char* line, HostCommandLine* c) {
  const char* p = line + 1;
  int n = 0;
  while (*p && *p != ' ' && *p != '=') {
    if (n >= COMMAND_WORD_SIZE - 1) return false;
    c->word[n++] = *p++;
  }
  c->word[n] = 0;
  // The parameter points into the caller's line and is never null: "/laps=5" gives "laps" and "5",
  // while a word alone gives an empty parameter at the line's end. The line must therefore outlive
  // the HostCommandLine.
  c->parameter = *p ? p + 1 : p;
  return true;
}

}  // namespace

int RefuseCommand(int n) {
  CopyBounded(CommandErrorText, GetEnglishNumberedText(n), sizeof CommandErrorText);
  return HC_REFUSED;
}

int HostCommand(const char* line, int sender) {
  if (!line || line[0] != '/') return HC_NOT_A_COMMAND;
  HostCommandLine c{};
  c.line = line;
  c.sender = sender;
  c.level = SenderLevel(sender);
  if (!ParseLine(line, &c)) return RefuseCommand(32);
  // "/me" stays chat for every sender, so it is let out before any level check.
  if (strcasecmp(c.word, "me") == 0) return HC_NOT_A_COMMAND;

  // Both groups run before the level check, so senders of level 0 reach them too; c.level is there
  // for them to test.
  int result = RunMasterCommand(c);
  if (result == HC_NOT_MINE) result = RunLayoutListCommand(c);
  if (result != HC_NOT_MINE) return result;
  // A guest without admin rights goes no further unless the game's rules
  // let guests select the track, and then only to the track commands.
  if (c.level == 0 && !(HostFlags & 2)) return RefuseCommand(38);
  result = RunTrackCommand(c);
  if (result != HC_NOT_MINE) return result;
  // From here on the level is 1 or 2, which RunAdminCommand relies on: it tests the level again
  // only for "exit".
  if (c.level == 0) return RefuseCommand(38);
  result = RunAdminCommand(c);
  return result == HC_NOT_MINE ? RefuseCommand(32) : result;
}

int HostGuestChatLine(int client, const char* line) {
  if (!line || line[0] != '/') return 1;
  const int result = HostCommand(line, client);
  if (result == HC_NOT_A_COMMAND) return 1;
  if (result == HC_REFUSED) ReplyText(CommandErrorText, client);
  return 0;
}

void ReplyText(const char* text, int sender) {
  if (sender == MASTER_COMMAND_SENDER) return;
  if (sender == 0) {
    // Text for this computer is localised here; a guest is sent it as given.
    AddMessage(LocaliseNumberedText(text), &Palette[7], MESSAGE_LOCAL);
    return;
  }
  const int connection = FindClientConnection(sender);
  if (connection < 0) return;
  uint8_t packet[MESSAGE_PACKET_SIZE] = {PKT_MESSAGE};
  CopyBounded(reinterpret_cast<char*>(packet + 4), text, MESSAGE_PACKET_SIZE - 4);
  SendIndividual(connection, packet, MESSAGE_PACKET_SIZE);
}

int CheckUserName(const char* name) {
  const size_t n = std::strlen(name);
  if (n >= 3 && n <= 23) return 0;
  RefuseCommand(40);
  return 1;
}

bool FindGuestByName(const char* name, char* addressOut, int size) {
  int found = -1;
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const int client = NetConnections[i].clientIndex;
    if (client < 1 || client >= ConnectionCount || client >= MAX_CLIENTS) continue;
    char raw[kNameField + 1];
    // The name field can be full to its last byte, so a terminating zero is added to the copy.
    std::memcpy(raw, ClientInfo[client].nameAndPlate, kNameField);
    raw[kNameField] = 0;
    char plain[kNameField + 1];
    StripColourCodes(plain, raw, kNameField);
    plain[kNameField] = 0;
    if (strcasecmp(plain, name) != 0) continue;
    // A second match makes the name ambiguous; addressOut is left untouched.
    if (found >= 0) return false;
    found = i;
  }
  if (found < 0) return false;
  CopyBounded(addressOut, NetConnections[found].ipText, size);
  return true;
}

bool IsPasswordCommand(const char* line) {
  if (!line || line[0] != '/' || strncasecmp(line + 1, "pass", 4) != 0) return false;
  // The word must end here, so "/password" is not taken for "/pass".
  return line[5] == 0 || line[5] == ' ' || line[5] == '=';
}

void MaskCommandLine(const char* line, char* out, int size) {
  if (!IsPasswordCommand(line)) {
    CopyBounded(out, line, size);
    return;
  }
  // The word and its separator stay; a password, whatever its length,
  // shows as the same stars.
  char masked[16];
  std::memcpy(masked, line, 5);
  masked[5] = 0;
  if (line[5]) {
    masked[5] = line[5];
    masked[6] = 0;
    // Nine bytes are eight stars and the closing zero, so masked uses at most 15 of its 16 bytes:
    // "/pass=ab" becomes "/pass=********".
    if (line[6]) std::memcpy(masked + 6, "********", 9);
  }
  CopyBounded(out, masked, size);
}
