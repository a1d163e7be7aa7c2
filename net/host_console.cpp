#include "net/host_console.h"

#include <cstring>

#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "ui/chat_entry.h"
#include "gfx/palette.h"
#include "gfx/text_drawing.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {
bool inUse = false;
char line[CONSOLE_LINE_SIZE + 1];
char submitted[CONSOLE_LINE_SIZE + 1];
bool redraw = false;
uint32_t lastPaint = 0;
}  // namespace

void ConsoleInit() {
  for (int i = 0; i < 8; ++i) AddMessage("", &Palette[7], -1);
  std::memset(line, 0, sizeof line);
  std::memset(submitted, 0, sizeof submitted);
  inUse = true;
  redraw = true;
}

int ConsoleKey(int32_t code) {
  if (!inUse) return 0;
  size_t length = std::strlen(line);
  if (code == 13) {
    std::memcpy(submitted, line, sizeof submitted);
    std::memset(line, 0, sizeof line);
  } else if (code == 27) {
    std::memset(line, 0, sizeof line);
  } else if (code == 8) {
    if (length) line[length - 1] = 0;
  } else if (code >= 32 && code <= 255 && code != 127 && length < CONSOLE_LINE_SIZE) {
    line[length] = static_cast<char>(code);
  }
  redraw = true;
  return 1;
}

void ConsolePaint() {
  // Rows are font height + 1 pixels apart: the command line on row 16, the
  // message lines from row 18 down to row 26.
  static const Colour black = {0, 0, 0, 0};
  const int row = CONSOLE_FONT_HEIGHT + 1;
  FillWindowSurface(MainWindow, 0, 0, 0);
  if (line[0]) DrawTextToDC(MainWindow, line, 0, 16 * row, &Palette[7], &black, 4096, -1);
  DrawConsoleMessages(MainWindow, 18 * row, 26 * row);
  ShowWindowSurface(MainWindow);
  redraw = false;
  lastPaint = GetTickCount();
}

void ConsoleTick() {
  if (submitted[0]) {
    char command[CONSOLE_LINE_SIZE + 1];
    std::memcpy(command, submitted, sizeof command);
    submitted[0] = 0;
    SendTypedLine(command);
    redraw = true;
  }
  if ((redraw || Messages.consoleRedraw) && GetTickCount() - lastPaint >= 120) {
    Messages.consoleRedraw = false;
    ConsolePaint();
  }
}

const char* ConsoleCommandLine() { return line; }
