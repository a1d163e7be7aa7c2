/*
 * Turns a line such as "/host=My Game/laps=3" into writes to the global settings and a state that
 * tells the menus what to open. ParseCommandLine clears the last result and starts ParseText,
 * which cuts out one word and value at a time, checks the order of the start parameters and passes
 * the pair to Apply. A "cfg" parameter swaps the rest of the line for the text of a file. A
 * refusal goes through Refuse, whose 0 is handed back up the calls and ends the parse. InSim is
 * opened last, once the whole text has been accepted.
 */
#include "app/command_line.h"

#include <strings.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "app/startup.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/host_settings.h"
#include "net/insim.h"
#include "platform/files.h"
#include "race/race_settings.h"
#include "vehicle/car_models.h"
#include "world/track_table.h"

int32_t CommandLineState = CL_NONE;
int32_t ProgramMode = MODE_NORMAL;
char CommandLineMessage[128];

namespace {

constexpr int WORD_MAX = 63;   // longest option word
constexpr int VALUE_MAX = 63;  // longest value

// The order carries meaning. Each value is the index of its word in CommandOptions, and
// IsStartOption takes everything up to OPT_KILL as a start parameter, so a new option needs its
// word at the same place in the table and belongs after OPT_KILL unless it is a start parameter.
enum Option {
  OPT_CFG, OPT_HOST, OPT_JOIN, OPT_KILL, OPT_USEMASTER, OPT_PASS, OPT_ADMIN, OPT_IP, OPT_PORT,
  OPT_TRACK, OPT_CONFIG, OPT_REVERSED, OPT_WEATHER, OPT_CARS, OPT_MAXGUESTS, OPT_CARSMAX,
  OPT_CARSHOST, OPT_CARSGUEST, OPT_PPS, OPT_QUAL, OPT_LAPS, OPT_WIND, OPT_DEDICATED, OPT_VOTE,
  OPT_SELECT, OPT_AUTOKICK, OPT_START, OPT_INSIM, OPT_WINDOWED, OPTION_COUNT
};

const char* const CommandOptions[OPTION_COUNT] = {
    "cfg",   "host",    "join",     "kill",      "usemaster", "pass",     "admin",    "ip",
    "port",  "track",   "config",   "reversed",  "weather",   "cars",     "maxguests", "carsmax",
    "carshost", "carsguest", "pps", "qual",      "laps",      "wind",     "dedicated", "vote",
    "select", "autokick", "start",  "insim",     "windowed"};

// In this list and the ones below, the index of the matched word is the number stored in the
// setting, so changing the order changes what a word means.
const char* const YesNoWords[] = {"no", "yes"};
// The indexes must match ProgramModeValue: "nogfx" is at 2, which is MODE_NOGFX.
const char* const DedicatedWords[] = {"no", "yes", "nogfx", "invisible"};
const char* const UseMasterWords[] = {"no", "yes", "hidden"};
const char* const AutoKickWords[] = {"no", "yes", "ban"};
const char* const StartWords[] = {"fixed", "finish", "reverse", "random"};

bool IsStartOption(int option) { return option <= OPT_KILL || option == OPT_INSIM; }

// The state of one parse.
struct Parse {
  int parameter;       // number of the present parameter, from 1
  int startCount;      // start parameters seen ("insim" not counted)
  bool startSeen;      // any start parameter, "insim" included
  bool inOptionsFile;  // parsing the text of an options file
  // Held here until the whole line is accepted; 0 means InSim is not opened.
  long insimPort;
  // ParseText walks a pointer into this string, so it must not change while the file is being
  // parsed.
  std::string optionsText;  // the options file, while it is parsed
};

int Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is 0 in every case, so a caller can refuse and report failure in one return
// statement.
int Refuse(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(CommandLineMessage, sizeof CommandLineMessage, format, args);
  va_end(args);
  CommandLineState = CL_ERROR;
  return 0;
}

// Formats a language text that takes one number or one name.
int RefuseNumber(const char* text, int n) {
  // The text is itself the format and must hold one integer conversion. The finished message goes
  // on through "%s", so a percent sign in it is not taken for another conversion.
  char message[sizeof CommandLineMessage];
  std::snprintf(message, sizeof message, text, n);
  return Refuse("%s", message);
}
int RefuseName(const char* text, const char* name) {
  char message[sizeof CommandLineMessage];
  std::snprintf(message, sizeof message, text, name);
  return Refuse("%s", message);
}

// A whole decimal number within [minimum, maximum]; false otherwise.
bool ReadNumber(const char* value, long minimum, long maximum, long* out) {
  char* end = nullptr;
  // strtol reports overflow through errno and does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  long v = std::strtol(value, &end, 10);
  // An empty value fails because no digit was read, and "3x" fails because reading stopped at the
  // "x". The output is left alone on failure.
  if (end == value || *end != 0 || errno == ERANGE || v < minimum || v > maximum) return false;
  *out = v;
  return true;
}

// Reads the options file into the parse; returns 0 with the refusal.
int ReadOptionsFile(const char* value, Parse* parse) {
  // 31 characters and the terminator exactly fill the name buffer below.
  if (std::strlen(value) > 31) return Refuse("%s", TXT_3c_cfgnmlng);
  char name[32];
  CopyBounded(name, value, sizeof name);
  SanitiseFileName(name);  // an options file in the working folder, nowhere else
  FILE* f = OpenFile(name, "rb");
  if (!f) return RefuseName(TXT_3c_cfgnofnd, name);
  // One byte more than the limit, so that a file that is too long shows itself: 2048 bytes pass,
  // while a read of 2049 is refused.
  char buffer[OPTIONS_FILE_MAX + 1];
  size_t got = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  if (got > static_cast<size_t>(OPTIONS_FILE_MAX)) return Refuse("%s", TXT_3c_cfgtlong);
  if (got == 0) return Refuse("%s", TXT_3c_cfgempty);
  if (buffer[0] != '/') return Refuse("%s", TXT_3c_cfginval);
  parse->optionsText.assign(buffer, got);
  return 1;
}

// Applies one parameter's value; returns 0 with the refusal.
int Apply(int option, const char* value, Parse* parse) {
  long n = 0;
  int word = -1;
  size_t length = std::strlen(value);
  switch (option) {
    case OPT_HOST:
      // Set before the later parameters are read, because "pass" and "admin" choose their target
      // by this state.
      CommandLineState = CL_HOST;
      // A long host name adds a message and carries on, whereas "join" refuses a name of that
      // length.
      if (length > 31) AddMessage(TXT_3c_hosttrnc, &Palette[9], -1);
      CopyBounded(CfgGameName, value, sizeof CfgGameName);
      CfgGamePass[0] = 0;
      // Sets the low 16 bits, which drops any earlier car restriction. The password and program
      // mode are reset here too, so "pass", "cars" and "dedicated" take effect because they come
      // after the start parameter.
      CfgMPRules = 65535;
      ProgramMode = MODE_NORMAL;
      return 1;
    case OPT_JOIN:
      if (length > 31) return Refuse("%s", TXT_3c_hostlong);
      CommandLineState = CL_JOIN;
      CopyBounded(CfgServerName, value, sizeof CfgServerName);
      // Drops a password left in the settings, so that joining without "pass" does not use one
      // meant for another host.
      CfgServerPass[0] = 0;
      CfgAddressName = 1;
      return 1;
    case OPT_USEMASTER:
      if ((word = FindWord(value, UseMasterWords, 3)) < 0) return Refuse("%s", TXT_3c_unkusemr);
      CfgConnToMaster = word;
      return 1;
    case OPT_PASS:
    case OPT_ADMIN: {
      if (length > 13) return Refuse("%s", option == OPT_PASS ? TXT_3c_passlong : TXT_3c_admnlong);
      // When joining, both words write the same server password, so the later one wins. Otherwise
      // each has its own setting. The limit of 13 characters leaves room for the terminator in 14
      // bytes.
      char* target = CommandLineState == CL_JOIN ? CfgServerPass : option == OPT_PASS ? CfgGamePass : CfgGameAdmin;
      CopyBounded(target, value, 14);
      return 1;
    }
    case OPT_IP:
      if (length > 15) return Refuse("%s", TXT_3c_ipaddlng);
      CopyBounded(CfgGameIP, value, sizeof CfgGameIP);
      return 1;
    case OPT_PORT:
      if (length > 5) return Refuse("%s", TXT_3c_portlong);
      CopyBounded(CfgGamePort, value, sizeof CfgGamePort);
      return 1;
    case OPT_TRACK: {
      if (length > 15) return Refuse("%s", TXT_3c_trcklong);
      // The name picks "data\wld\<track>.wld": one that is not in the
      // track table, or whose world file cannot be opened, leaves the
      // selection as it was (the refusal goes to the message lines).
      const TrackTableEntry* entry = FindTrack(value);
      // Returns 1 although nothing was selected, so a bad track does not stop the rest of the
      // line.
      if (!CanOpenTrack(value, nullptr)) return 1;
      CopyBounded(SelectedTrack, entry->name, sizeof SelectedTrack);
      CopyBounded(PlayerChoice.mapName, entry->name, sizeof PlayerChoice.mapName);
      return 1;
    }
    case OPT_CONFIG:
      if (!ReadNumber(value, 1, 15, &n)) return Refuse("%s", TXT_3c_trkcfgob);
      TrackChoice.config = static_cast<int32_t>(n);
      return 1;
    case OPT_REVERSED:
      if ((word = FindWord(value, YesNoWords, 2)) < 0) return Refuse("%s", TXT_3c_unkrevrs);
      TrackChoice.reversed = word;
      return 1;
    case OPT_WEATHER:
      if (!ReadNumber(value, 1, 15, &n)) return Refuse("%s", TXT_3c_trkwthob);
      // The line counts weathers from 1 and the setting from 0, so "1" is stored as 0 and "15" as
      // 14.
      TrackChoice.weather = static_cast<int32_t>(n - 1);
      return 1;
    case OPT_CARS: {
      if (length > 8) return Refuse("%s", TXT_3c_toomcars);
      int32_t mask = 0;
      // Each model whose letter occurs in the value sets its own bit: letters for models 0 and 2
      // give 1 + 4 = 5. Letters that match no model are ignored, unless none match, which leaves
      // the mask 0 and refuses the line.
      for (int model = 0; model < CAR_MODEL_COUNT; ++model)
        if (HasChar(value, static_cast<int>(length), CarModelLetters[model])) mask |= 1 << model;
      if (mask == 0) return Refuse("%s", TXT_3c_nocarspc);
      CfgMPRules = mask;
      AllowedCars = mask;
      return 1;
    }
    case OPT_MAXGUESTS:
      if (!ReadNumber(value, 1, 15, &n)) return Refuse("%s", TXT_3c_maxgstob);
      // The setting counts the host as a connection too, so 15 guests are stored as 16. The status
      // file takes the 1 off again.
      CfgMaxConns = static_cast<int32_t>(n + 1);
      return 1;
    case OPT_CARSMAX:
      if (!ReadNumber(value, 1, 16, &n)) return Refuse("%s", TXT_3c_maxcarob);
      CfgCarsInRace = static_cast<int32_t>(n);
      return 1;
    case OPT_CARSHOST:
      if (!ReadNumber(value, 0, 3, &n)) return Refuse("%s", TXT_3c_hstcarob);
      CfgCarsPerHost = static_cast<int32_t>(n);
      return 1;
    case OPT_CARSGUEST:
      if (!ReadNumber(value, 0, 3, &n)) return Refuse("%s", TXT_3c_gstcarob);
      CfgCarsPerGuest = static_cast<int32_t>(n);
      return 1;
    case OPT_PPS:
      if (!ReadNumber(value, 3, 6, &n)) return Refuse("%s", TXT_3c_ppsoutob);
      CfgPacksPerSec = static_cast<int32_t>(n);
      return 1;
    case OPT_QUAL:
      if (!ReadNumber(value, 0, 255, &n)) return Refuse("%s", TXT_3c_qualtmob);
      QualifyMinutes = static_cast<int32_t>(n);
      return 1;
    case OPT_LAPS:
      if (!ReadNumber(value, 0, 255, &n)) return Refuse("%s", TXT_3c_lapsnmob);
      RaceLaps = static_cast<int32_t>(n);
      return 1;
    case OPT_WIND:
      if (!ReadNumber(value, 0, 2, &n)) return Refuse("%s", TXT_3c_windvlob);
      WindLevel = static_cast<int32_t>(n);
      return 1;
    case OPT_DEDICATED:
      if ((word = FindWord(value, DedicatedWords, 4)) < 0) return Refuse("%s", TXT_3c_unkdedic);
      ProgramMode = word;
      return 1;
    case OPT_VOTE:
    case OPT_SELECT: {
      if ((word = FindWord(value, YesNoWords, 2)) < 0)
        return Refuse("%s", option == OPT_VOTE ? TXT_3c_unkvoteo : TXT_3c_unkselct);
      // The two options share one flags word, "vote" in bit 1 and "select" in bit 2, so each
      // changes its own bit and keeps the other.
      int bit = option == OPT_VOTE ? 1 : 2;
      CfgMPFlags = word ? CfgMPFlags | bit : CfgMPFlags & ~bit;
      return 1;
    }
    case OPT_AUTOKICK:
      if ((word = FindWord(value, AutoKickWords, 3)) < 0) return Refuse("%s", TXT_3c_unkautok);
      CfgAutoKick = word;
      return 1;
    case OPT_START:
      if ((word = FindWord(value, StartWords, 4)) < 0) return Refuse("%s", TXT_3c_unkstart);
      CfgRaceStart = word;
      return 1;
    case OPT_INSIM:
      if (!ReadNumber(value, 0, 65535, &n)) return Refuse("%s", TXT_3c_insimpob);
      parse->insimPort = n;
      return 1;
    case OPT_WINDOWED:
      if ((word = FindWord(value, YesNoWords, 2)) < 0) return Refuse("%s", TXT_3c_unkwindw);
      CfgStartWindowed = word;
      return 1;
    default:
      return 1;
  }
}

// Moves past the "/" that ends a parameter and past any comments after it:
// "//" skips the rest of its line and everything up to and past the next "/".
const char* NextParameter(const char* p) {
  // Text that does not stand at a slash comes back unchanged. At the terminator this is what ends
  // the loop in ParseText.
  if (*p != '/') return p;
  ++p;
  // With "/laps=3", a line break, "//note", a line break and "/wind=1", the call made at the first
  // slash of "//note" skips that line and returns at "wind=1". The loop repeats for several
  // comment lines in a row.
  while (*p == '/') {
    while (*p && *p != '\r' && *p != '\n') ++p;
    while (*p && *p != '/') ++p;
    if (*p) ++p;
  }
  return p;
}

// Parses the parameters of the text from p (just after a "/").
int ParseText(const char* p, Parse* parse) {
  while (*p) {
    // The option word: up to "=" or "/".
    char word[WORD_MAX + 1];
    int n = 0;
    while (p[n] && p[n] != '=' && p[n] != '/' && n < WORD_MAX + 1) ++n;
    // The word must be followed by "=" or "/"; one that runs to the end of the text is refused, as
    // is one longer than WORD_MAX.
    if (!p[n] || n > WORD_MAX) return RefuseNumber(TXT_3c_parinval, parse->parameter);
    std::memcpy(word, p, n);
    word[n] = 0;
    int option = FindWord(word, CommandOptions, OPTION_COUNT);
    // A second options file could name the first again and never end.
    if (option < 0 || (option == OPT_CFG && parse->inOptionsFile))
      return RefuseNumber(TXT_3c_parinval, parse->parameter);
    p += n;

    // Of "cfg", "host", "join" and "kill" a single one is accepted. "insim" is not counted, but it
    // does satisfy the rule that a start parameter comes before the others.
    if (IsStartOption(option)) {
      if (option != OPT_INSIM) {
        if (parse->startCount > 0) return Refuse("%s", TXT_3c_toomnyst);
        ++parse->startCount;
      }
      parse->startSeen = true;
    } else if (!parse->startSeen) {
      return Refuse("%s", TXT_3c_infobfst);
    }
    // Ends the parse with success at once, so nothing after "kill" is read, though an InSim port
    // given before it still counts.
    if (option == OPT_KILL) {
      CommandLineState = CL_KILL;
      return 1;
    }

    // The value: after "=" up to the next "/" or the end, without line breaks.
    char value[VALUE_MAX + 2];
    int length = 0;
    if (*p == '=') {
      ++p;
      for (; *p && *p != '/'; ++p) {
        // Dropping line breaks lets an options file put each parameter on its own line: "laps=3",
        // a line break and "/wind=1" still give the value "3".
        if (*p == '\r' || *p == '\n') continue;
        if (length > VALUE_MAX) return RefuseNumber(TXT_3c_partlong, parse->parameter);
        value[length++] = *p;
      }
      // A value of exactly 64 characters leaves the loop before the check inside it can run again,
      // so it is caught here.
      if (length > VALUE_MAX) return RefuseNumber(TXT_3c_partlong, parse->parameter);
    }
    while (length > 0 && value[length - 1] == ' ') --length;
    // Trailing spaces have been cut by now, so a value of spaces counts as empty.
    value[length] = 0;
    // An empty password is a real value, meaning none, so "pass=" and "admin=" are let through.
    if (length == 0 && option != OPT_PASS && option != OPT_ADMIN)
      return RefuseNumber(TXT_3c_parnoinf, parse->parameter);

    if (option == OPT_CFG) {
      if (!ReadOptionsFile(value, parse)) return 0;
      // The file's text replaces the rest of the line, its parameters
      // numbered on from this one, naming its own start parameter.
      parse->inOptionsFile = true;
      // The file starts with a clean count, so it can hold its own "host" or "join" even though
      // "cfg" was already counted. An InSim port read earlier is kept.
      parse->startCount = 0;
      parse->startSeen = false;
      ++parse->parameter;
      // The nesting ends at one level, because "cfg" is refused while inOptionsFile is set.
      return ParseText(NextParameter(parse->optionsText.c_str()), parse);
    }
    if (!Apply(option, value, parse)) return 0;
    ++parse->parameter;
    p = NextParameter(p);
  }
  return 1;
}

}  // namespace

int FindWord(const char* word, const char* const* list, int count) {
  // The first match wins when a list holds equal words.
  for (int i = 0; i < count; ++i)
    if (strcasecmp(word, list[i]) == 0) return i;
  return -1;
}

bool HasChar(const char* text, int count, char c) {
  for (int i = 0; i < count && text[i]; ++i)
    if (text[i] == c) return true;
  return false;
}

int ParseCommandLine(const char* text) {
  CommandLineMessage[0] = 0;
  CommandLineState = CL_NONE;
  // A null and an empty line both leave the message empty and the state at CL_NONE.
  if (!text || !*text) return CommandLineState;
  if (*text != '/') {
    Refuse("%s", TXT_3c_invcmdln);
    return CommandLineState;
  }
  Parse parse{};
  parse.parameter = 1;
  // A refused line returns here, so it does not open InSim even if its port was valid.
  if (!ParseText(NextParameter(text), &parse)) return CommandLineState;
  if (parse.insimPort != 0) {
    std::snprintf(InSimPort, sizeof InSimPort, "%ld", parse.insimPort);
    InSimRequested = 1;
    InSim::Initialise();
  }
  return CommandLineState;
}
