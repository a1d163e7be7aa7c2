// The dedicated host's console: when the program hosts without graphics,
// its main window is a plain text window with a status header, the list of
// connected players, the message lines and one command line. Keys reach
// the console instead of a screen; Enter hands the line to the same
// command interpreter as the chat entry, so every host command can be
// typed there. Painting waits for a burst of changes to settle, so that a
// busy host does not repaint on every message.
//
// Rows are CONSOLE_FONT_HEIGHT + 1 pixels apart, from the top:
//   0, 1   the title lines
//   3      "Status : %s   Track : %s"          (highlight colour)
//   5      the game name                       (highlight colour)
//   7..14  the players, a second column at x = 100 from the ninth
//   16     the command line
//   18..26 the message lines
#pragma once
#include <cstdint>

constexpr int CONSOLE_LINE_SIZE = 64;
constexpr int CONSOLE_SECOND_COLUMN_X = 100;
constexpr int32_t CONSOLE_SUBMIT_GAP_MS = 600;  // a line sooner after the last one is dropped
constexpr int32_t CONSOLE_SETTLE_MS = 120;      // a repaint follows the last change by this
constexpr int32_t CONSOLE_LONGEST_WAIT_MS = 240;  // ... but the first change of a burst by no more

extern int32_t ConsoleActive;    // 1 once ConsoleInit ran; keys are ignored before
extern int32_t ListByUserName;   // the player list shows user names instead of player names

// The repaint state, in game-clock milliseconds.
struct ConsoleRepaintState {
  int32_t editChanged, messagesChanged, statusChanged;
  int32_t repaintPending;
  int32_t earliestRepaintMs, latestRepaintMs;
  int32_t lastSubmitMs;
  int32_t paintCount;  // paints so far (for tests)
};
extern ConsoleRepaintState ConsoleRepaint;

// Adds 8 empty message lines (the message area starts full), clears the
// command line and sets ConsoleActive.
void ConsoleInit();

// Edits the command line: Enter (13) finishes it, Esc (27) clears it,
// Backspace removes a character, printable codes are appended up to 64
// characters; every key marks the line changed. Returns 0 when the console
// is not active, else 1.
int ConsoleKey(int32_t code);

// Takes the finished line: runs it as a typed line when more than 600 ms
// of game clock passed since the last one ran (a line sooner is dropped),
// then clears the command line.
void ConsoleSubmit();

// Paints the whole window (the handler of the window's paint message).
void ConsolePaint();

// Once per frame: submits a finished line, notes what changed (the
// command line, the messages, the header and the player list), and
// repaints CONSOLE_SETTLE_MS after the last change but no later than
// CONSOLE_LONGEST_WAIT_MS after the first change of a burst.
void ConsoleTick();

// The command line being typed (for tests).
const char* ConsoleCommandLine();
