// The message store and its recall. Drawing, chat formatting, the relay to an
// outside program and the interface sounds come with the interface toolkit;
// this keeps and expires the lines and logs them.
#include "app/message_list.h"

#include <cstdio>
#include <cstring>

#include "app/debug_log.h"
#include "app/string_helpers.h"
#include "gfx/palette.h"
#include "platform/clock.h"

MessageList Messages;

void AddMessage(const char* text, const Colour* colour, int connection) {
  MessageList& m = Messages;
  // A full list first gives up slot 0, which lowers count to 15 and frees slot 15 for the new
  // line.
  if (m.count >= MESSAGE_LINES) RemoveMessageLine(0);
  MessageLine& line = m.visible[m.count];
  std::memset(line.text, 0, sizeof line.text);
  // The zero fill above and the 127-character limit together keep the text terminated.
  std::strncpy(line.text, text, MESSAGE_TEXT_SIZE - 1);
  line.colour = colour;
  line.prefix = 0;
  line.recallOnly = connection == -2 ? 1 : 0;
  line.time = GetTickCount();
  // Serials wrap after 256 lines: a counter of 300 is stored as 44.
  line.serial = static_cast<uint8_t>(m.counter++);
  ++m.count;
  m.consoleRedraw = true;
}

void AddMessagePair(const char* first, const char* second, const Colour* colour) {
  char line[2 * MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, "%s %s", first, second);
  AddMessage(line, colour, -1);
}

void AddSystemMessage(const char* text) { AddMessage(text, &Palette[18], -1); }
void AddErrorMessage(const char* text) { AddMessage(text, &Palette[9], -1); }
void AddAlertMessage(const char* text) { AddMessage(text, &BlinkColours[0], -1); }

// The history drops its oldest slot and takes line k as its newest; the visible lines behind k
// then close the gap. With k = 3, twelve lines move from slots 4 to 15 into 3 to 14, and slot 15
// is zeroed. The copy into the history must come before that shift overwrites slot k.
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
    // Unsigned subtraction stays right when the tick count wraps: added at 0xFFFFFF00 and checked
    // at 0x100, a line is 512 ms old.
    if (line.text[0] && now - line.time > 6000) {
      // The following line has slid into slot i, so i must not advance or that line would be
      // skipped.
      RemoveMessageLine(i);
    } else {
      ++i;
    }
  }
}

namespace {

// The non-empty lines from the oldest to the newest: history, then visible.
int LinesByAge(const MessageLine* lines[2 * MESSAGE_LINES]) {
  // The pointers lead into Messages itself, so they hold only until a line is added or removed.
  int n = 0;
  for (const MessageLine& line : Messages.history)
    if (line.text[0]) lines[n++] = &line;
  for (const MessageLine& line : Messages.visible)
    if (line.text[0]) lines[n++] = &line;
  return n;
}

int TakeLine(char* buffer, const MessageLine* line, int size) {
  // The cap at 127 makes an oversized prefix start at the closing zero, giving an empty text.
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
    // Nothing is newer than the last entry, so the search ends here and the buffer is cleared
    // below.
    break;
  }
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  return -1;
}
