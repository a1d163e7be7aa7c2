/*
 * Runs a text console in the main window, with one line of input and a repaint that is held back
 * while changes keep coming. ConsoleKey only edits the line or marks it finished; ConsoleTick
 * later submits it, gathers the change flags and decides when to paint. ConsoleInit must run
 * first, since keys and ticks do nothing while ConsoleActive is 0. Changes of header and players
 * are found by comparing their text with that of the last check, so other code need not report
 * them.
 */
#include "net/host_console.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/main_window_handle.h"
#include "gfx/palette.h"
#include "gfx/text_drawing.h"
#include "net/host_commands.h"
#include "net/multiplayer_state.h"
#include "net/track_codes.h"
#include "platform/window.h"
#include "race/spr_replay.h"
#include "ui/chat_entry.h"
#include "ui/message_list.h"

int32_t ConsoleActive = 0;
int32_t ListByUserName = 0;
ConsoleRepaintState ConsoleRepaint;

namespace {

char line[CONSOLE_LINE_SIZE + 1];
char finished[CONSOLE_LINE_SIZE + 1];
bool lineFinished = false;
std::string shownStatus;  // the header and player list of the last check

constexpr int kRow = CONSOLE_FONT_HEIGHT + 1;
constexpr int kPlayersPerColumn = 8;
const Colour kBlack = {0, 0, 0, 0};

const Colour& TextColour() { return Palette[7]; }
const Colour& HighlightColour() { return Palette[3]; }

void PaintLine(const char* text, int x, int row, const Colour& colour) {
  if (text[0]) DrawTextToDC(MainWindow, text, x, row * kRow, &colour, &kBlack, 4096, -1);
}

// A name field of a client record as text, cut at its field's end.
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string StatusLine() {
  const char* status = !InMultiplayer ? TXT_3n_cnsoffln : GameState == GAME_RACE ? TXT_3n_cnsingam : TXT_3n_cnsonlin;
  char track[16] = {};
  FormatTrackCode(track);
  char text[96];
  std::snprintf(text, sizeof text, TXT_3n_cnsstats, status, track);
  return text;
}

std::string PlayerName(int client) {
  const IPClientInfo& c = ClientInfo[client];
  return ListByUserName ? Field(c.userName, sizeof c.userName) : Field(c.nameAndPlate, 24);
}

// The connection count is held between 0 and MAX_CLIENTS, so loops over it stay inside ClientInfo.
int ShownClients() { return ConnectionCount < 0 ? 0 : ConnectionCount > MAX_CLIENTS ? MAX_CLIENTS : ConnectionCount; }

// Everything the header and the player list show, to notice a change.
std::string StatusSignature() {
  std::string s = StatusLine();
  s += '\n';
  s += Field(CfgGameName, sizeof CfgGameName);
  for (int i = 0; i < ShownClients(); ++i) s += '\n' + PlayerName(i);
  return s;
}

void ClearLine() {
  std::memset(line, 0, sizeof line);
  ConsoleRepaint.editChanged = 1;
}

}  // namespace

void ConsoleInit() {
  for (int i = 0; i < 8; ++i) AddMessage("", &Palette[7], -1);
  Messages.consoleRedraw = true;
  ClearLine();
  lineFinished = false;
  // This reset also wipes the editChanged flag that ClearLine has just set; statusChanged, set
  // below, is what brings the first paint.
  ConsoleRepaint = ConsoleRepaintState{};
  // The last submit is placed 601 ms back, because ConsoleSubmit wants more than 600 and the first
  // line must not be dropped.
  ConsoleRepaint.lastSubmitMs = GameClockMs - CONSOLE_SUBMIT_GAP_MS - 1;
  ConsoleRepaint.statusChanged = 1;
  shownStatus.clear();
  ConsoleActive = 1;
}

int ConsoleKey(int32_t code) {
  if (!ConsoleActive) return 0;
  const size_t length = std::strlen(line);
  if (code == 13) {
    // The line is copied so that keys arriving before the next tick cannot alter what Enter
    // submitted.
    std::memcpy(finished, line, sizeof finished);
    lineFinished = true;
  } else if (code == 27) {
    ClearLine();
  } else if (code == 8) {
    if (length) line[length - 1] = 0;
  } else if (code >= 32 && code <= 255 && code != 127 && length < CONSOLE_LINE_SIZE) {
    // No ending zero is written, as the bytes behind the text are always zero: ClearLine zeroes
    // the whole buffer and Backspace zeroes the character it removes. The length test keeps the
    // 65th byte free.
    line[length] = static_cast<char>(code);
  }
  ConsoleRepaint.editChanged = 1;
  return 1;
}

void ConsoleSubmit() {
  char command[CONSOLE_LINE_SIZE + 1];
  std::memcpy(command, lineFinished ? finished : line, sizeof command);
  lineFinished = false;
  if (GameClockMs - ConsoleRepaint.lastSubmitMs > CONSOLE_SUBMIT_GAP_MS) {
    // Only a line that passes the test restarts the gap; a dropped one does not prolong the wait.
    ConsoleRepaint.lastSubmitMs = GameClockMs;
    if (command[0]) SendTypedLine(command);
  }
  ClearLine();
}

void ConsolePaint() {
  if (!MainWindow) return;
  FillWindowSurface(MainWindow, 0, 0, 0);
  PaintLine(TXT_3n_cnstitl1, 0, 0, TextColour());
  char version[48];
  std::snprintf(version, sizeof version, TXT_3n_cnstitl2, PROGRAM_VERSION_TEXT);
  PaintLine(version, 0, 1, TextColour());
  PaintLine(StatusLine().c_str(), 0, 3, HighlightColour());
  PaintLine(Field(CfgGameName, sizeof CfgGameName).c_str(), 0, 5, HighlightColour());
  for (int i = 0; i < ShownClients(); ++i) {
    // Player index 11 lands in column 1 at row 7 + 3 = 10.
    const int column = i / kPlayersPerColumn;
    PaintLine(PlayerName(i).c_str(), column * CONSOLE_SECOND_COLUMN_X, 7 + i % kPlayersPerColumn, TextColour());
  }
  char shownLine[CONSOLE_LINE_SIZE + 1];
  // The masked copy is for display only; line keeps the typed text for ConsoleSubmit.
  MaskCommandLine(line, shownLine, sizeof shownLine);
  PaintLine(shownLine, 0, 16, TextColour());
  DrawConsoleMessages(MainWindow, 18 * kRow, 26 * kRow);
  ShowWindowSurface(MainWindow);
  ConsoleRepaint.editChanged = ConsoleRepaint.messagesChanged = ConsoleRepaint.statusChanged = 0;
  ++ConsoleRepaint.paintCount;
}

void ConsoleTick() {
  if (!ConsoleActive) return;
  if (lineFinished) ConsoleSubmit();
  ConsoleRepaintState& r = ConsoleRepaint;
  if (Messages.consoleRedraw) {
    Messages.consoleRedraw = false;
    r.messagesChanged = 1;
  }
  std::string status = StatusSignature();
  if (status != shownStatus) {
    shownStatus.swap(status);
    r.statusChanged = 1;
  }
  const int32_t t = GameClockMs;
  if (r.editChanged || r.messagesChanged || r.statusChanged) {
    // Each change moves the earliest time, but only the first of a burst sets the latest. Changes
    // at 1000, 1100 and 1200 move the earliest to 1120, 1220 and 1320, while the latest stays
    // 1240, so the paint comes by then.
    r.earliestRepaintMs = t + CONSOLE_SETTLE_MS;
    if (!r.repaintPending) {
      r.latestRepaintMs = t + CONSOLE_LONGEST_WAIT_MS;
      r.repaintPending = 1;
    }
    r.editChanged = r.messagesChanged = r.statusChanged = 0;
  }
  if (r.repaintPending && (t - r.earliestRepaintMs >= 0 || t - r.latestRepaintMs >= 0)) {
    ConsolePaint();
    r.repaintPending = 0;
  }
}

const char* ConsoleCommandLine() { return line; }
