// The help screen: one section of the help text file, a title and up to 18
// lines.
//
// The help text is "data\misc\help_<Language>.txt", or "data\misc\help.txt"
// when "Language" is empty, that file does not open or it lacks the
// section. A section starts with a backslash and its name; its text runs
// from the first character after the name that is not CR or LF to the next
// backslash or the end of the file. Lines end with LF (CR is skipped); a
// line longer than 95 characters is wrapped after its last space (a line
// without a space after its 95th character), and the text ends where the
// 18th line is full. A missing file or section leaves the page empty under
// its title.
#pragma once
#include <cstdint>
#include <cstdio>

#include "ui/screen.h"

constexpr int HELP_LINES = 18;
constexpr int HELP_LINE_SIZE = 96;  // 95 characters and the terminator

struct HelpScreen {
  Screen head;
  int32_t noOk;       // 1: no OK button and keys ignored
  const char* title;  // shown as the screen title
  char lines[HELP_LINES][HELP_LINE_SIZE];
};

// Creates, fills and activates a help screen with the title and the named
// section (the caller opens it as its child); noOk 1 leaves out the OK
// button and ignores keys. Null when it cannot be allocated.
Screen* CreateHelpScreen(Screen* parent, const char* title, const char* section, int noOk);

// Reads on to the next backslash and compares the characters after it with
// the name: 1 on a match (an empty name matches the first backslash), else
// on to the next backslash; 0 at the end of the file. On a match the file
// stands after the name.
int FindHelpSection(FILE* file, const char* name);

// Fills the lines from the file's text at its present place, as the help
// screen does, up to the next backslash or the end of the file.
void ReadHelpLines(FILE* file, char lines[HELP_LINES][HELP_LINE_SIZE]);

// The title and section of the help screen opened last (for tests).
const char* HelpScreenTitle();
const char* HelpScreenSection();
