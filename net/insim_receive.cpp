// The datagrams of the controller: the introduction "ISI" and every
// request, dispatched by length and tag.
#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "gfx/engine/display_setup.h"
#include "gfx/scene_choices.h"
#include "net/frame_bundle.h"
#include "net/host_console.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/insim_packets.h"
#include "net/insim_result.h"
#include "net/outsim.h"
#include "race/free_view.h"
#include "race/game_packets.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "base/sim_math.h"
#include "race/in_car_view_angles.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "race/votes.h"
#include "sound/sound_output.h"
#include "ui/chat_entry.h"
#include "ui/key_state.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "world/world.h"

namespace {

constexpr int ISI_SIZE = 24;
constexpr int PASSWORD_SIZE = 16;
constexpr uint8_t VOTE_CANCELLED = 8;
constexpr uint8_t PKT_MESSAGE = 44;
constexpr int MESSAGE_PACKET_SIZE = 68;
// The most steps one "STP" may take: steps x 10 ms stays within the clock.
constexpr int32_t MOST_STEPS = 0x7FFFFFFF / 10;

uint16_t Le16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t Now() { return static_cast<uint32_t>(GameClockMs); }

int32_t Value(const uint8_t* data) { return static_cast<int32_t>(GetLe32(data + 4)); }

bool Is(const uint8_t* data, const char* tag) { return std::memcmp(data, tag, 3) == 0; }

uint8_t Lower(uint8_t c) {
  const uint8_t upper = static_cast<uint8_t>(static_cast<uint8_t>(c - 'A') < 26u);
  return static_cast<uint8_t>(c + (upper << 5));
}

// Whether the password of an "ISI" (16 bytes, not necessarily terminated)
// equals the admin password, without regard to case. Every byte is looked
// at whatever the earlier ones were, so the time taken tells nothing of
// where the texts part; bytes after both texts have ended do not count.
bool InSimPasswordMatches(const uint8_t* given, const char* admin, int adminSize) {
  uint8_t difference = 0;
  uint8_t ended = 0;  // 0xFF once both texts have ended
  for (int i = 0; i < PASSWORD_SIZE; ++i) {
    const uint8_t a = Lower(i < adminSize ? static_cast<uint8_t>(admin[i]) : 0);
    const uint8_t b = Lower(given[i]);
    difference |= static_cast<uint8_t>((a ^ b) & ~ended);
    const uint8_t bothZero = static_cast<uint8_t>((a | b) == 0);
    ended |= static_cast<uint8_t>(-bothZero);
  }
  // An admin password longer than the field can never be matched by it.
  for (int i = PASSWORD_SIZE; i < adminSize; ++i) difference |= static_cast<uint8_t>(admin[i] & ~ended);
  return difference == 0;
}

void AcceptController(const uint8_t* data, const NetAddress& from) {
  InSimLink& s = InSimState;
  const uint8_t newFlags = data[6];
  if (CfgGameAdmin[0] == 0) {
    // Without an admin password only a program on this machine may control
    // the game.
    if ((from.address >> 24) != 127) {
      if (!(newFlags & ISIF_QUIET)) AddSystemMessage(TXT_3i_unauthip);
      return;
    }
  } else if (!InSimPasswordMatches(data + 8, CfgGameAdmin, static_cast<int>(sizeof CfgGameAdmin))) {
    if (!(newFlags & ISIF_QUIET)) AddSystemMessage(TXT_3i_adminpwd);
    return;
  }
  InSimResetConnection();
  const uint32_t now = Now();
  s.controller = from;
  s.replyPort = Le16(data + 4);
  s.flags = newFlags;
  s.interval = data[7] * 1000;
  s.lastReceive = s.lastSend = now;
  s.nextReport = now + static_cast<uint32_t>(s.interval);
  s.nextResendCheck = now + static_cast<uint32_t>(INSIM_RESEND_CHECK_MS);
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3i_initport, s.replyPort);
  AddSystemMessage(line);
  BuildInSimState(s.lastState);
  InSimOpen = INSIM_CONNECTED;
}

void SwitchOutSim(int32_t value) {
  if (ProgramMode != MODE_NORMAL) {
    OutSimClose();
    return;
  }
  if (value == 0) {
    AddSystemMessage(TXT_3i_osclosed);
    OutSimClose();
    CfgOutSimMode = 0;
    return;
  }
  AddSystemMessage(TXT_3i_osenable);
  CfgOutSimDelay = value < 1 ? 1 : (value > 100 ? 100 : value);
  if (!OutSimConnected) {
    NetAddressText(InSimState.controller, CfgOutSimIP);
    const uint16_t port = InSimState.replyPort ? InSimState.replyPort : InSimState.controller.port;
    std::snprintf(CfgOutSimPort, sizeof CfgOutSimPort, "%u", port);
    if (CfgOutSimMode == 0) CfgOutSimMode = 3;
  }
  if (GameState == GAME_RACE || GameState == GAME_REPLAY) OutSim::UDPConnect();
}

void StepClock(int32_t steps) {
  if (!TimeStopped || steps <= 0) return;
  if (steps > MOST_STEPS) steps = MOST_STEPS;
  const int32_t ms = steps * 10;
  GameClockMs = static_cast<int32_t>(static_cast<uint32_t>(GameClockMs) + static_cast<uint32_t>(ms));
  FrameMs = ms;
}

void PressKey(const uint8_t* data) {
  int32_t code = data[4];
  const int32_t shift = ShiftHeld, ctrl = CtrlHeld;
  ShiftHeld = (data[5] & 1) ? 1 : 0;
  CtrlHeld = (data[5] & 2) ? 1 : 0;
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) ConsoleKey(code);
  else if (ActiveScreen && ActiveScreen->input) ActiveScreen->input(ActiveScreen, INPUT_KEY, &code);
  ShiftHeld = shift;
  CtrlHeld = ctrl;
}

void SetStateFlag(int flag, bool on) {
  InSimLink& s = InSimState;
  auto option = [on](int32_t bit) {
    if (on) CfgScreenOptions |= bit;
    else CfgScreenOptions &= ~bit;
  };
  switch (flag) {
    case ISS_FOLLOW: option(SO_FOLLOW_CAR); break;
    case ISS_HIDE_INTERFACE: option(SO_INTERFACE_HIDDEN); break;
    case ISS_OVERLAYS: OverlaysShown = on ? 1 : 0; break;
    case ISS_MP_SPEEDUP:
      if (!s.speedupKept) {
        s.speedupKept = 1;
        s.ownSpeedup = CfgMPSpeedup;
      }
      CfgMPSpeedup = on ? 1 : 0;
      break;
    case ISS_SOUND_OFF:
      if (on && !SoundOff) StopSoundOutput();
      else if (!on && SoundOff) StartSoundOutput();
      break;
    default: InSimComplain(TXT_3i_unkflags); break;
  }
}

void ChangeView(const uint8_t* data) {
  if (!CurrentRace) return;
  int slot = data[4] == 255 ? -1 : data[4];
  if (data[6] != 0) {
    slot = CurrentRace->FindPlayerIndexById(data[6]);
    if (slot < 0) slot = -2;  // nobody new is viewed
  }
  if (data[5] != 255) SelectViewMode(data[5]);
  if (slot >= 0) ViewPlayerByIndex(slot);
}

void CancelVote() {
  if (!(InMultiplayer && ServerSide) || VoteOutcome == 0) return;
  const uint8_t packet[4] = {PKT_PLAYER_ACTION, VOTE_CANCELLED, 0, 0};
  AddFramePacket(packet, 4);
}

void Reply(const char* tag, int32_t value) { InSimSendValue(tag, value); }

void HandleShort(const uint8_t* data) {
  const int32_t value = Value(data);
  if (Is(data, "VER")) {
    uint8_t packet[INSIM_VERSION_SIZE];
    MakeInSimVersion(packet);
    InSimSend(packet, INSIM_VERSION_SIZE);
  } else if (Is(data, "SSP")) {
    SwitchOutSim(value);
  } else if (Is(data, "SCP")) {
    uint8_t packet[INSIM_CAMERA_SIZE];
    MakeInSimCamera(packet);
    InSimSend(packet, INSIM_CAMERA_SIZE);
  } else if (Is(data, "SST")) {
    InSimSend(InSimState.lastState, INSIM_STATE_SIZE);
  } else if (Is(data, "ISC")) {
    AddSystemMessage(TXT_3i_closewtc);
    InSimResetConnection();
  } else if (Is(data, "VTC")) {
    CancelVote();
  } else if (Is(data, "GTH")) {
    Reply("RTP", CurrentRace ? CurrentRace->raceClock : 0);
  } else if (Is(data, "TMS")) {
    TimeStopped = value;
  } else if (Is(data, "STP")) {
    StepClock(value);
  } else if (Is(data, "ACK")) {
    InSimLink& s = InSimState;
    if (s.queued == 0) return;
    for (int i = 0; i < s.queued; ++i) {
      if (s.queue[i].sequence != static_cast<uint32_t>(value)) continue;
      std::memmove(&s.queue[i], &s.queue[i + 1], sizeof(InSimQueued) * static_cast<size_t>(s.queued - i - 1));
      --s.queued;
      return;
    }
    InSimComplain(TXT_3i_ackunkno);
  } else if (Is(data, "SCH")) {
    PressKey(data);
  } else if (Is(data, "SFP")) {
    SetStateFlag(Le16(data + 4), data[6] != 0);
  } else if (Is(data, "SCC")) {
    ChangeView(data);
  } else if (Is(data, "RES")) {
    uint8_t packet[INSIM_RESULT_SIZE];
    if (MakeInSimResult(CurrentRace, value, packet)) InSimSendReliable(packet, INSIM_RESULT_SIZE);
  } else if (Is(data, "NPL")) {
    uint8_t packet[INSIM_NEW_PLAYER_SIZE];
    if (MakeInSimNewPlayer(CurrentRace, value, packet)) InSimSendReliable(packet, INSIM_NEW_PLAYER_SIZE);
  } else if (Is(data, "NCN")) {
    uint8_t packet[INSIM_NEW_CONNECTION_SIZE];
    if (MakeInSimNewConnection(value, packet)) InSimSendReliable(packet, INSIM_NEW_CONNECTION_SIZE);
  } else if (Is(data, "NLP")) {
    InSimSendNodeLap();
  } else if (Is(data, "MCI")) {
    InSimSendMultiCarInfo();
  } else if (Is(data, "NLI")) {
    InSimState.interval = value == 0 ? 0 : (value < 100 ? 100 : value);
    InSimState.nextReport = Now() + static_cast<uint32_t>(InSimState.interval);
  } else if (Is(data, "ISM")) {
    InSimSendMultiplayerInfo();
  } else {
    InSimComplain(TXT_3i_unkpackt);
  }
}

void ChangeDisplayMode(const uint8_t* data) {
  if (CurrentWorld && CurrentWorld->phase != 0) return;
  const int32_t bits = Value(data);
  const int32_t refresh = static_cast<int32_t>(GetLe32(data + 8));
  const int32_t width = static_cast<int32_t>(GetLe32(data + 12));
  const int32_t height = static_cast<int32_t>(GetLe32(data + 16));
  if (width == 0 && height == 0) {
    if (!CfgStartWindowed) SelectWindowedMode();
    return;
  }
  const DeviceRecord* device = CurrentDeviceRecord();
  int found = -1;
  if (device) {
    for (int i = 0; i < static_cast<int>(device->modes.size()); ++i) {
      const DisplayModeRecord& m = device->modes[i];
      const int modeBits = m.is16Bit ? 16 : 32;
      if (m.width == width && m.height == height && modeBits == bits && m.refresh <= refresh) found = i;
    }
  }
  if (found < 0) {
    InSimComplain(TXT_3i_nomodefd);
    return;
  }
  if (CfgStartWindowed || DisplayModeIndex != found) SelectDisplayMode(found);
}

// The free-camera part of a "CPP": position, angles, field of view, the
// time of the move and the follow and high-mode flags.
FreeViewCameraRequest CameraRequestOf(const uint8_t* data) {
  FreeViewCameraRequest r{};
  r.position = {static_cast<Fixed>(GetLe32(data + 4)), static_cast<Fixed>(GetLe32(data + 8)),
                static_cast<Fixed>(GetLe32(data + 12))};
  r.heading = Le16(data + 16);
  r.pitch = static_cast<int16_t>(Le16(data + 18));
  const uint32_t fovBits = GetLe32(data + 24);
  std::memcpy(&r.fieldOfView, &fovBits, sizeof fovBits);
  r.time = Le16(data + 28);
  r.flags = Le16(data + 30);
  return r;
}

void TakeCamera(const uint8_t* data) {
  if (ProgramMode != MODE_NORMAL) return;
  std::memcpy(InSimState.lastCamera, data, INSIM_CAMERA_SIZE);
  if (data[23] != 255) SelectViewMode(data[23]);
  if (data[22] != 255) ViewPlayerByIndex(data[22]);
  const uint16_t flags = Le16(data + 30);
  if (flags & ISS_FREE_VIEW) {
    FreeViewCameraRequest request = CameraRequestOf(data);
    if (FreeViewScreenPtr) {
      RequestFreeViewCamera(request);
    } else {
      // A free view opened by the request starts where it asks, at once.
      EnterFreeView();
      request.time = 0;
      ApplyFreeViewCameraRequest(FreeViewScreenPtr, request);
    }
  } else if (FreeViewScreenPtr) {
    ExitFreeView();
  }
  if (ViewMode >= 3 && CurrentSession) {
    if (flags & ISS_VIEW_OVERRIDE) {
      // The in-car view under the controller's hand: towards the packet's
      // angles (pi / 32768 radians a unit) over its time in ms.
      const int time = Le16(data + 28);
      if (!CurrentSession->viewAnglesHeld && time != 0) HoldInCarViewAngles(CurrentSession);
      const float unit = kPi / 32768.0f;
      MoveInCarViewAngles(CurrentSession, static_cast<int16_t>(Le16(data + 16)) * unit,
                          static_cast<int16_t>(Le16(data + 18)) * unit, static_cast<int16_t>(Le16(data + 20)) * unit,
                          time / 1000.0f);
    } else {
      ReleaseInCarViewAngles(CurrentSession);
    }
  }
}

void TypedLine(const uint8_t* data) {
  if (data[67] != 0) {
    InSimComplain(TXT_3i_badmstpk);
    return;
  }
  SendTypedLine(reinterpret_cast<const char*>(data + 4));
}

void MessageTo(const uint8_t* data) {
  if (data[71] != 0) {
    InSimComplain(TXT_3i_badmtcpk);
    return;
  }
  const char* text = reinterpret_cast<const char*>(data + 8);
  int connection = data[4];
  if (data[5] != 0) {
    // Addressed by player id: the text is shown here when the player races.
    if (CurrentRace && CurrentRace->FindPlayerById(data[5])) AddSystemMessage(text);
    return;
  }
  if (connection == 0) {
    AddSystemMessage(text);
  } else if (connection < ConnectionCount) {
    uint8_t packet[MESSAGE_PACKET_SIZE] = {PKT_MESSAGE};
    std::memcpy(packet + 4, text, 64);
    SendIndividual(connection, packet, MESSAGE_PACKET_SIZE);
  }
}

}  // namespace

void InSimReceive(const uint8_t* data, int length, const NetAddress& from) {
  if (length < 4 || data[3] != 0) return;
  if (length == ISI_SIZE && Is(data, "ISI")) {
    AcceptController(data, from);
    return;
  }
  if (InSimOpen != INSIM_CONNECTED) {
    InSimComplain(TXT_3i_beforeis);
    return;
  }
  if (from.address != InSimState.controller.address) {
    InSimComplain(TXT_3i_unauthip);
    return;
  }
  InSimState.lastReceive = Now();
  switch (length) {
    case 8: HandleShort(data); break;
    case 20:
      if (Is(data, "MOD")) ChangeDisplayMode(data);
      else InSimComplain(TXT_3i_unkpackt);
      break;
    case INSIM_CAMERA_SIZE:
      if (Is(data, "CPP")) TakeCamera(data);
      else InSimComplain(TXT_3i_unkpackt);
      break;
    case 68:
      if (Is(data, "MST")) TypedLine(data);
      else InSimComplain(TXT_3i_unkpackt);
      break;
    case 72:
      if (Is(data, "MTC")) MessageTo(data);
      else InSimComplain(TXT_3i_unkpackt);
      break;
    default: InSimComplainInt(TXT_3i_unklengt, length); break;
  }
}
