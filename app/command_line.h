// The command line: starting as a host or a guest straight away, or from an
// options file, which is how a dedicated host runs unattended.
//
// The line is a run of parameters, each a slash, an option word, an equals
// sign and a value: "/host=My Game/pass=/laps=3". One start parameter
// ("cfg", "host", "join" or "kill") comes first; "insim" may stand anywhere;
// the information parameters follow. The values override the settings read
// from "cfg.txt" for this run (and are saved with them at shutdown). A bad
// word or value refuses the whole line with a message, which start-up turns
// into a fatal error; only a "track" that names no track of the track table
// or one whose world file cannot be opened is passed over, the selected
// track kept, with its refusal in the message lines.
#pragma once
#include <cstdint>

// What the command line asked the menus to do; set back to CL_NONE by the
// screens that act on it.
enum CommandLineStateValue : int32_t {
  CL_ERROR = 0,  // the line was refused; CommandLineMessage says why
  CL_NONE = 1,   // no start parameter
  CL_HOST = 2,   // open the start-game screen
  CL_JOIN = 3,   // open the join screen
  CL_KILL = 4,
};
extern int32_t CommandLineState;  // CL_NONE at start

// How the program runs: set by "dedicated" (and back to MODE_NORMAL by "host").
enum ProgramModeValue : int32_t {
  MODE_NORMAL = 0,     // an ordinary game
  MODE_DEDICATED = 1,  // a dedicated host with graphics
  MODE_NOGFX = 2,      // a dedicated host with only a text console window
  MODE_INVISIBLE = 3,  // a dedicated host with no window at all
};
extern int32_t ProgramMode;  // MODE_NORMAL at start

// The refusal message of the last parse (empty when none).
extern char CommandLineMessage[128];

// The longest options file named by "cfg", in bytes.
constexpr int OPTIONS_FILE_MAX = 2048;

// Parses the line into the settings and CommandLineState and returns the
// state. An empty line leaves CL_NONE. A refusal stores its message in
// CommandLineMessage and gives CL_ERROR; settings applied before it stay.
// An "insim" port other than 0 opens InSim at the end.
int ParseCommandLine(const char* text);

// The index of the first entry of the list equal to the word without regard
// to case, or -1.
int FindWord(const char* word, const char* const* list, int count);

// True when the character occurs among the first count characters of the
// text (a terminator ends the search early).
bool HasChar(const char* text, int count, char c);
