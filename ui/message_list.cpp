#include "ui/message_list.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/debug_log.h"
#include "ui/message_history.h"
#include "ui/interface_sound.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "platform/clock.h"

MessageList Messages;

bool (*ChatSenderName)(int connection, char name[MESSAGE_SENDER_NAME_SIZE]) = nullptr;
void (*MessageLineRelay)(const char* line, const char* text, int connection) = nullptr;

namespace {

// A stripped text field of width bytes, terminated within it.
void StrippedField(uint8_t* field, const char* text, int width) {
  char* out = reinterpret_cast<char*>(field);
  StripColourCodes(out, text ? text : "", width - 1);
  out[width - 1] = 0;
}

}  // namespace

void FillMsoPacket(uint8_t packet[MSO_PACKET_SIZE], const char* line) {
  std::memset(packet, 0, MSO_PACKET_SIZE);
  std::memcpy(packet, "MSO", 4);
  StrippedField(packet + 4, line, 128);
}

void FillMssPacket(uint8_t packet[MSS_PACKET_SIZE], const char* userName, const char* name, const char* text) {
  std::memset(packet, 0, MSS_PACKET_SIZE);
  std::memcpy(packet, "MSS", 4);
  CopyBounded(reinterpret_cast<char*>(packet + 4), userName ? userName : "", 24);
  CopyBounded(reinterpret_cast<char*>(packet + 28), name ? name : "", 24);
  StrippedField(packet + 52, text, 64);
}

void AddMessage(const char* text, const Colour* colour, int connection) {
  MessageList& m = Messages;
  if (!text) return;
  if (HideChat && connection >= 0) return;
  char name[MESSAGE_SENDER_NAME_SIZE];
  bool player = ChatSenderName && ChatSenderName(connection, name);
  // A player's line starting with "/" is shown only as "/me ".
  if (player && text[0] == '/' && std::strncmp(text, "/me ", 4) != 0) return;
  // The slots fill from the first; the occupied count is the next one (an
  // empty line, as the host console adds to push its lines down, counts).
  if (m.count >= MESSAGE_LINES) RemoveMessageLine(0);
  int slot = m.count;
  MessageLine& line = m.visible[slot];
  std::memset(line.text, 0, sizeof line.text);
  line.prefix = 0;
  if (player) {
    char joined[2 * MESSAGE_TEXT_SIZE + MESSAGE_SENDER_NAME_SIZE];
    if (text[0] == '/') {
      std::snprintf(joined, sizeof joined, "%s ^8%s", name, text + 4);
      colour = &Palette[3];
    } else {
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
    if (MessageLineRelay) MessageLineRelay(line.text, text, connection);
    if (CfgLogMessages) WriteDebugLog(line.text);
  }
  line.time = GetTickCount();
  line.serial = static_cast<uint8_t>(m.counter++);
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
  std::snprintf(line, sizeof line, format, value);
  AddMessage(line, colour, MESSAGE_LOCAL);
}

void AddMessageFloat(const char* format, float value, const Colour* colour) {
  char line[2 * MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, value);
  AddMessage(line, colour, MESSAGE_LOCAL);
}

void AddSystemMessage(const char* text) {
  PlayInterfaceCue(CUE_SYSTEM_LINE, 0.5f, 0.5f);
  AddMessage(text, &Palette[18], MESSAGE_LOCAL);
}

void AddErrorMessage(const char* text) {
  PlayInterfaceCue(CUE_ERROR_LINE, 0.5f, 0.5f);
  AddMessage(text, &Palette[9], MESSAGE_LOCAL);
}

void ShowReportedLine(const char* text, ReportTone tone) {
  switch (tone) {
    case REPORT_ERROR: AddErrorMessage(text); break;
    case REPORT_FAILURE: AddMessage(text, &Palette[9], MESSAGE_LOCAL); break;
    case REPORT_NOTICE: AddMessage(text, &Palette[16], MESSAGE_LOCAL); break;
  }
}

void AddAlertMessage(const char* text) {
  PlayInterfaceCue(CUE_ERROR_LINE, 0.5f, 0.5f);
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

void ClearMessages() {
  while (Messages.count > 0 && Messages.visible[0].text[0]) RemoveMessageLine(0);
  Messages.count = 0;
}

void ExpireMessages() {
  uint32_t now = GetTickCount();
  for (int i = 0; i < MESSAGE_LINES;) {
    MessageLine& line = Messages.visible[i];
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
  int n = 0;
  for (const MessageLine& line : Messages.history)
    if (line.text[0]) lines[n++] = &line;
  for (const MessageLine& line : Messages.visible)
    if (line.text[0]) lines[n++] = &line;
  return n;
}

int TakeLine(char* buffer, const MessageLine* line, int size) {
  int prefix = line->prefix < MESSAGE_TEXT_SIZE ? line->prefix : MESSAGE_TEXT_SIZE - 1;
  CopyBounded(buffer, line->text + prefix, size);
  return line->serial;
}

}  // namespace

int GetOlderMessage(char* buffer, int serial, int size) {
  const MessageLine* lines[2 * MESSAGE_LINES];
  int n = LinesByAge(lines);
  if (n == 0) return -1;
  if (serial == -1) return TakeLine(buffer, lines[n - 1], size);
  for (int i = 0; i < n; ++i) {
    if (lines[i]->serial != serial) continue;
    if (i == 0) return serial;
    return TakeLine(buffer, lines[i - 1], size);
  }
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
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  return -1;
}
