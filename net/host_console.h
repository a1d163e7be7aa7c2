// The dedicated host's console, reduced to what start-up, the frame loop
// and the window need until host administration is built: eight empty
// message lines, a 64-character command line edited by the keys, and the
// window painted with the command line and the message lines.
#pragma once
#include <cstdint>

constexpr int CONSOLE_LINE_SIZE = 64;

// Adds 8 empty message lines and prepares the empty command line.
void ConsoleInit();

// Edits the command line: Enter submits it, Esc clears it, Backspace
// removes a character, printable codes are appended. Returns 0 when the
// console is not in use (before ConsoleInit), else 1.
int ConsoleKey(int32_t code);

// Paints the console window (the main window of the console mode) on
// black: the command line (when not empty) on row 16 in the default text
// colour, the message lines from row 18 to row 26 (DrawConsoleMessages),
// rows being CONSOLE_FONT_HEIGHT + 1 pixels apart; then shows it.
void ConsolePaint();

// Once per frame: hands a submitted line to the command handler and
// repaints when something changed, at most every 120 ms.
void ConsoleTick();

// The command line being typed (for tests).
const char* ConsoleCommandLine();
