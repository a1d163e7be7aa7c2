// The settings of "cfg.txt" and "card_cfg.txt" as plain globals.
//
// Every part of the program reads the settings directly. Start-up reads
// both files once (every value first set to its default, then clamped as
// it is read); the option screens change the globals and write both files
// whole through SaveSettings, which also runs at shutdown; the command line
// overrides some values for one run in between.
//
// "cfg.txt" holds one line per key in fixed order: the key word, a blank and
// the value. The keys, their globals, ranges and defaults are listed in
// base/config_keys.def; the global of a key is "Cfg" and its words run
// together ("Start Windowed" -> CfgStartWindowed). The controller axes,
// invert flags, buttons and keys live in ControlBindings instead.
//
// Both files are rewritten through a temporary file beside them that is
// renamed over them, and created readable by their owner only. Passwords
// ("Server Pass", "Game Pass", "Game Admin") are stored sealed for the user
// (platform/secret), never in clear; a plain text value is still read.
#pragma once
#include <cstdint>

#include "base/colour.h"

#define CFG_INT(key, name, minimum, maximum, fallback) extern int32_t name;
#define CFG_ANYINT(key, name, fallback) extern int32_t name;
#define CFG_FLOAT(key, name, decimals, minimum, maximum, fallback) extern float name;
#define CFG_ANYFLOAT(key, name, decimals, fallback) extern float name;
#define CFG_COLOUR(key, name, r, g, b) extern Colour name;
#define CFG_TEXT(key, name, bytes, fallback) extern char name[bytes];
#define CFG_NAME(key, name, bytes, fallback) extern char name[bytes];
#define CFG_PLATE(key, name) extern char name[8];
#define CFG_PASSWORD(key, name, bytes) extern char name[bytes];
#define CFG_QUAD(key, name, a, b, c, d) extern int32_t name[4];
#define CFG_BINDING(key, control)
#define CFG_AXIS(key, axis)
#define CFG_INVERT(key, axis)
#include "base/config_keys.def"
#include "base/config_keys_end.inc"

// "card_cfg.txt": the graphics card choice.
extern int32_t CfgUseHvs;       // "Use HVS", 0 to 1, default 1
extern int32_t CfgZbdSelect;    // "ZBD Select", -1 to 3, default -1 (the engine chooses)
extern int32_t CfgSimpleCars;   // "Simple Cars", 0 to 2, default 0
extern int32_t CfgSimpleTrack;  // "Simple Track", 0 to 2, default 0
extern int32_t CfgUseHaze;      // "Use Haze", 0 to 1, default -1 (the engine chooses)

// Values derived from the settings.
extern float FovScale;         // 2 tan(FOV / 2) of the driver's (or wide-screen) view
extern float EditorViewScale;  // 2 tan("Editor FOV" / 2)

// The controller and key bindings of "cfg.txt" are stored with the controls
// that use them (input/control_bindings.h), which plug their arrays in here:
// the button and key of each of the 26 controls, the axis and invert flag
// of each of the 9 axes. Until then the binding keys are read and dropped,
// and written as none (-1; an invert flag as 0).
struct ConfigBindingStore {
  int32_t* button;
  int32_t* key;
  int32_t* axis;
  int32_t* invert;
};
extern ConfigBindingStore ConfigBindings;

// A step that ReadConfig runs for a floor above the settings.
using SettingsHandler = void (*)();

// Defaults that the key table cannot name (the control bindings, and the
// first car model, track and helmet skin, whose lists belong to the floors
// that own them): their owners plug in a handler that ReadConfig runs after
// every key took its table default and before the file is read. At most
// eight; a handler added twice runs once.
void AddSettingsDefaultsHandler(SettingsHandler handler);

// State derived from the settings by the floors above (the music and car
// sound gains, the shadow texture size, the colour packers): its owners plug
// in a handler that ReadConfig runs last, in the order added. At most eight;
// a handler added twice runs once.
void AddSettingsReadHandler(SettingsHandler handler);

// How a key's value is written and read.
enum ConfigForm : uint8_t {
  CF_INT,       // "%d"
  CF_FLOAT,     // "%.<decimals>f"
  CF_COLOUR,    // "%d %d %d", red, green, blue
  CF_TEXT,      // "%s" to the end of the line
  CF_NAME,      // "%s"; an empty value keeps the default
  CF_PLATE,     // "%s" of 8 characters without terminator
  CF_PASSWORD,  // sealed for the user, as hexadecimal text
  CF_QUAD,      // "%d %d %d %d"
  CF_BINDING,   // "%d %d": controller button 0 to 383, key 0 to 259, else -1
  CF_AXIS,      // "%d": an axis binding, -3 to 63
  CF_INVERT,    // "%d": an axis invert flag, 0 to 1
};

// One key of a settings file.
struct ConfigKey {
  const char* key;          // the key word with its trailing blank
  ConfigForm form;
  void* value;              // the global (an int32_t, float, Colour or char array); null for a binding
  int size;                 // text bytes; decimals of a float; control or axis index
  bool clamped;             // false: a number is kept as read
  double minimum, maximum;  // range of a clamped number
  double fallback[4];       // default number, colour or quad
  const char* fallbackText; // default text
};

constexpr int CONFIG_KEY_COUNT = 238;
constexpr int CARD_KEY_COUNT = 6;

// The keys of "cfg.txt" and of "card_cfg.txt" in file order.
extern const ConfigKey ConfigKeys[CONFIG_KEY_COUNT];
extern const ConfigKey CardConfigKeys[CARD_KEY_COUNT];

// The last characters read from a settings file, oldest first (at most 64).
struct KeyWindow {
  char text[64];
  int length;
};

// The index of the first key of ConfigKeys whose whole text (trailing blank
// included) equals the last characters of the window, or CONFIG_KEY_COUNT.
int MatchConfigKey(const KeyWindow& window);

// Sets every default (the table's, then the defaults handlers'), then reads
// "cfg.txt" when it exists, then applies the follow-ups: a "Max Tex Res"
// that is not a power of two becomes 4096; LodScale, FovScale and
// EditorViewScale; the "Language" rules (an empty value takes the user's
// language when it is one of the ten built in); then the read handlers
// (music and car sound volumes, the shadow texture size, the colour
// packers). A missing file leaves the defaults; nothing is reported.
void ReadConfig();

// Writes "cfg.txt" whole, every key in order with its current value. Nothing
// happens when the file cannot be written.
void WriteConfig();

// Sets the defaults of "card_cfg.txt", then reads it when it exists.
void ReadCardConfig();

// Writes "card_cfg.txt" whole; "Card" is the given description of the
// chosen graphics adapter.
void WriteCardConfig(const char* card = "");

// The name of the built-in language for a Windows primary language
// identifier, or null when none is built in (German 7 "Deutsch", Portuguese
// 22, French 12, Finnish 11, Norwegian 20, Dutch 19, Catalan 3, Turkish 31,
// Spanish 10, Italian 16; Windows-1252 names).
const char* BuiltInLanguageName(int primaryLanguage);
