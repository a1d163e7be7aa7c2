/*
 * Turns the state of the game into InSim packets. The MakeInSim functions fill a buffer of the
 * caller from the current race, session, connections and settings, and those that return a value
 * give 0 when there is nothing valid to report; the InSimSend functions build a packet and pass it
 * on. Race and connection events go through SendTracked, numbered and only while the controller
 * tracks the race, while node reports, multiplayer and vote packets go out once, without a number.
 * Each buffer is zeroed by Tag before its fields are written, so a field that is skipped reads as
 * 0.
 */
#include "net/insim_packets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "base/sim_math.h"
#include "race/in_car_view_angles.h"
#include "gfx/camera.h"
#include "gfx/scene_choices.h"
#include "net/insim.h"
#include "net/multiplayer_state.h"
#include "net/track_codes.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/session_keys.h"
#include "sound/sound_output.h"
#include "vehicle/car.h"
#include "world/world.h"

// Nonzero sets ISS_OVERLAYS in the state flags.
int32_t OverlaysShown = 1;

namespace {

// Bits of the byte at offset 94 of the "NPL" packet.
constexpr uint8_t INSIM_FIGURE_BODY = 1;
constexpr uint8_t INSIM_AI_PLAYER = 2;

// Has to come before the other fields, since it clears the whole packet. Three characters are
// copied, so byte 3 stays 0.
void Tag(uint8_t* out, const char* tag, int size) {
  std::memset(out, 0, static_cast<size_t>(size));
  std::memcpy(out, tag, 3);
}

// The slot is held against the array size as well as playerCount, so a count above
// RACE_MAX_PLAYERS cannot lead past the slots. Null means no such player, and the callers then
// build no packet.
const PlayerSlot* SlotOf(const Race* race, int slot) {
  if (!race || slot < 0 || slot >= race->playerCount || slot >= RACE_MAX_PLAYERS) return nullptr;
  return &race->slots[slot];
}

// The limit is the table size and not ConnectionCount, so an entry beyond the present count can
// still be read. An index outside the table gives an empty text, which leaves the packet field
// zero.
const char* UserNameOf(int connection) {
  if (connection < 0 || connection >= MAX_CLIENTS) return "";
  return ClientInfo[connection].userName;
}

uint8_t InSimPlayerFlags(const PlayerInfo& info) {
  uint8_t flags = 0;
  if (info.model == 1) flags |= INSIM_FIGURE_BODY;
  if (info.kind == PK_AI_LOCAL || info.kind == PK_AI_REMOTE) flags |= INSIM_AI_PLAYER;
  return flags;
}

uint8_t PlayersInRace() {
  return CurrentRace ? static_cast<uint8_t>(CurrentRace->playerCount) : 0;
}

// The user name, player name and id of a slot, as several race packets
// start.
void PutWho(uint8_t* out, const PlayerSlot& slot) {
  // The names take bytes 4 to 27 and 28 to 51. The id is left to the caller, because its place
  // differs: byte 52 in "PLP", byte 89 in "LAP".
  PutInSimText(out + 4, UserNameOf(slot.info.connection), 24);
  PutInSimText(out + 28, slot.info.name, 24);
}

// Limits before the cast, because converting a float that does not fit the integer type is
// undefined in C++. The fraction is cut off towards zero.
int16_t Held16(float v) {
  if (v > 32767.0f) return 32767;
  if (v < -32767.0f) return -32767;
  return static_cast<int16_t>(v);
}

// Has the same atan2(-x, y) form as the direction of travel in MakeInSimMultiCarInfo, so the two
// angles can be compared: 0 lies along +y and a quarter turn along -x.
float CarHeading(const Car& car) {
  const float* r = car.orientation.m;
  return std::atan2(-r[1], r[4]);
}

// True also promises the callers that CurrentRace is set and has players, which they use without a
// test of their own. The path is written only in that case.
bool NodeReportsDue(const TrackPath** path) {
  if (RacePhase == 0 || !CurrentRace || CurrentRace->playerCount <= 0) return false;
  if (!CurrentWorld || !CurrentWorld->drivingPath || CurrentWorld->drivingPath->nodeCount <= 0) return false;
  *path = CurrentWorld->drivingPath;
  return true;
}

void PutPathHeader(uint8_t* out, const TrackPath* path) {
  PutLe16(out + 4, static_cast<uint32_t>(path->nodeCount));
  // A negative finishNode is sent as 0, so the receiver cannot tell it from node 0.
  PutLe16(out + 6, static_cast<uint32_t>(path->finishNode < 0 ? 0 : path->finishNode));
  out[8] = PlayersInRace();
}

// Fills four bytes: node, lap and player id. The lap is the one being driven, so a car with 0 laps
// done reports 1, and 255 laps done wraps to 0. A slot without a car leaves all four bytes zero,
// the id included.
void PutNodeAndLap(uint8_t* at, const PlayerSlot& slot) {
  if (!slot.car) return;
  PutLe16(at, static_cast<uint32_t>(slot.car->follower.node < 0 ? 0 : slot.car->follower.node));
  at[2] = static_cast<uint8_t>(slot.car->lapsDone + 1);
  at[3] = slot.info.id;
}

// The test comes before InSimSendReliable because that call uses up a sequence number even when no
// controller is connected.
void SendTracked(uint8_t* packet, int size) {
  if (IsInSimTracking()) InSimSendReliable(packet, size);
}

}  // namespace

// Splits the time into minutes, seconds and hundredths: 12345 gives 2, 3 and 45, which is 2:03.45.
// A negative time becomes zero. Minutes stop at 255 while the two other bytes go on running.
void PutInSimTime(uint8_t* at, int32_t hundredths) {
  if (hundredths < 0) hundredths = 0;
  const int32_t minutes = hundredths / 6000;
  at[0] = static_cast<uint8_t>(minutes > 255 ? 255 : minutes);
  at[1] = static_cast<uint8_t>(hundredths / 100 % 60);
  at[2] = static_cast<uint8_t>(hundredths % 100);
  at[3] = 0;
}

// Copies at most width - 1 characters, so the field ends in a zero even when the text is cut: a
// 24-byte field holds 23. A null text gives an empty field.
void PutInSimText(uint8_t* at, const char* text, int width) {
  std::memset(at, 0, static_cast<size_t>(width));
  if (text) std::memcpy(at, text, strnlen(text, static_cast<size_t>(width - 1)));
}

// A full turn is 65536 units, and the mask wraps negative angles into the range: a quarter turn
// back is -16384, sent as 49152, and a whole turn comes out as 0.
uint16_t InSimAngle(float radians) {
  const double turns = radians / (2.0 * static_cast<double>(kPi));
  return static_cast<uint16_t>(static_cast<int32_t>(std::lround(turns * 65536.0)) & 0xFFFF);
}

uint16_t InSimStateFlags() {
  uint16_t flags = 0;
  if (GameState == GAME_RACE) flags |= ISS_GAME;
  if (GameState == GAME_REPLAY) flags |= ISS_REPLAY;
  if (GamePaused) flags |= ISS_PAUSED;
  if (FreeViewScreenPtr) {
    flags |= ISS_FREE_VIEW;
    // Byte 31 is the high byte of the flag word that MakeInSimCamera puts at offset 30, so 0x10
    // here is bit 12 of that word. The flag repeats what the controller's last "CPP" held and is
    // not read from the game.
    if (InSimState.lastCamera[31] & 0x10) flags |= ISS_FREE_VIEW_ALT;
  }
  if (CfgScreenOptions & SO_FOLLOW_CAR) flags |= ISS_FOLLOW;
  if (CfgScreenOptions & SO_INTERFACE_HIDDEN) flags |= ISS_HIDE_INTERFACE;
  if (OverlaysShown) flags |= ISS_OVERLAYS;
  if (InSimPlugged.mainMenuOnTop && InSimPlugged.mainMenuOnTop()) flags |= ISS_MAIN_MENU;
  // Playback of a multiplayer replay does not count as multiplayer, here and in
  // MakeInSimMultiplayer.
  if (InMultiplayer && !MprPlayback) flags |= ISS_MULTIPLAYER;
  if (CfgMPSpeedup && ProgramMode == MODE_NORMAL) flags |= ISS_MP_SPEEDUP;
  if (CfgStartWindowed) flags |= ISS_WINDOWED;
  if (SoundOff) flags |= ISS_SOUND_OFF;
  if (CurrentSession && CurrentSession->viewAnglesHeld) flags |= ISS_VIEW_OVERRIDE;
  return flags;
}

// InSimPoll compares the result byte by byte with the last one and sends it on any difference. The
// bytes that are not written, such as 18 and 19, therefore have to be the same each time, which
// the clearing in Tag provides. A field that changed every frame would cause a packet every frame.
void BuildInSimState(uint8_t out[28]) {
  Tag(out, "STA", INSIM_STATE_SIZE);
  PutLeFloat(out + 4, TimeScale);
  PutLe16(out + 8, InSimStateFlags());
  out[10] = static_cast<uint8_t>(ViewMode);
  const int viewed = CurrentSession ? FindViewedPlayerSlot(CurrentSession) : -1;
  // No viewed player is sent as 0, the same as slot 0.
  out[11] = static_cast<uint8_t>(viewed < 0 ? 0 : viewed);
  out[12] = PlayersInRace();
  out[13] = static_cast<uint8_t>(ConnectionCount);
  if (CurrentRace) {
    out[14] = CurrentRace->resultCount;
    out[16] = CurrentRace->qualifyMinutes;
    out[17] = CurrentRace->laps;
    out[26] = static_cast<uint8_t>(CurrentRace->weather);
  }
  out[15] = static_cast<uint8_t>(RacePhase);
  char code[8] = {};
  FormatTrackCode(code);
  PutInSimText(out + 20, code, 6);
  out[27] = static_cast<uint8_t>(WindLevel);
}

void MakeInSimVersion(uint8_t out[INSIM_VERSION_SIZE]) {
  Tag(out, "VER", INSIM_VERSION_SIZE);
  PutInSimText(out + 4, INSIM_GAME_VERSION, 8);
  PutInSimText(out + 12, INSIM_PRODUCT, 6);
  PutLe16(out + 18, INSIM_PROTOCOL_VERSION);
}

void MakeInSimCamera(uint8_t out[32]) {
  Tag(out, "CPP", INSIM_CAMERA_SIZE);
  // In other program modes the packet holds only its tag and zeros.
  if (ProgramMode != MODE_NORMAL) return;
  // The free camera while the free view is open (its place relative to a
  // followed car), else the view's camera.
  FreeViewCameraState free{};
  const bool freeView = GetFreeViewCamera(&free) != 0;
  const FixedVec at = freeView ? free.position : DefaultCamera.position;
  PutLe32(out + 4, static_cast<uint32_t>(at.x));
  PutLe32(out + 8, static_cast<uint32_t>(at.y));
  PutLe32(out + 12, static_cast<uint32_t>(at.z));
  PutLe16(out + 16, freeView ? free.heading : DefaultCamera.heading);
  PutLe16(out + 18, static_cast<uint16_t>(freeView ? free.pitch : DefaultCamera.pitch));
  // The three angles overwrite the heading and pitch written above and fill bytes 20 and 21, which
  // stay zero in the other views.
  if (ViewMode >= 3 && !freeView) {
    // In the in-car views: the angles the view looks along.
    float angles[3];
    GetInCarViewAngles(CurrentSession, angles);
    for (int k = 0; k < 3; ++k) {
      // Half a turn is 32768 units, so a quarter turn gives 16384. The clamp keeps exactly half a
      // turn at 32767, as 32768 does not fit a signed 16-bit value. The scale is that of
      // InSimAngle, but angles outside the range are held at its ends and not wrapped.
      const float units = std::clamp(angles[k] * 32768.0f / kPi, -32767.0f, 32767.0f);
      PutLe16(out + 16 + 2 * k, static_cast<uint16_t>(static_cast<int16_t>(units)));
    }
  }
  const int viewed = CurrentSession ? FindViewedPlayerSlot(CurrentSession) : -1;
  out[22] = static_cast<uint8_t>(viewed < 0 ? 0 : viewed);
  out[23] = static_cast<uint8_t>(ViewMode);
  PutLeFloat(out + 24, freeView ? free.fieldOfView : CfgDriverFOV);
  PutLe16(out + 30, InSimStateFlags());
}

int MakeInSimNodeLap(uint8_t out[INSIM_NODE_LAP_SIZE]) {
  const TrackPath* path = nullptr;
  if (!NodeReportsDue(&path)) return 0;
  Tag(out, "NLP", INSIM_NODE_LAP_SIZE);
  PutPathHeader(out, path);
  // An entry's place is its slot number, and slots from INSIM_NODE_LAP_ENTRIES on are not
  // reported.
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS && i < INSIM_NODE_LAP_ENTRIES; ++i)
    PutNodeAndLap(out + 12 + 4 * i, CurrentRace->slots[i]);
  return 1;
}

// Reports one block of slots starting at firstSlot. Byte 8 holds the number of all players and
// byte 9 the first slot, so the receiver finds the slot of entry k as byte 9 plus k.
int MakeInSimMultiCarInfo(int firstSlot, uint8_t out[INSIM_MULTI_CAR_SIZE]) {
  const TrackPath* path = nullptr;
  if (!NodeReportsDue(&path) || firstSlot < 0 || firstSlot >= CurrentRace->playerCount) return 0;
  Tag(out, "MCI", INSIM_MULTI_CAR_SIZE);
  PutPathHeader(out, path);
  out[9] = static_cast<uint8_t>(firstSlot);
  for (int k = 0; k < INSIM_MULTI_CAR_ENTRIES; ++k) {
    const int i = firstSlot + k;
    if (i >= CurrentRace->playerCount || i >= RACE_MAX_PLAYERS) break;
    const PlayerSlot& slot = CurrentRace->slots[i];
    // Leaves a zero entry and does not close the gap, as that would shift the slots of the entries
    // behind it.
    if (!slot.car) continue;
    const Car& car = *slot.car;
    uint8_t* e = out + 12 + 24 * k;
    PutNodeAndLap(e, slot);
    PutLe32(e + 4, static_cast<uint32_t>(car.position.x));
    PutLe32(e + 8, static_cast<uint32_t>(car.position.y));
    PutLe32(e + 12, static_cast<uint32_t>(car.position.z));
    // A speed of 100 gives 32768, and from 200 up the value is held at 65535.
    float speed = car.speed * 327.68f;
    speed = speed < 0.0f ? 0.0f : (speed > 65535.0f ? 65535.0f : speed);
    PutLe16(e + 16, static_cast<uint32_t>(speed));
    // This is the direction in which the car moves, the next field the one in which it points;
    // they differ when it slides or reverses.
    PutLe16(e + 18, InSimAngle(std::atan2(-car.velocity.x, car.velocity.y)));
    PutLe16(e + 20, InSimAngle(CarHeading(car)));
    // A turning rate of pi gives 8192, so the signed field reaches its limit just below four times
    // pi.
    PutLe16(e + 22, static_cast<uint16_t>(Held16(car.angularVelocityOut.z * 8192.0f / kPi)));
  }
  return 1;
}

int MakeInSimNewPlayer(const Race* race, int slot, uint8_t out[INSIM_NEW_PLAYER_SIZE]) {
  const PlayerSlot* s = SlotOf(race, slot);
  if (!s) return 0;
  Tag(out, "NPL", INSIM_NEW_PLAYER_SIZE);
  PutInSimText(out + 4, UserNameOf(s->info.connection), 24);
  // Copies 32 bytes as they are, not as a text, so whatever follows the first zero within them is
  // sent too.
  std::memcpy(out + 28, s->info.name, 32);
  PutInSimText(out + 60, s->carChoice.carCode, 32);
  PutLe16(out + 92, s->info.flags);
  out[94] = InSimPlayerFlags(s->info);
  out[95] = s->info.id;
  out[96] = static_cast<uint8_t>(slot);
  out[97] = static_cast<uint8_t>(race->playerCount);
  return 1;
}

int MakeInSimNewConnection(int connection, uint8_t out[INSIM_NEW_CONNECTION_SIZE]) {
  // Unlike the leave packet, this one needs a connection that is within the present count.
  if (connection < 0 || connection >= ConnectionCount || connection >= MAX_CLIENTS) return 0;
  const IPClientInfo& c = ClientInfo[connection];
  Tag(out, "NCN", INSIM_NEW_CONNECTION_SIZE);
  PutInSimText(out + 4, c.userName, 24);
  PutInSimText(out + 28, c.nameAndPlate, 24);
  out[52] = c.admin;
  out[56] = static_cast<uint8_t>(connection);
  out[57] = static_cast<uint8_t>(ConnectionCount);
  return 1;
}

int MakeInSimPlayerPit(const Race* race, int slot, uint8_t out[INSIM_PLAYER_PIT_SIZE]) {
  const PlayerSlot* s = SlotOf(race, slot);
  if (!s) return 0;
  Tag(out, "PLP", INSIM_PLAYER_PIT_SIZE);
  PutWho(out, *s);
  out[52] = s->info.id;
  out[56] = static_cast<uint8_t>(slot);
  out[57] = static_cast<uint8_t>(race->playerCount);
  return 1;
}

int MakeInSimLap(const Race* race, int slot, int32_t lapTime, uint8_t out[INSIM_LAP_SIZE]) {
  const PlayerSlot* s = SlotOf(race, slot);
  if (!s) return 0;
  Tag(out, "LAP", INSIM_LAP_SIZE);
  PutWho(out, *s);
  PutInSimText(out + 52, s->carChoice.carCode, 32);
  PutInSimTime(out + 84, lapTime);
  out[88] = static_cast<uint8_t>(slot);
  out[89] = s->info.id;
  return 1;
}

// The split number becomes the third character of the tag, so split 2 is sent as "SP2"; only 1 to
// 3 are accepted.
int MakeInSimSplit(const Race* race, int split, int slot, int32_t splitTime, uint8_t out[INSIM_SPLIT_SIZE]) {
  const PlayerSlot* s = SlotOf(race, slot);
  if (!s || split < 1 || split > 3) return 0;
  const char tag[4] = {'S', 'P', static_cast<char>('0' + split), 0};
  Tag(out, tag, INSIM_SPLIT_SIZE);
  PutInSimTime(out + 4, splitTime);
  out[8] = static_cast<uint8_t>(slot);
  out[9] = s->info.id;
  return 1;
}

// Lists pairs of slot and player id by rising startIndex, searching the slots once for each start
// place. If slot 3 has startIndex 0, bytes 4 and 5 hold 3 and that player's id. A player whose
// startIndex lies outside 0 to RACE_MAX_PLAYERS - 1 is not listed, though the count in byte 61
// includes him.
void MakeInSimRaceOrder(const Race* race, uint8_t out[INSIM_RACE_ORDER_SIZE]) {
  Tag(out, "REO", INSIM_RACE_ORDER_SIZE);
  if (!race) return;
  int n = 0;
  for (int start = 0; start < RACE_MAX_PLAYERS && n < 28; ++start) {
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
      if (race->slots[i].info.startIndex != start) continue;
      out[4 + 2 * n] = static_cast<uint8_t>(i);
      out[5 + 2 * n] = race->slots[i].info.id;
      ++n;
    }
  }
  out[61] = static_cast<uint8_t>(race->playerCount);
}

void MakeInSimRaceStart(const Race* race, uint8_t out[INSIM_RACE_START_SIZE]) {
  Tag(out, "RST", INSIM_RACE_START_SIZE);
  if (race) {
    // One of bytes 4 and 5 is always 0: qualifying sends its minutes, any other phase the laps.
    out[4] = RacePhase == RP_QUALIFY ? 0 : race->laps;
    out[5] = RacePhase == RP_QUALIFY ? race->qualifyMinutes : 0;
    out[6] = static_cast<uint8_t>(race->playerCount);
    out[14] = static_cast<uint8_t>(race->weather);
  }
  char code[8] = {};
  FormatTrackCode(code);
  PutInSimText(out + 8, code, 6);
  out[15] = static_cast<uint8_t>(WindLevel);
}

void MakeInSimMultiplayer(uint8_t out[INSIM_MULTIPLAYER_SIZE]) {
  Tag(out, "ISM", INSIM_MULTIPLAYER_SIZE);
  if (!InMultiplayer || MprPlayback) return;
  out[4] = ServerSide ? 1 : 0;
  // A host sends its own game name, a guest the name of the host it joined.
  PutInSimText(out + 8, ServerSide ? CfgGameName : JoinedHostName, 32);
}

// Sent without a number, so a lost report is not repeated; the next one follows after the
// interval.
void InSimSendNodeLap() {
  uint8_t packet[INSIM_NODE_LAP_SIZE];
  if (MakeInSimNodeLap(packet)) InSimSend(packet, INSIM_NODE_LAP_SIZE);
}

void InSimSendMultiCarInfo() {
  // The loop reads playerCount before MakeInSimMultiCarInfo gets to make its own test for a race.
  if (!CurrentRace) return;
  for (int first = 0; first < CurrentRace->playerCount; first += INSIM_MULTI_CAR_ENTRIES) {
    uint8_t packet[INSIM_MULTI_CAR_SIZE];
    if (MakeInSimMultiCarInfo(first, packet)) InSimSend(packet, INSIM_MULTI_CAR_SIZE);
  }
}

void InSimSendNewPlayer(const Race* race, int slot) {
  uint8_t packet[INSIM_NEW_PLAYER_SIZE];
  if (MakeInSimNewPlayer(race, slot, packet)) SendTracked(packet, INSIM_NEW_PLAYER_SIZE);
}

void InSimSendNewConnection(int connection) {
  uint8_t packet[INSIM_NEW_CONNECTION_SIZE];
  if (MakeInSimNewConnection(connection, packet)) SendTracked(packet, INSIM_NEW_CONNECTION_SIZE);
}

// Reads the names from ClientInfo, so it has to be called while the entry still holds the
// connection that leaves. The number of those remaining comes from the caller and is not read from
// ConnectionCount; a negative one is sent as 0.
void InSimSendConnectionLeave(int connection, int left) {
  if (connection < 0 || connection >= MAX_CLIENTS) return;
  uint8_t packet[INSIM_CONNECTION_LEAVE_SIZE];
  Tag(packet, "CNL", INSIM_CONNECTION_LEAVE_SIZE);
  PutInSimText(packet + 4, ClientInfo[connection].userName, 24);
  PutInSimText(packet + 28, ClientInfo[connection].nameAndPlate, 24);
  packet[52] = static_cast<uint8_t>(connection);
  packet[53] = static_cast<uint8_t>(left < 0 ? 0 : left);
  SendTracked(packet, INSIM_CONNECTION_LEAVE_SIZE);
}

void InSimSendPlayerRename(int connection, const char* oldName, const char* newNameAndPlate, int playerId) {
  uint8_t packet[INSIM_PLAYER_RENAME_SIZE];
  Tag(packet, "CPR", INSIM_PLAYER_RENAME_SIZE);
  PutInSimText(packet + 4, UserNameOf(connection), 24);
  PutInSimText(packet + 28, oldName, 24);
  // The argument must point to at least 32 readable bytes, as they are copied without looking for
  // an end. Null leaves the field zero.
  if (newNameAndPlate) std::memcpy(packet + 52, newNameAndPlate, 32);
  packet[84] = static_cast<uint8_t>(playerId);
  SendTracked(packet, INSIM_PLAYER_RENAME_SIZE);
}

void InSimSendPlayerPit(const Race* race, int slot) {
  uint8_t packet[INSIM_PLAYER_PIT_SIZE];
  if (MakeInSimPlayerPit(race, slot, packet)) SendTracked(packet, INSIM_PLAYER_PIT_SIZE);
}

void InSimSendLap(const Race* race, int slot, int32_t lapTime) {
  uint8_t packet[INSIM_LAP_SIZE];
  if (MakeInSimLap(race, slot, lapTime, packet)) SendTracked(packet, INSIM_LAP_SIZE);
}

void InSimSendSplit(const Race* race, int split, int slot, int32_t splitTime) {
  uint8_t packet[INSIM_SPLIT_SIZE];
  if (MakeInSimSplit(race, split, slot, splitTime, packet)) SendTracked(packet, INSIM_SPLIT_SIZE);
}

// With no race the packet still goes out, empty behind its tag, whereas InSimSendStartOrder sends
// nothing.
void InSimSendRaceOrder(const Race* race) {
  uint8_t packet[INSIM_RACE_ORDER_SIZE];
  MakeInSimRaceOrder(race, packet);
  SendTracked(packet, INSIM_RACE_ORDER_SIZE);
}

// Takes the order from the list of ids and looks up the slot of each. An id that no player has is
// left out without a gap: for 7, 9, 4 with 9 unknown, the pairs for 7 and 4 stand next to each
// other. At most 28 pairs are written, filling bytes 4 to 59, and byte 61 holds the number of
// players, not of pairs.
void InSimSendStartOrder(const Race* race, const uint8_t* ids, int count) {
  if (!race) return;
  uint8_t packet[INSIM_RACE_ORDER_SIZE];
  Tag(packet, "REO", INSIM_RACE_ORDER_SIZE);
  int n = 0;
  for (int k = 0; k < count && n < 28; ++k) {
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
      if (race->slots[i].info.id != ids[k]) continue;
      packet[4 + 2 * n] = static_cast<uint8_t>(i);
      packet[5 + 2 * n] = ids[k];
      ++n;
      break;
    }
  }
  packet[61] = static_cast<uint8_t>(race->playerCount);
  SendTracked(packet, INSIM_RACE_ORDER_SIZE);
}

void InSimSendRaceStart(const Race* race) {
  uint8_t packet[INSIM_RACE_START_SIZE];
  MakeInSimRaceStart(race, packet);
  SendTracked(packet, INSIM_RACE_START_SIZE);
}

// Carries nothing but the tag and the number that InSimSendReliable writes into its last two
// bytes.
void InSimSendSessionEnd() {
  uint8_t packet[INSIM_SHORT_SIZE];
  Tag(packet, "REN", INSIM_SHORT_SIZE);
  SendTracked(packet, INSIM_SHORT_SIZE);
}

void InSimSendRaceClear() {
  uint8_t packet[INSIM_SHORT_SIZE];
  Tag(packet, "CLR", INSIM_SHORT_SIZE);
  SendTracked(packet, INSIM_SHORT_SIZE);
}

// Needs only a connected controller, not race tracking, as do the multiplayer end and vote packets
// below.
void InSimSendMultiplayerInfo() {
  if (InSimOpen != INSIM_CONNECTED) return;
  uint8_t packet[INSIM_MULTIPLAYER_SIZE];
  MakeInSimMultiplayer(packet);
  InSimSend(packet, INSIM_MULTIPLAYER_SIZE);
}

void InSimSendMultiplayerEnd() {
  if (InSimOpen == INSIM_CONNECTED) InSimSendValue("MPE", 0);
}

// Connection and action are each cut to one byte, while InSimSendVoteAction sends its action as a
// 32-bit value.
void InSimSendVoteNotify(int connection, int action) {
  if (InSimOpen != INSIM_CONNECTED) return;
  uint8_t packet[INSIM_SHORT_SIZE];
  Tag(packet, "VTN", INSIM_SHORT_SIZE);
  packet[4] = static_cast<uint8_t>(connection);
  packet[5] = static_cast<uint8_t>(action);
  InSimSend(packet, INSIM_SHORT_SIZE);
}

void InSimSendVoteAction(int action) {
  if (InSimOpen == INSIM_CONNECTED) InSimSendValue("VTA", action);
}

void InSimSendVoteCancel() {
  if (InSimOpen == INSIM_CONNECTED) InSimSendValue("VTC", 0);
}
