// The help screen: the section of the help text for one configuration key.
//
// A stand-in until the help text reader exists: it remembers the title and
// the section key, shows the title and closes on Enter, Esc, Q or X.
#pragma once

struct Screen;

// Creates the help screen for the section named by the key, titled with
// the title; makes it active and returns it (the caller makes it a child).
Screen* CreateHelpScreen(Screen* parent, const char* title, const char* sectionKey, int value);

// The title and section key of the help screen opened last (for tests).
const char* HelpScreenTitle();
const char* HelpScreenSection();
