// The host commands that change the track, its layout and the race's
// length: "axlist", "autox", "axclear", "track", "weather", "qual", "laps"
// and "wind".
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_list.h"
#include "base/game_kind.h"
#include "base/string_helpers.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_commands_local.h"
#include "net/join_handshake.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_state.h"
#include "net/track_change_request.h"
#include "race/game_packets.h"
#include "race/layout_files.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "world/layout_objects.h"
#include "world/track_table.h"
#include "world/world.h"

namespace {

// Configurations of the built-in tracks, in table order: each of the
// program's tracks is driven in one configuration.
constexpr int kConfigCounts[BUILT_IN_TRACK_COUNT] = {1, 1, 1, 1};

constexpr int kLayoutNameSize = 32;  // the layout name field, prefix and name
constexpr int kReplyLineSize = 64;   // a reply line stays below 64 characters
constexpr int kChangeTrackSize = 36;

bool OnSetupScreen() { return GameState == GAME_IDLE && LobbyOpen(); }

// A whole-number parameter; false for none.
bool ParseNumber(const char* text, int* value) {
  // Only an empty text or one without leading digits counts as no number; text after the digits is
  // ignored, so "12abc" gives 12.
  if (!*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  *value = v < -100000 ? -100000 : (v > 100000 ? 100000 : static_cast<int>(v));
  return true;
}

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// The packet is 4 header bytes and a 32-byte name, 36 in all. A weather change uses it too, with
// the current track's name and a new scheme, so both commands go through the same track change
// request.
void SendChangeTrack(const char* name, int config, int reversed, int scheme) {
  uint8_t packet[kChangeTrackSize] = {PKT_CHANGE_TRACK, static_cast<uint8_t>(config), static_cast<uint8_t>(reversed),
                                      static_cast<uint8_t>(scheme)};
  CopyBounded(reinterpret_cast<char*>(packet + 4), name, 32);
  SendTrackChangeRequest(packet);
}

// One byte value packet of the set-up (qualifying, laps, wind) for every
// computer.
void SendSetupValue(uint8_t type, int value) {
  // The value travels in one byte. ChangeSetupValue clamps it to a limit no higher than 255 first,
  // so the cast loses nothing.
  const uint8_t packet[4] = {type, static_cast<uint8_t>(value), 0, 0};
  AddFramePacket(packet, sizeof packet);
}

// Sends the names of the listed layouts, without the prefix of their track
// code, as reply lines ": a, b, c" below 64 characters.
void ReplyLayoutNames(const FileList& list, int prefixLength, int sender) {
  char line[kReplyLineSize] = ": ";
  // used is the length of the text in line; 2 means that only the opening ": " is there and no
  // name has been added.
  int used = 2;
  for (int i = 0; i < list.count; ++i) {
    const char* name = list.entries[i].name;
    // A name no longer than the prefix is listed whole, so the step forward never passes the end
    // of the string.
    name += static_cast<int>(std::strlen(name)) > prefixLength ? prefixLength : 0;
    const int n = static_cast<int>(std::strlen(name));
    const int separator = used > 2 ? 2 : 0;
    // A full line goes out before the name is added. With 50 characters used, a name of 11 makes
    // 50 + 2 + 11 = 63 and fits; one of 12 makes 64 and starts a new line. The test for used > 2
    // keeps a bare ": " from being sent when one name alone is too long.
    if (used + separator + n > kReplyLineSize - 1 && used > 2) {
      ReplyText(line, sender);
      std::snprintf(line, sizeof line, ": ");
      used = 2;
    }
    std::snprintf(line + used, sizeof line - used, "%s%s", used > 2 ? ", " : "", name);
    // The length is measured again because snprintf returns the uncut length, which would be too
    // large after an overlong name was cut.
    used = static_cast<int>(std::strlen(line));
  }
  if (used > 2) ReplyText(line, sender);
}

int ListLayouts(const HostCommandLine& c) {
  char pattern[64], prefix[16];
  if (c.parameter[0]) {
    int track = 0, config = 0, reversed = 0;
    if (!ParseTrackCode(c.parameter, &track, &config, &reversed)) return RefuseCommand(36);
    // The prefix is built from the table's letters and a capital "R", so the case typed by the
    // user does not matter. Configuration 1 reversed gives the two letters and "1R_".
    std::snprintf(prefix, sizeof prefix, "%s%d%s_", TrackTableEntryAt(track)->shortCode, config, reversed ? "R" : "");
    std::snprintf(pattern, sizeof pattern, "data\\layout\\%s*.lyt", prefix);
  } else {
    // Without a parameter the listing covers the track now selected; prefix and pattern must
    // describe the same track, as the prefix length decides how much is cut from each name.
    MakeLayoutNamePrefix(prefix, sizeof prefix);
    MakeLayoutFilePattern(pattern, sizeof pattern);
  }
  FileList list;
  if (list.Scan(pattern, 0, FILE_ENTRY_NAME_SIZE - 1) < 0 || list.count == 0) return RefuseCommand(45);
  ReplyLayoutNames(list, static_cast<int>(std::strlen(prefix)), c.sender);
  return HC_DONE;
}

int LoadNamedLayout(const HostCommandLine& c) {
  if (!c.parameter[0]) return RefuseCommand(33);
  // A result other than 0 means that a change is blocked. CanChangeLayoutNow has then already set
  // the error text, so none is set here.
  if (CanChangeLayoutNow()) return HC_REFUSED;
  // The name becomes part of a path: the characters a file name may not
  // hold are removed, and a name that does not fit the layout name field
  // is refused rather than cut into another file's name.
  char name[kLayoutNameSize * 2];
  if (std::strlen(c.parameter) >= sizeof name) return RefuseCommand(41);
  CopyBounded(name, c.parameter, sizeof name);
  SanitiseFileName(name);
  char prefix[16];
  MakeLayoutNamePrefix(prefix, sizeof prefix);
  // The name is tested again because removing characters may have emptied it. Prefix and name
  // share 31 characters and the ending zero: a prefix of 4 leaves 27 for the name.
  if (!name[0] || std::strlen(prefix) + std::strlen(name) > kLayoutNameSize - 1) return RefuseCommand(41);
  char layoutName[kLayoutNameSize * 2], path[96];
  std::snprintf(layoutName, sizeof layoutName, "%s%s", prefix, name);
  MakeLayoutPath(path, sizeof path, layoutName);
  // The file is looked for before any player is removed, so a mistyped name leaves the session as
  // it was.
  if (!FileExists(path)) return RefuseCommand(44);

  Race* race = CurrentRace;
  if (race) {
    for (int i = 0; i < race->playerCount; ++i) {
      const uint8_t packet[4] = {PKT_REMOVE_PLAYER, 0, race->slots[i].info.id, 0};
      AddFramePacket(packet, sizeof packet);
    }
  }
  ClearTrackLoaded();
  if (!LoadLayout(layoutName, nullptr, 0)) return RefuseCommand(44);
  // A layout still loading is passed on in chunks, so one is sent now; if nothing is left to load,
  // the track loaded packet goes into the frame bundle at once.
  if (LayoutLoading()) {
    SendLayoutChunk();
  } else {
    const uint8_t loaded[4] = {PKT_TRACK_LOADED, 0, 0, 0};
    AddFramePacket(loaded, sizeof loaded);
  }
  return HC_DONE;
}

int ClearLayout() {
  if (CanChangeLayoutNow()) return HC_REFUSED;
  SendLayoutClear();
  SendFrameBundle();
  Layout.loadedState = 3;
  return HC_DONE;
}

int ChangeTrack(const HostCommandLine& c) {
  if (!c.parameter[0]) return RefuseCommand(33);
  int track = 0, config = 0, reversed = 0;
  if (!ParseTrackCode(c.parameter, &track, &config, &reversed)) return RefuseCommand(36);
  const char* name = TrackTableEntryAt(track)->name;
  // The light scheme stays when the track is the one loaded.
  const bool loaded = CurrentWorld && strcasecmp(name, SelectedTrack) == 0;
  // Another track starts with scheme 0, since the current scheme number may not exist there.
  SendChangeTrack(name, config, reversed, loaded ? TrackChoice.weather : 0);
  return HC_DONE;
}

int ChangeWeather(const HostCommandLine& c) {
  int n = 0;
  if (!ParseNumber(c.parameter, &n)) return RefuseCommand(33);
  const World* world = CurrentWorld;
  // A valid number at the wrong moment is dropped without an error text, unlike in
  // ChangeSetupValue.
  if (!OnSetupScreen() || !world || TrackChanging) return HC_DONE;
  const int count = world->schemeCount > 0 ? world->schemeCount : 1;
  // Schemes are typed from 1 and sent from 0. With three schemes, "weather 2" sends 1, "weather 9"
  // sends 2 and "weather 0" sends 0.
  SendChangeTrack(SelectedTrack, TrackChoice.config, TrackChoice.reversed, Clamp(n - 1, 0, count - 1));
  return HC_DONE;
}

// Numbers out of range are clamped, not refused: "qual 90" sends 60 and "laps -5" sends 0.
int ChangeSetupValue(const HostCommandLine& c, uint8_t type, int most) {
  int n = 0;
  if (!ParseNumber(c.parameter, &n)) return RefuseCommand(33);
  if (!OnSetupScreen()) return RefuseCommand(42);
  SendSetupValue(type, Clamp(n, 0, most));
  return HC_DONE;
}

}  // namespace

int BuiltInConfigCount(int track) { return track >= 0 && track < BUILT_IN_TRACK_COUNT ? kConfigCounts[track] : 0; }

// The three results are written only on success, so a caller must not use them after false.
bool ParseTrackCode(const char* code, int* track, int* config, int* reversed) {
  const size_t n = std::strlen(code);
  if (n != 3 && n != 4) return false;
  if (n == 4 && code[3] != 'R' && code[3] != 'r') return false;
  for (int i = 0; i < TrackTableCount(); ++i) {
    const char* shortCode = TrackTableEntryAt(i)->shortCode;
    // Only the two letters are compared, in either case. The first entry that matches decides: a
    // bad digit after it ends the search with false.
    if (strncasecmp(code, shortCode, 2) != 0) continue;
    if (!std::isdigit(static_cast<unsigned char>(code[2]))) return false;
    const int digit = code[2] - '0';
    if (digit < 1 || digit > BuiltInConfigCount(i)) return false;
    *track = i;
    *config = digit;
    *reversed = n == 4 ? 1 : 0;
    return true;
  }
  return false;
}

// Returns 1 when a layout change is blocked and 0 when it may go ahead. The order of the tests
// decides which refusal text the sender sees when several reasons apply.
int CanChangeLayoutNow() {
  if (!OnSetupScreen()) {
    RefuseCommand(42);
    return 1;
  }
  if (PlayerConnecting || JoinerState != JS_NONE) {
    RefuseCommand(2);
    return 1;
  }
  if (LayoutLoading() || TrackChanging) {
    RefuseCommand(1);
    return 1;
  }
  return 0;
}

int RunLayoutListCommand(const HostCommandLine& c) {
  if (strcasecmp(c.word, "axlist") != 0) return HC_NOT_MINE;
  return ListLayouts(c);
}

// The last argument of ChangeSetupValue is the highest value accepted for that command.
int RunTrackCommand(const HostCommandLine& c) {
  if (strcasecmp(c.word, "autox") == 0) return LoadNamedLayout(c);
  if (strcasecmp(c.word, "axclear") == 0) return ClearLayout();
  if (strcasecmp(c.word, "track") == 0) return ChangeTrack(c);
  if (strcasecmp(c.word, "weather") == 0) return ChangeWeather(c);
  if (strcasecmp(c.word, "qual") == 0) return ChangeSetupValue(c, PKT_CHANGE_QUAL, 60);
  if (strcasecmp(c.word, "laps") == 0) return ChangeSetupValue(c, PKT_CHANGE_LAPS, 255);
  if (strcasecmp(c.word, "wind") == 0) return ChangeSetupValue(c, PKT_CHANGE_WIND, 2);
  return HC_NOT_MINE;
}
