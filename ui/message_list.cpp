/*
 * Keeps the visible message lines and their history, and passes new lines on to InSim and the
 * debug log. The other Add functions format their text and end in AddMessage, which fills the slot
 * at count. When the list is full it first retires the oldest line through RemoveMessageLine, the
 * step that expiry and clearing also use to move lines into the history. The two recall functions
 * walk history and visible lines as one sequence and find their place by the serial of a line.
 */
#include "ui/message_list.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/debug_log.h"
#include "ui/font_pending.h"
#include "ui/message_history.h"
#include "sound/sound_samples.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/insim.h"
#include "net/insim_send.h"
#include "net/multiplayer_state.h"
#include "platform/clock.h"

MessageList Messages;

namespace {

constexpr int kSampleSystem = 12;
constexpr int kSampleError = 14;
constexpr int kNameSize = 24;
constexpr int kInSimConnected = 2;
constexpr int kSeparatePlayerMessages = 16;

// The player's name: the first 24 bytes of the connection record, always
// terminated.
void PlayerName(int connection, char name[kNameSize]) {
  CopyBounded(name, ClientInfo[connection].nameAndPlate, kNameSize);
}

// Tests the array size as well as the count, so a connection that passes can index ClientInfo.
bool IsPlayer(int connection) { return connection >= 0 && connection < ConnectionCount && connection < MAX_CLIENTS; }

// The line is the text as shown, with the player's name in front; sent is the bare text. The
// packet for player messages has its own name field and takes the bare text, the other has one
// field and takes the whole line.
void Relay(const char* line, const char* sent, int connection) {
  if (InSimOpen != kInSimConnected) return;
  if (IsPlayer(connection) && (InSimOptionFlags & kSeparatePlayerMessages)) {
    uint8_t packet[MSS_PACKET_SIZE];
    char name[kNameSize];
    PlayerName(connection, name);
    FillMssPacket(packet, ClientUserName(connection), name, sent);
    InSimSend(packet, MSS_PACKET_SIZE);
  } else {
    uint8_t packet[MSO_PACKET_SIZE];
    FillMsoPacket(packet, line);
    InSimSend(packet, MSO_PACKET_SIZE);
  }
}

// A stripped text field of width bytes, terminated within it.
void StrippedField(uint8_t* field, const char* text, int width) {
  char* out = reinterpret_cast<char*>(field);
  StripColourCodes(out, text ? text : "", width - 1);
  // Terminates the field whatever the stripping wrote.
  out[width - 1] = 0;
}

}  // namespace

void FillMsoPacket(uint8_t packet[MSO_PACKET_SIZE], const char* line) {
  // Relay passes an uninitialised local array, so without this the unused bytes would go out as
  // stack contents.
  std::memset(packet, 0, MSO_PACKET_SIZE);
  std::memcpy(packet, "MSO", 4);
  StrippedField(packet + 4, line, 128);
}

void FillMssPacket(uint8_t packet[MSS_PACKET_SIZE], const char* userName, const char* name, const char* text) {
  std::memset(packet, 0, MSS_PACKET_SIZE);
  std::memcpy(packet, "MSS", 4);
  // The fields follow the four tag bytes: user name at 4, player name at 28, text at 52, ending at
  // 116.
  CopyBounded(reinterpret_cast<char*>(packet + 4), userName ? userName : "", 24);
  CopyBounded(reinterpret_cast<char*>(packet + 28), name ? name : "", 24);
  StrippedField(packet + 52, text, 64);
}

void AddMessage(const char* text, const Colour* colour, int connection) {
  MessageList& m = Messages;
  if (!text) return;
  if (HideChat && connection >= 0) return;
  bool player = IsPlayer(connection);
  // A player's line starting with "/" is shown only as "/me ".
  if (player && text[0] == '/' && std::strncmp(text, "/me ", 4) != 0) return;
  // The slots fill from the first; the occupied count is the next one (an
  // empty line, as the host console adds to push its lines down, counts).
  if (m.count >= MESSAGE_LINES) RemoveMessageLine(0);
  // At most MESSAGE_LINES - 1, since removing a line above lowered the count.
  int slot = m.count;
  MessageLine& line = m.visible[slot];
  std::memset(line.text, 0, sizeof line.text);
  line.prefix = 0;
  if (player) {
    char name[kNameSize];
    PlayerName(connection, name);
    char joined[2 * MESSAGE_TEXT_SIZE + kNameSize];
    if (text[0] == '/') {
      // Skips the "/me ": "/me waves" from Ann becomes "Ann ^8waves". The prefix stays 0, and the
      // colour passed in is replaced.
      std::snprintf(joined, sizeof joined, "%s ^8%s", name, text + 4);
      colour = &Palette[3];
    } else {
      // The returned length marks where the typed text starts, so that recall can leave the name
      // out: "^7Ann : ^8" gives a prefix of 10.
      int head = std::snprintf(joined, sizeof joined, "^7%s : ^8", name);
      std::snprintf(joined + head, sizeof joined - head, "%s", text);
      line.prefix = static_cast<uint8_t>(head);
    }
    CopyBounded(line.text, joined, MESSAGE_TEXT_SIZE);
  } else {
    CopyBounded(line.text, text, MESSAGE_TEXT_SIZE);
  }
  line.recallOnly = connection == MESSAGE_HIDDEN ? 1 : 0;
  // A hidden line (a typed command, which may carry a password) goes
  // nowhere but the recall.
  if (!line.recallOnly) {
    Relay(line.text, text, connection);
    if (CfgLogMessages) WriteDebugLog(line.text);
  }
  line.time = GetTickCount();
  // Eight bits wrap from 255 to 0, so a serial identifies one line only while no more than 256
  // lines are kept.
  line.serial = static_cast<uint8_t>(m.counter++);
  // Only the pointer is stored: the colour must outlive the line.
  line.colour = colour;
  ++m.count;
  m.consoleRedraw = true;
}

void AddMessagePair(const char* first, const char* second, const Colour* colour) {
  char line[2 * MESSAGE_TEXT_SIZE + 2];
  std::snprintf(line, sizeof line, "%s %s", first ? first : "", second ? second : "");
  AddMessage(line, colour, MESSAGE_LOCAL);
}

void AddMessageInt(const char* format, int value, const Colour* colour) {
  char line[2 * MESSAGE_TEXT_SIZE];
  // The format must hold one conversion for an int.
  std::snprintf(line, sizeof line, format, value);
  AddMessage(line, colour, MESSAGE_LOCAL);
}

void AddMessageFloat(const char* format, float value, const Colour* colour) {
  char line[2 * MESSAGE_TEXT_SIZE];
  // The float is passed as a double, so the format needs a floating-point conversion such as %.2f.
  std::snprintf(line, sizeof line, format, value);
  AddMessage(line, colour, MESSAGE_LOCAL);
}

void AddSystemMessage(const char* text) {
  StartSound(kSampleSystem, 0.5f, 0.5f);
  AddMessage(text, &Palette[18], MESSAGE_LOCAL);
}

void AddErrorMessage(const char* text) {
  StartSound(kSampleError, 0.5f, 0.5f);
  AddMessage(text, &Palette[9], MESSAGE_LOCAL);
}

void AddAlertMessage(const char* text) {
  StartSound(kSampleError, 0.5f, 0.5f);
  AddMessage(text, &BlinkColours[0], MESSAGE_LOCAL);
}

void RemoveMessageLine(int k) {
  MessageList& m = Messages;
  if (k < 0 || k >= MESSAGE_LINES) return;
  std::memmove(&m.history[0], &m.history[1], sizeof(MessageLine) * (MESSAGE_LINES - 1));
  m.history[MESSAGE_LINES - 1] = m.visible[k];
  std::memmove(&m.visible[k], &m.visible[k + 1], sizeof(MessageLine) * (MESSAGE_LINES - 1 - k));
  std::memset(&m.visible[MESSAGE_LINES - 1], 0, sizeof(MessageLine));
  m.consoleRedraw = true;
  if (m.count > 0) --m.count;
}

// The lines pass through the history one by one, so recall can still find them.
void ClearMessages() {
  while (Messages.count > 0 && Messages.visible[0].text[0]) RemoveMessageLine(0);
  Messages.count = 0;
}

void ExpireMessages() {
  uint32_t now = GetTickCount();
  for (int i = 0; i < MESSAGE_LINES;) {
    MessageLine& line = Messages.visible[i];
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms. After a removal the index stays, because the next line has moved into this slot.
    if (line.text[0] && now - line.time > MESSAGE_LIFE_MS) {
      RemoveMessageLine(i);
    } else {
      ++i;
    }
  }
}

namespace {

// The non-empty lines from the oldest to the newest: history, then visible.
int LinesByAge(const MessageLine* lines[2 * MESSAGE_LINES]) {
  // The array must have room for both lists. The pointers lead into Messages and hold only until a
  // line is added or removed.
  int n = 0;
  for (const MessageLine& line : Messages.history)
    if (line.text[0]) lines[n++] = &line;
  for (const MessageLine& line : Messages.visible)
    if (line.text[0]) lines[n++] = &line;
  return n;
}

int TakeLine(char* buffer, const MessageLine* line, int size) {
  // Keeps the start of the copy inside the text array.
  int prefix = line->prefix < MESSAGE_TEXT_SIZE ? line->prefix : MESSAGE_TEXT_SIZE - 1;
  CopyBounded(buffer, line->text + prefix, size);
  return line->serial;
}

}  // namespace

// Start with serial -1 for the newest line, then pass the returned serial back to step further.
// With serials 7, 8, 9 kept, -1 gives 9 and 9 gives 8.
int GetOlderMessage(char* buffer, int serial, int size) {
  const MessageLine* lines[2 * MESSAGE_LINES];
  int n = LinesByAge(lines);
  if (n == 0) return -1;
  if (serial == -1) return TakeLine(buffer, lines[n - 1], size);
  for (int i = 0; i < n; ++i) {
    if (lines[i]->serial != serial) continue;
    // Already at the oldest line: the buffer stays as it is and the same serial comes back.
    if (i == 0) return serial;
    return TakeLine(buffer, lines[i - 1], size);
  }
  // The line with this serial has left the history, so the walk starts again at the newest.
  return TakeLine(buffer, lines[n - 1], size);
}

int GetNewerMessage(char* buffer, int serial, int size) {
  if (serial == -1) return -1;
  const MessageLine* lines[2 * MESSAGE_LINES];
  int n = LinesByAge(lines);
  for (int i = n - 1; i >= 0; --i) {
    if (lines[i]->serial != serial) continue;
    if (i < n - 1) return TakeLine(buffer, lines[i + 1], size);
    break;
  }
  // Past the newest line, or with an unknown serial, the buffer is emptied and -1 returned, from
  // which GetOlderMessage starts afresh.
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  return -1;
}
