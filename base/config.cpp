// Reading and writing "cfg.txt" and "card_cfg.txt" from their key tables.
#include "base/config.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/game_clock.h"
#include "base/string_helpers.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/secret_file.h"
#include "platform/user_language.h"

// The globals, zero until ReadConfig sets the defaults.
#define CFG_INT(key, name, minimum, maximum, fallback) int32_t name;
#define CFG_ANYINT(key, name, fallback) int32_t name;
#define CFG_FLOAT(key, name, decimals, minimum, maximum, fallback) float name;
#define CFG_ANYFLOAT(key, name, decimals, fallback) float name;
#define CFG_COLOUR(key, name, r, g, b) Colour name;
#define CFG_TEXT(key, name, bytes, fallback) char name[bytes];
#define CFG_NAME(key, name, bytes, fallback) char name[bytes];
#define CFG_PLATE(key, name) char name[8];
#define CFG_PASSWORD(key, name, bytes) char name[bytes];
#define CFG_QUAD(key, name, a, b, c, d) int32_t name[4];
#define CFG_BINDING(key, control)
#define CFG_AXIS(key, axis)
#define CFG_INVERT(key, axis)
#include "base/config_keys.def"
#include "base/config_keys_end.inc"

int32_t CfgUseHvs;
int32_t CfgZbdSelect;
int32_t CfgSimpleCars;
int32_t CfgSimpleTrack;
int32_t CfgUseHaze;

float FovScale = 1.0f;
float EditorViewScale = 1.0f;

ConfigBindingStore ConfigBindings = {};

// key, form, value, size, clamped, minimum, maximum, defaults, default text
const ConfigKey ConfigKeys[CONFIG_KEY_COUNT] = {
#define CFG_INT(key, name, minimum, maximum, fallback) \
  {key, CF_INT, &name, 0, true, minimum, maximum, {fallback}, nullptr},
#define CFG_ANYINT(key, name, fallback) {key, CF_INT, &name, 0, false, 0, 0, {fallback}, nullptr},
#define CFG_FLOAT(key, name, decimals, minimum, maximum, fallback) \
  {key, CF_FLOAT, &name, decimals, true, minimum, maximum, {fallback}, nullptr},
#define CFG_ANYFLOAT(key, name, decimals, fallback) \
  {key, CF_FLOAT, &name, decimals, false, 0, 0, {fallback}, nullptr},
#define CFG_COLOUR(key, name, r, g, b) {key, CF_COLOUR, &name, 0, false, 0, 0, {r, g, b}, nullptr},
#define CFG_TEXT(key, name, bytes, fallback) {key, CF_TEXT, name, bytes, false, 0, 0, {}, fallback},
#define CFG_NAME(key, name, bytes, fallback) {key, CF_NAME, name, bytes, false, 0, 0, {}, fallback},
#define CFG_PLATE(key, name) {key, CF_PLATE, name, 8, false, 0, 0, {}, ""},
#define CFG_PASSWORD(key, name, bytes) {key, CF_PASSWORD, name, bytes, false, 0, 0, {}, ""},
#define CFG_QUAD(key, name, a, b, c, d) {key, CF_QUAD, name, 0, false, 0, 0, {a, b, c, d}, nullptr},
#define CFG_BINDING(key, control) {key, CF_BINDING, nullptr, control, true, 0, 0, {}, nullptr},
#define CFG_AXIS(key, index) {key, CF_AXIS, nullptr, index, true, -3, 63, {}, nullptr},
#define CFG_INVERT(key, index) {key, CF_INVERT, nullptr, index, true, 0, 1, {}, nullptr},
#include "base/config_keys.def"
#include "base/config_keys_end.inc"
};

// The table must hold exactly the keys of the file form.
namespace {
constexpr int kListedKeys = 0
#define CFG_INT(...) +1
#define CFG_ANYINT(...) +1
#define CFG_FLOAT(...) +1
#define CFG_ANYFLOAT(...) +1
#define CFG_COLOUR(...) +1
#define CFG_TEXT(...) +1
#define CFG_NAME(...) +1
#define CFG_PLATE(...) +1
#define CFG_PASSWORD(...) +1
#define CFG_QUAD(...) +1
#define CFG_BINDING(...) +1
#define CFG_AXIS(...) +1
#define CFG_INVERT(...) +1
#include "base/config_keys.def"
#include "base/config_keys_end.inc"
    ;
static_assert(kListedKeys == CONFIG_KEY_COUNT, "cfg.txt has 238 keys");
}  // namespace

const ConfigKey CardConfigKeys[CARD_KEY_COUNT] = {
    {"Card ", CF_TEXT, nullptr, 128, false, 0, 0, {}, ""},  // read and ignored
    {"Use HVS ", CF_INT, &CfgUseHvs, 0, true, 0, 1, {1}, nullptr},
    {"ZBD Select ", CF_INT, &CfgZbdSelect, 0, true, -1, 3, {-1}, nullptr},
    {"Simple Cars ", CF_INT, &CfgSimpleCars, 0, true, 0, 2, {0}, nullptr},
    {"Simple Track ", CF_INT, &CfgSimpleTrack, 0, true, 0, 2, {0}, nullptr},
    {"Use Haze ", CF_INT, &CfgUseHaze, 0, true, 0, 1, {-1}, nullptr},
};

namespace {

constexpr int UPDATE_NUMBER = 16;
constexpr size_t RAW_VALUE = 512;  // longest raw text value taken from a line (a sealed password)

const char* const ConfigPath = "cfg.txt";
const char* const CardConfigPath = "card_cfg.txt";

int32_t& IntAt(const ConfigKey& k) { return *static_cast<int32_t*>(k.value); }
float& FloatAt(const ConfigKey& k) { return *static_cast<float*>(k.value); }
char* TextAt(const ConfigKey& k) { return static_cast<char*>(k.value); }

// Where an integer of the key lives: its global, or for an axis or invert
// flag its place in the plugged-in binding store (null without one).
int32_t* IntTarget(const ConfigKey& k) {
  if (k.form == CF_AXIS) return ConfigBindings.axis ? &ConfigBindings.axis[k.size] : nullptr;
  if (k.form == CF_INVERT) return ConfigBindings.invert ? &ConfigBindings.invert[k.size] : nullptr;
  return static_cast<int32_t*>(k.value);
}

// The plugged-in steps of ReadConfig, each list in the order added.
struct HandlerList {
  SettingsHandler handlers[8];
  int count;
};
HandlerList defaultsHandlers{}, readHandlers{};

void AddHandler(HandlerList* list, SettingsHandler handler) {
  for (int i = 0; i < list->count; ++i)
    if (list->handlers[i] == handler) return;
  if (handler && list->count < 8) list->handlers[list->count++] = handler;
}

void RunHandlers(const HandlerList& list) {
  for (int i = 0; i < list.count; ++i) list.handlers[i]();
}

void SetDefault(const ConfigKey& k) {
  switch (k.form) {
    case CF_INT:
      IntAt(k) = static_cast<int32_t>(k.fallback[0]);
      break;
    case CF_FLOAT:
      FloatAt(k) = static_cast<float>(k.fallback[0]);
      break;
    case CF_COLOUR:
      SetColour(static_cast<Colour*>(k.value), static_cast<int>(k.fallback[0]), static_cast<int>(k.fallback[1]),
                static_cast<int>(k.fallback[2]));
      break;
    case CF_TEXT:
    case CF_NAME:
    case CF_PASSWORD:
      if (k.value) CopyBounded(TextAt(k), k.fallbackText ? k.fallbackText : "", k.size);
      break;
    case CF_PLATE:
      std::memset(k.value, 0, 8);
      break;
    case CF_QUAD:
      for (int i = 0; i < 4; ++i) static_cast<int32_t*>(k.value)[i] = static_cast<int32_t>(k.fallback[i]);
      break;
    case CF_BINDING:
    case CF_AXIS:
    case CF_INVERT:
      break;  // the control bindings set their own defaults
  }
}

bool KeyEndsWindow(const ConfigKey& k, const KeyWindow& w) {
  int n = static_cast<int>(std::strlen(k.key));
  return n <= w.length && std::memcmp(w.text + w.length - n, k.key, n) == 0;
}

int MatchKey(const ConfigKey* keys, int count, const KeyWindow& w) {
  for (int i = 0; i < count; ++i)
    if (KeyEndsWindow(keys[i], w)) return i;
  return count;
}

void Shift(KeyWindow* w, char c) {
  if (w->length == static_cast<int>(sizeof w->text)) {
    std::memmove(w->text, w->text + 1, sizeof w->text - 1);
    --w->length;
  }
  w->text[w->length++] = c;
}

// A cursor over the whole file; numbers are read with the C library's
// conversions, which skip leading blanks and line breaks as "%d" does.
struct Reader {
  const char* p;
  const char* end;
};

bool ReadLong(Reader* r, long long* out) {
  char* stop = nullptr;
  errno = 0;
  long long v = std::strtoll(r->p, &stop, 10);
  if (stop == r->p) return false;
  r->p = stop;
  *out = v;  // an overflow saturates and is clamped below
  return true;
}

bool ReadDouble(Reader* r, double* out) {
  char* stop = nullptr;
  double v = std::strtod(r->p, &stop);
  if (stop == r->p) return false;
  r->p = stop;
  if (!std::isfinite(v)) return false;  // "nan" and "inf" are not settings
  *out = v;
  return true;
}

// The text up to a line break, a zero byte or the end; the whole line is
// consumed, at most limit - 1 characters are kept.
std::string ReadLineText(Reader* r, size_t limit) {
  const char* start = r->p;
  while (r->p < r->end && *r->p != '\r' && *r->p != '\n' && *r->p != 0) ++r->p;
  size_t n = static_cast<size_t>(r->p - start);
  if (n > limit - 1) n = limit - 1;
  return std::string(start, n);
}

int32_t ToInt32(long long v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void ReadValue(const ConfigKey& k, Reader* r) {
  switch (k.form) {
    case CF_INT:
    case CF_AXIS:
    case CF_INVERT: {
      long long v;
      if (!ReadLong(r, &v)) return;
      if (k.clamped) {
        if (v < k.minimum) v = static_cast<long long>(k.minimum);
        if (v > k.maximum) v = static_cast<long long>(k.maximum);
      }
      if (int32_t* target = IntTarget(k)) *target = ToInt32(v);
      if (k.value == &CfgMPFlags) CfgMPFlags = (CfgMPFlags & ~0x40) | 0x80;
      return;
    }
    case CF_FLOAT: {
      double v;
      if (!ReadDouble(r, &v)) return;
      if (k.clamped) {
        double maximum = k.value == &CfgFFStrength ? CfgFFMax : k.maximum;
        if (v < k.minimum) v = k.minimum;
        if (v > maximum) v = maximum;
      }
      FloatAt(k) = static_cast<float>(v);
      return;
    }
    case CF_COLOUR: {
      long long c[3];
      for (long long& v : c)
        if (!ReadLong(r, &v)) return;
      SetColour(static_cast<Colour*>(k.value), static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                static_cast<uint8_t>(c[2]));
      return;
    }
    case CF_QUAD: {
      long long q[4];
      for (long long& v : q)
        if (!ReadLong(r, &v)) return;
      for (int i = 0; i < 4; ++i) static_cast<int32_t*>(k.value)[i] = ToInt32(q[i]);
      return;
    }
    case CF_BINDING: {
      long long button, key;
      if (!ReadLong(r, &button) || !ReadLong(r, &key)) return;
      if (!ConfigBindings.button || !ConfigBindings.key) return;
      ConfigBindings.button[k.size] = button >= 0 && button <= 383 ? static_cast<int32_t>(button) : -1;
      ConfigBindings.key[k.size] = key >= 0 && key <= 259 ? static_cast<int32_t>(key) : -1;
      return;
    }
    case CF_TEXT:
    case CF_NAME: {
      std::string text = ReadLineText(r, k.size);
      if (!k.value) return;
      if (k.form == CF_NAME && text.empty()) return;
      CopyBounded(TextAt(k), text.c_str(), k.size);
      return;
    }
    case CF_PLATE: {
      std::string text = ReadLineText(r, 9);
      std::memset(k.value, 0, 8);
      std::memcpy(k.value, text.data(), text.size());
      return;
    }
    case CF_PASSWORD: {
      std::string text = ReadLineText(r, RAW_VALUE);
      if (!UnprotectSecret(text.c_str(), TextAt(k), k.size)) CopyBounded(TextAt(k), text.c_str(), k.size);
      return;
    }
  }
}

// Reads a whole settings file by the key-window rule. Returns false when the
// file cannot be opened.
bool ReadKeyFile(const char* path, const ConfigKey* keys, int count) {
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  std::string bytes;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
  std::fclose(f);
  bytes.push_back(0);  // strtoll and strtod stop here at the latest

  Reader r{bytes.data(), bytes.data() + bytes.size() - 1};
  KeyWindow window{};
  while (r.p < r.end) {
    Shift(&window, *r.p++);
    int i = MatchKey(keys, count, window);
    if (i == count) continue;
    const ConfigKey& k = keys[i];
    const char* before = r.p;
    ReadValue(k, &r);
    bool text = k.form == CF_TEXT || k.form == CF_NAME || k.form == CF_PLATE || k.form == CF_PASSWORD;
    if (!text)
      for (const char* c = before; c < r.p; ++c) Shift(&window, *c);
  }
  return true;
}

// The text of the key's value; the "Card" key, which has no global, writes
// the card description.
std::string FormatValue(const ConfigKey& k, const char* card) {
  char buffer[64];
  switch (k.form) {
    case CF_INT:
    case CF_AXIS:
    case CF_INVERT: {
      const int32_t* v = IntTarget(k);
      std::snprintf(buffer, sizeof buffer, "%d", v ? *v : k.form == CF_INVERT ? 0 : -1);
      return buffer;
    }
    case CF_FLOAT:
      std::snprintf(buffer, sizeof buffer, "%.*f", k.size, FloatAt(k));
      return buffer;
    case CF_COLOUR: {
      const Colour* c = static_cast<const Colour*>(k.value);
      std::snprintf(buffer, sizeof buffer, "%d %d %d", c->r, c->g, c->b);
      return buffer;
    }
    case CF_QUAD: {
      const int32_t* q = static_cast<const int32_t*>(k.value);
      std::snprintf(buffer, sizeof buffer, "%d %d %d %d", q[0], q[1], q[2], q[3]);
      return buffer;
    }
    case CF_BINDING:
      if (!ConfigBindings.button || !ConfigBindings.key) return "-1 -1";
      std::snprintf(buffer, sizeof buffer, "%d %d", ConfigBindings.button[k.size], ConfigBindings.key[k.size]);
      return buffer;
    case CF_TEXT:
    case CF_NAME:
      if (!k.value) return card;
      return std::string(TextAt(k), strnlen(TextAt(k), k.size));
    case CF_PLATE:
      return std::string(TextAt(k), strnlen(TextAt(k), 8));
    case CF_PASSWORD: {
      // Never written in clear: when the value cannot be sealed it is left out.
      std::string sealed;
      if (TextAt(k)[0] && !ProtectSecret(TextAt(k), &sealed)) sealed.clear();
      return sealed;
    }
  }
  return "";
}

// Writes every key of the table to a private temporary file beside the path
// and renames it over the path; nothing changes when any step fails.
void WriteKeyFile(const char* path, const ConfigKey* keys, int count, const char* card) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = CreatePrivateFile(temporary.c_str());
  if (!f) return;
  for (int i = 0; i < count; ++i) {
    const ConfigKey& k = keys[i];
    std::string value = FormatValue(k, card);
    if (k.value == &CfgLanguage && value.empty()) value = "English";
    if (k.value == &CfgUpdateNumber) value = std::to_string(UPDATE_NUMBER);
    // A line break in a text would end the value early and start a key.
    for (char& c : value)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(f, "%s%s\n", k.key, value.c_str());
  }
  bool written = std::ferror(f) == 0;
  written = std::fclose(f) == 0 && written;
  if (!written || !MoveFileReplacing(temporary.c_str(), path)) DeleteFileA(temporary.c_str());
}

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Only an empty value (no line, as on the first run) asks for the user's
// language; "English", chosen on purpose, stays English.
void ApplyLanguageRules() {
  if (CfgLanguage[0] == 0) {
    const char* name = BuiltInLanguageName(GetUserDefaultLangID() & 0x3FF);
    if (name) CopyBounded(CfgLanguage, name, sizeof CfgLanguage);
  } else if (strcasecmp(CfgLanguage, "English") == 0) {
    CfgLanguage[0] = 0;
  }
  SanitiseFileName(CfgLanguage);
}

}  // namespace

int MatchConfigKey(const KeyWindow& window) { return MatchKey(ConfigKeys, CONFIG_KEY_COUNT, window); }

const char* BuiltInLanguageName(int primaryLanguage) {
  switch (primaryLanguage) {
    case 7: return "Deutsch";
    case 22: return "Portugu\xEAs";
    case 12: return "Fran\xE7" "ais";
    case 11: return "Suomi";
    case 20: return "Norsk";
    case 19: return "Nederlands";
    case 3: return "Catal\xE0";
    case 31: return "T\xFCrk\xE7" "e";
    case 10: return "Castellano";
    case 16: return "Italiano";
    default: return nullptr;
  }
}

void AddSettingsDefaultsHandler(SettingsHandler handler) { AddHandler(&defaultsHandlers, handler); }
void AddSettingsReadHandler(SettingsHandler handler) { AddHandler(&readHandlers, handler); }

void ReadConfig() {
  for (const ConfigKey& k : ConfigKeys) SetDefault(k);
  RunHandlers(defaultsHandlers);
  CfgUpdateNumber = -1;  // "no line": no migration
  ReadKeyFile(ConfigPath, ConfigKeys, CONFIG_KEY_COUNT);
  if (CfgUpdateNumber != -1 && CfgUpdateNumber != UPDATE_NUMBER) {
    // A file of an older release.
    if (CfgShadowMode == 1) CfgShadowMode = 2;
    CfgRunWelcome = 1;
    CfgWindowedLink = 1;
    CfgSearchFlags |= 0x40;
  }
  CfgUpdateNumber = UPDATE_NUMBER;

  // The names that become file names keep no path characters.
  for (char* name : {CfgSelectedCar, CfgMapName, CfgSetupName, CfgColoursName, CfgLidTex}) SanitiseFileName(name);

  if (!IsPowerOfTwo(CfgMaxTexRes)) CfgMaxTexRes = 4096;
  LodScale = 1.0f / CfgUserLOD;
  FovScale = 2.0f * std::tan(CfgDriverFOV * 3.14159265f / 360.0f);
  EditorViewScale = 2.0f * std::tan(CfgEditorFOV * 3.14159265f / 360.0f);
  ApplyLanguageRules();
  RunHandlers(readHandlers);
}

void WriteConfig() { WriteKeyFile(ConfigPath, ConfigKeys, CONFIG_KEY_COUNT, ""); }

void ReadCardConfig() {
  for (const ConfigKey& k : CardConfigKeys) SetDefault(k);
  ReadKeyFile(CardConfigPath, CardConfigKeys, CARD_KEY_COUNT);
}

void WriteCardConfig(const char* card) { WriteKeyFile(CardConfigPath, CardConfigKeys, CARD_KEY_COUNT, card ? card : ""); }
