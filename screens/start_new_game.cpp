/*
 * Runs the host's set-up screen as a small state machine, stepped by UpdateStartGame: edit the
 * rows, open the sockets, wait for the master server. The rows write straight into the Cfg
 * settings, so the upload estimate and the checks in Go read the values on show. Go only checks
 * and sets the state; the opening happens in a later update, and the host session is made last, in
 * CloseStartGame. The row builders and their callbacks also serve a running game, told apart by
 * IN_GAME_ROW in the button value, and then queue packets for the guests.
 */
#include "screens/start_new_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "net/frame_bundle.h"
#include "net/master_announce.h"
#include "net/master_host_link.h"
#include "net/master_link.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_start.h"
#include "platform/files.h"
#include "race/game_packets.h"
#include "race/game_setup_file.h"
#include "race/race.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"
#include "vehicle/car_models.h"

// During a game bits are only added, so a model that is switched off later stays marked here.
int32_t EverAllowedCars = 0;
const RowLayout HOST_SETTINGS_COLUMN = {-0.95f, -0.5f, -0.5f, -0.1f, -0.09f, -0.03f, 0.06f};

namespace {

constexpr int kGrey = 8, kLightRed = 9, kLightGreen = 10, kLightGrey = 18, kRed = 1, kBlue = 21;
constexpr float kFirstRowY = -0.65f;
constexpr float kArrowWidth = 0.06f;
constexpr int kMostConnections = 16;  // "Max Conns" and "Cars In Race" outside a game
constexpr int kSessionFrameBase = 50;
constexpr int kCarTogglesPerRow = 4;

const RowLayout& kLeftColumn = HOST_SETTINGS_COLUMN;
const RowLayout kRightColumn = {0.0f, 0.5f, 0.5f, 0.86f, 0.87f, 0.93f, 0.06f};

// These tables hold the addresses of the text variables, so a text assigned after static
// initialisation is still found.
const char* const* const kVisibilityTexts[] = {&TXT_3a_vis_locl, &TXT_3a_vis_inet, &TXT_3a_vid_hidn};
const char* const* const kModemTexts[] = {&TXT_3a_modem56k, &TXT_3a_cable512, &TXT_3a_cable1m2, &TXT_3a_modemcst};
// Has no entry for MODEM_CUSTOM, so CfgModemType must be 0 to 2 when it is used as the index.
const char* const* const kModemUploadTexts[] = {&TXT_3a_up56kbit, &TXT_3a_up128kbt, &TXT_3a_up256kbt};
const char* const* const kOffOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};
const char* const* const kNoYesTexts[] = {&TXT_3a_smlnobrk, &TXT_3a_smlysbrk};

// "MP Flags": guests may vote to kick or ban; guests may select tracks.
constexpr int32_t kFlagVoteKick = 1, kFlagGuestTracks = 2;

// Works because head is the first member of StartGameScreen and so shares its address; it must
// stay first.
StartGameScreen* Start(Screen* s) { return reinterpret_cast<StartGameScreen*>(s); }

float Pitch() { return CurrentRowLayout->rowHeight; }

void Label(const char* text, float y, int colour) {
  const RowLayout& l = *CurrentRowLayout;
  AddButton(nullptr, l.labelX0, y, l.valueX1, y + l.rowHeight, 0, text, 0, 0, BUTTON_LABEL, &Palette[colour], nullptr);
}

// The limits of a numbered row; during a game the connection and car counts
// stop at MaxRacePlayers.
struct RowLimits {
  // Points at the setting itself, so a step writes the new value in place.
  int32_t* value;
  int minimum, maximum;
};
// CfgMaxConns is one more than the guest count on show, so its minimum of 2 means one guest. A
// code without a case of its own gets the limits of the packet rate.
RowLimits LimitsOf(int code, bool inGame) {
  const int most = inGame ? MaxRacePlayers : kMostConnections;
  switch (code) {
    case NROW_MAX_GUESTS: return {&CfgMaxConns, 2, most};
    case NROW_CARS_IN_RACE: return {&CfgCarsInRace, 1, most};
    case NROW_CARS_PER_GUEST: return {&CfgCarsPerGuest, 0, 3};
    case NROW_CARS_PER_HOST: return {&CfgCarsPerHost, 0, 3};
    default: return {&CfgPacksPerSec, 3, 6};
  }
}

// A label, the value between a left and a right arrow, and its "?".
void AddNumberRow(Screen* owner, const char* label, float y, int code, int shown, const char* helpKey, bool inGame) {
  const RowLayout& l = *CurrentRowLayout;
  const float y1 = y + l.rowHeight;
  // Row code and form travel in one button value, which StepNetworkRow splits again: the packet
  // rate during a game is 4 + 0x100 = 0x104.
  const int value = code + (inGame ? static_cast<int>(IN_GAME_ROW) : 0);
  AddButton(nullptr, l.labelX0, y, l.labelX1, y1, 0, label, 0, 0, BUTTON_LABEL, &Palette[kLightGrey], nullptr);
  // Both arrows carry the same value and differ only in the step, -1 here and 1 on the right.
  AddButton(owner, l.valueX0, y, l.valueX0 + kArrowWidth, y1, value, SymbolText[0], -1, 0, BUTTON_CLICK,
            &Palette[kLightGrey], StepNetworkRow);
  AddButton(nullptr, l.valueX0 + kArrowWidth, y, l.valueX1 - kArrowWidth, y1, shown, "%d", 0, 0, BUTTON_INT_BOX,
            &Palette[kBlue], nullptr);
  AddButton(owner, l.valueX1 - kArrowWidth, y, l.valueX1, y1, value, SymbolText[1], 1, 0, BUTTON_CLICK,
            &Palette[kLightGrey], StepNetworkRow);
  AddRowHelpButton(owner, label, y, helpKey);
}

// The packet is the type, three zero bytes and the word at offset 4 in the machine's own byte
// order.
void SendRulePacket(uint8_t type, uint32_t word) {
  uint8_t packet[8] = {type, 0, 0, 0};
  std::memcpy(packet + 4, &word, 4);
  AddFramePacket(packet, sizeof packet);
}

// The estimate's lines under the network rows.
void AddEstimateLines(float* y, int32_t* uploadFits) {
  // *uploadFits is written before the early return below, so a custom bandwidth outside the range
  // also clears it and GO asks first.
  const UploadEstimate e = EstimateUpload();
  *uploadFits = e.status == UPLOAD_FITS;
  if (e.status == UPLOAD_TOO_LOW || e.status == UPLOAD_TOO_HIGH) {
    Label(e.status == UPLOAD_TOO_LOW ? TXT_3a_upatlst1 : TXT_3a_upmax2mb, *y, kRed);
    *y += Pitch();
    return;
  }
  // Static, so the pointers given to Label stay valid after the return; the next call overwrites
  // the same four buffers.
  static char lines[4][64];
  // The language texts serve as format strings, so each must hold a floating-point conversion,
  // even the one for the car count, which is cast to match. Modem type 0 passes 7168 / 1024 = 7.0
  // here.
  std::snprintf(lines[0], sizeof lines[0], TXT_3a_availupl, e.availableBytes / 1024.0f);
  std::snprintf(lines[1], sizeof lines[1], TXT_3a_uppercar, e.perCarBytes);
  std::snprintf(lines[2], sizeof lines[2], TXT_3a_ncarsupl, static_cast<float>(e.carsToUpload));
  std::snprintf(lines[3], sizeof lines[3], TXT_3a_requpl_k, e.requiredBytes / 1024.0f);
  for (const char* line : lines) {
    Label(line, *y, kLightGrey);
    *y += Pitch();
  }
  const bool fits = e.status == UPLOAD_FITS;
  Label(fits ? TXT_3a_capitlok : TXT_3a_upexceed, *y, fits ? kLightGreen : kLightRed);
  *y += Pitch();
}

// Each failed check shows its message and returns with the state unchanged, so the screen goes on
// editing.
void Go(StartGameScreen* start) {
  Screen* screen = &start->head;
  if (!CfgGameName[0]) {
    ShowMessage(screen, TXT_3a_gnmempty);
    return;
  }
  // Rebuilt from the bits of real models only. A stray higher bit would otherwise let a mask
  // without one usable car pass the test below.
  EverAllowedCars = 0;
  for (int model = 0; model < CAR_MODEL_COUNT; ++model)
    if (CfgMPRules & (1 << model)) EverAllowedCars |= 1 << model;
  if (!EverAllowedCars) {
    ShowMessage(screen, TXT_3a_onecarmd);
    return;
  }
  CfgMPRules = EverAllowedCars;
  // Somebody must be able to drive. With no cars per guest the host needs at least one, which a
  // dedicated host never has.
  if (CfgCarsPerGuest <= 0 && HostCarsAllowed() <= 0) {
    ShowMessage(screen, TXT_3a_hgplayer);
    return;
  }
  // Replaces the 12 set when the screen was created. Both settings are cut to the same limit, as
  // they may hold more than the rows would allow.
  MaxRacePlayers = kMostConnections;
  CfgMaxConns = std::min(CfgMaxConns, kMostConnections);
  CfgCarsInRace = std::min(CfgCarsInRace, kMostConnections);
  // UpdateStartGame acts on this state only once no child dialog is open.
  start->state = START_OPENING;
}

// GO with a warning asks before any check is made, so all the checks of Go run here, after the
// answer.
void GoAnswered(Screen* parent, int, int) { Go(Start(parent)); }

// Multiplayer mode for the opened game; the host session follows when the
// screen closes.
void EnterGame(StartGameScreen* start) {
  DeleteFileA(GAME_SETUP_PATH);  // the lobby starts from the host's settings, not the last offline race
  SetMultiplayerMode(1);
  // Read by CloseStartGame, where it decides between making the host session and undoing the
  // dedicated mode.
  start->enteredMultiplayer = 1;
  CloseScreen(&start->head);
}

// The screen that shows a failure: this one where there is a window.
Screen* FailureOwner(StartGameScreen* start) {
  return ProgramMode == MODE_NORMAL || ProgramMode == MODE_DEDICATED ? &start->head : nullptr;
}

// Opens the game: the server sockets, then, for a game the master server
// lists, the announcement; a local game enters multiplayer mode at once.
void OpenGame(StartGameScreen* start) {
  Screen* screen = &start->head;
  // A child screen left by NetInit counts as a failure too, even if the call returned true; the
  // editing state is there again when it closes.
  if (!NetInit(1, screen) || screen->child) {
    start->state = START_EDITING;
    return;
  }
  // Done only after the sockets are open, so a failure above leaves the program mode alone. The
  // flag remembers who made the switch, so that closing without a game can take it back.
  if (ProgramMode == MODE_NORMAL && CfgDedicatedHost) {
    ProgramMode = MODE_DEDICATED;
    start->madeDedicated = 1;
  }
  if (CfgConnToMaster == 0) {
    EnterGame(start);
    return;
  }
  MasterClosedByHand = 0;
  if (StartAnnounce()) {
    start->state = START_ANNOUNCING;
    return;
  }
  // The sockets are open by now, so going back to editing has to close them; the next GO calls
  // NetInit again.
  start->state = START_EDITING;
  CloseNetwork();
  ShowMessage(screen, TXT_3a_errmthrd);
}

// The master server's answer: accepted, the game is entered; a failure or
// refusal is shown and the network closed.
void WaitForAnnouncement(StartGameScreen* start) {
  // Polled at each update. A connection error comes first, then a status, and acceptance counts
  // only when neither is set. With nothing set, the state stays START_ANNOUNCING and the next
  // update looks again.
  if (MasterError.load() != ME_NONE) {
    ReportMasterConnectError(FailureOwner(start));
  } else if (AnnounceStatus.load() != AS_NONE) {
    ReportAnnounceStatus(FailureOwner(start));
  } else {
    if (AnnounceAccepted.load()) EnterGame(start);
    return;
  }
  // Reached only after a report; the accepted and the still waiting cases have returned above with
  // the network open.
  start->state = START_EDITING;
  CloseNetwork();
}

// Frees the screen and returns null, so the caller must go on with the returned pointer and drop
// the old one.
Screen* CloseStartGame(StartGameScreen* start) {
  if (start->enteredMultiplayer) {
    // Until now the open rules from CreateStartGameScreen were in force (0xFFFF, no flags). The
    // host's own must replace them before the session is made.
    SetGameRules(CfgMPRules, CfgMPFlags);
    NewHostSession(IsSelectedCarAllowed() ? 1 : 0, ProgramMode == MODE_NORMAL ? 1 : 0);
    FrameBase = kSessionFrameBase;
  } else if (start->madeDedicated && ProgramMode == MODE_DEDICATED) {
    // Closed without a game after OpenGame had switched the mode, for instance after a refused
    // announcement.
    ProgramMode = MODE_NORMAL;
  }
  // Undoes the store in CreateStartGameScreen, whether or not a game was entered.
  SkipHostPlayers.store(0);
  delete start;
  return nullptr;
}

// Builds all rows anew from the settings at each call. CurrentRowLayout has to be set before a
// column's rows, since Pitch and the row builders read it.
void DrawEditing(StartGameScreen* start) {
  Screen* screen = &start->head;
  BeginRows(TXT_3a_tit_strt, 0, 0.95f);
  CurrentRowLayout = &kLeftColumn;
  float y = kFirstRowY;
  AddCycleRow(screen, TXT_3a_visibilc, y, &CfgConnToMaster, 3, kVisibilityTexts, nullptr, "use_master");
  y += Pitch();
  AddGameNameRows(screen, &y);
  AddTextRow(screen, TXT_3a_gameipad, y, CfgGameIP, 16, "game_ip");
  y += Pitch();
  AddTextRow(screen, TXT_3a_gameport, y, CfgGamePort, 6, "game_port");
  y += Pitch();
  AddToggleRow(screen, TXT_3a_dedhostr, y, &CfgDedicatedHost, kNoYesTexts, 1, nullptr, "ded_host");
  y += Pitch();
  AddRuleToggles(screen, &y, 0);

  CurrentRowLayout = &kRightColumn;
  y = kFirstRowY;
  AddNetworkOptionRows(screen, &y, &start->uploadFits, 0);
  AddBackButton(screen, START_BACK, StartGameAction);
  // uploadFits was refreshed by the network rows just above, so the choice of GO matches the
  // estimate on show.
  AddGoButton(screen, start->uploadFits ? START_GO : START_GO_WARNED, StartGameAction);
}

// The order matters: a closed screen is freed before anything touches it, and while a child is
// open this screen's own state stands still. Hence a message shown by a failed GO is dismissed
// before the rows return.
Screen* UpdateStartGame(Screen* screen) {
  StartGameScreen* start = Start(screen);
  if (!screen->alive) return CloseStartGame(start);
  UpdateChildScreen(screen);
  if (screen->child) return screen;
  if (start->state == START_OPENING) {
    // NoRender skips only the drawing; opening and announcing still advance without graphics.
    if (!NoRender) BeginRows(TXT_3a_opnsrvsk, 0, 0.95f);
    OpenGame(start);
    return screen;
  }
  if (start->state == START_ANNOUNCING) {
    if (!NoRender) BeginRows(TXT_3a_connmast, 0, 0.95f);
    WaitForAnnouncement(start);
    return screen;
  }
  if (!NoRender) DrawEditing(start);
  return screen;
}

}  // namespace

int HostCarsAllowed() {
  // The setting counts even in MODE_NORMAL, because OpenGame changes the mode only after GO.
  if (ProgramMode != MODE_NORMAL || CfgDedicatedHost) return 0;
  return CfgCarsPerHost;
}

UploadEstimate EstimateUpload() {
  // Zeroed, so the status starts as UPLOAD_TOO_LOW and the figures stay 0 on both early returns.
  UploadEstimate e{};
  if (CfgModemType >= 0 && CfgModemType < MODEM_CUSTOM) {
    e.availableBytes = static_cast<float>(MODEM_UPLOAD_BYTES[CfgModemType]);
  } else {
    // A modem type outside the table is treated as custom too.
    const int kbits = ParseInt(CfgUploadBandwidth);
    if (kbits < CUSTOM_UPLOAD_MIN_KBITS) return e;  // UPLOAD_TOO_LOW
    if (kbits > CUSTOM_UPLOAD_MAX_KBITS) {
      e.status = UPLOAD_TOO_HIGH;
      return e;
    }
    // One kbit is 1024 / 8 = 128 bytes, so the lowest accepted 16 kbits give 2048 bytes per
    // second.
    e.availableBytes = static_cast<float>(kbits) * 128.0f;
  }
  // The cost of one car sent to one guest: 4 packets a second make 4 * 94 = 376 bytes.
  e.perCarBytes = static_cast<float>(CfgPacksPerSec * BYTES_PER_CAR_PACKET);
  // Each host car goes to every guest, each guest car to every other guest.
  const int hostCars = HostCarsAllowed();
  // Example: 8 connections, 8 cars in the race, one car per guest and one for the host. That makes
  // 7 guests, 1 host car and 8 cars racing, so 1 * 7 + 7 * 6 = 49 cars to upload. At 376 bytes
  // each this needs 18424 bytes per second, too much for modem type 1 (16384) but within type 2
  // (32768).
  const int guests = CfgMaxConns - 1;
  // Host cars take their places first; guest cars fill what is left of CfgCarsInRace.
  const int hostInRace = std::min(CfgCarsInRace, hostCars);
  const int inRace = std::min(hostCars + guests * CfgCarsPerGuest, CfgCarsInRace);
  // The floor of 0 matters when CfgMaxConns is below 1 and the guest count turns negative.
  e.carsToUpload = std::max(0, hostInRace * guests + (inRace - hostInRace) * (guests - 1));
  e.requiredBytes = static_cast<float>(e.carsToUpload) * e.perCarBytes;
  e.status = e.requiredBytes > e.availableBytes ? UPLOAD_EXCEEDED : UPLOAD_FITS;
  return e;
}

Screen* CreateStartGameScreen(Screen* parent) {
  StartGameScreen* start = new (std::nothrow) StartGameScreen{};
  // Nothing global has been changed yet, so a failed allocation leaves the program as it was.
  if (!start) return nullptr;
  InitScreen(&start->head, parent, UpdateStartGame, HandleCloseKeys);
  MaxRacePlayers = 12;
  SetGameRules(0xFFFF, 0);
  SkipHostPlayers.store(1);  // an announcement from here lists no players yet
  // The modem row offers the three table entries and "custom".
  if (CfgModemType < 0 || CfgModemType > MODEM_CUSTOM) CfgModemType = MODEM_CUSTOM;
  SetActiveScreen(&start->head);
  // The start word is cleared before GO, so opening the screen again later does not start a game
  // by itself. START_GO skips the upload question, which would otherwise wait for an answer, but
  // the checks in Go still apply.
  if (CommandLineState == CL_HOST) {
    CommandLineState = CL_NONE;
    StartGameAction(&start->head, 0, START_GO);
  }
  return &start->head;
}

void StartGameAction(Screen* screen, int32_t, intptr_t id) {
  StartGameScreen* start = Start(screen);
  switch (id) {
    case START_BACK:
      CloseScreen(screen);
      return;
    case START_GO:
      Go(start);
      return;
    case START_GO_WARNED:
      AskYesNo(screen, GoAnswered, TXT_3a_maxbwexc, TXT_3a_suretogo, 0, 0);
      return;
    default:
      return;
  }
}

void AddGameNameRows(Screen* owner, float* y) {
  AddTextRow(owner, TXT_3a_gamename, *y, CfgGameName, 32, "game_nm");
  *y += Pitch();
  AddPasswordRow(owner, TXT_3a_gamepass, *y, CfgGamePass, 14, "game_pw");
  *y += Pitch();
  AddPasswordRow(owner, TXT_3a_admnpass, *y, CfgGameAdmin, 14, "admin_pass");
  *y += Pitch();
}

void AddNetworkOptionRows(Screen* owner, float* y, int32_t* uploadFits, int inGame) {
  // These rows can be built without CreateStartGameScreen, and the lookup in kModemUploadTexts
  // below needs a type in range.
  if (CfgModemType < 0 || CfgModemType > MODEM_CUSTOM) CfgModemType = MODEM_CUSTOM;
  AddCycleRow(owner, TXT_3a_inetconn, *y, &CfgModemType, 4, kModemTexts, nullptr, "modem_type");
  *y += Pitch();
  // Either way one row is added, so the rows below keep their places when the type changes.
  if (CfgModemType == MODEM_CUSTOM) AddTextRow(owner, TXT_3a_maxuplod, *y, CfgUploadBandwidth, 8, "upload_bw");
  else Label(*kModemUploadTexts[CfgModemType], *y, kLightGrey);
  *y += Pitch();
  const bool g = inGame != 0;
  AddNumberRow(owner, TXT_3a_maxguest, *y, NROW_MAX_GUESTS, CfgMaxConns - 1, "max_guests", g);
  *y += Pitch();
  AddNumberRow(owner, TXT_3a_maxcarsr, *y, NROW_CARS_IN_RACE, CfgCarsInRace, "max_cars", g);
  *y += Pitch();
  AddNumberRow(owner, TXT_3a_gstcarpc, *y, NROW_CARS_PER_GUEST, CfgCarsPerGuest, "guest_cars", g);
  *y += Pitch();
  if (ProgramMode != MODE_NORMAL || CfgDedicatedHost) Label(TXT_3a_dednohst, *y, kLightGrey);
  else AddNumberRow(owner, TXT_3a_hstcarpc, *y, NROW_CARS_PER_HOST, CfgCarsPerHost, "host_cars", g);
  *y += Pitch();
  AddNumberRow(owner, TXT_3a_smoothpp, *y, NROW_PACKS_PER_SEC, CfgPacksPerSec, "max_packs", g);
  *y += Pitch();
  AddEstimateLines(y, uploadFits);
}

void AddRuleToggles(Screen* owner, float* y, int inGame) {
  const RowLayout& l = *CurrentRowLayout;
  const int form = inGame ? static_cast<int>(IN_GAME_ROW) : 0;
  static const struct {
    const char* const* label;
    int32_t bit;
  } flags[] = {{&TXT_3a_votekick, kFlagVoteKick}, {&TXT_3a_gstseltr, kFlagGuestTracks}};
  for (const auto& f : flags) {
    const float y1 = *y + l.rowHeight;
    AddButton(nullptr, l.labelX0, *y, l.labelX1, y1, 0, *f.label, 0, 0, BUTTON_LABEL, &Palette[kLightGrey], nullptr);
    // The value is form plus flag bit: guest track choice during a game is 0x100 + 2 = 0x102.
    AddButton(owner, l.valueX0, *y, l.valueX1, y1, form + f.bit, *kOffOnTexts[(CfgMPFlags & f.bit) ? 1 : 0], 0, 0,
              BUTTON_CLICK, &Palette[kLightGrey], ToggleRuleFlag);
    *y += Pitch();
  }
  // The car models, four to a row across the label and value columns.
  const float width = (l.valueX1 - l.labelX0) / kCarTogglesPerRow;
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    // Model 5, for example, lands in column 1 of the second row.
    const int column = model % kCarTogglesPerRow;
    const float x0 = l.labelX0 + width * static_cast<float>(column);
    const bool allowed = (CfgMPRules & (1 << model)) != 0;
    AddButton(owner, x0, *y, x0 + width, *y + l.rowHeight, form + model, CarModelNames[model], 0, 0, BUTTON_CLICK,
              &Palette[allowed ? kLightGreen : kGrey], ToggleCarModel);
    // Moves down after a full row and after the last model, so *y ends below a partly filled last
    // row, and a full last row is not counted twice.
    if (column == kCarTogglesPerRow - 1 || model == CAR_MODEL_COUNT - 1) *y += Pitch();
  }
}

void StepNetworkRow(Screen*, int32_t step, intptr_t code) {
  const bool inGame = (code & IN_GAME_ROW) != 0;
  const int row = static_cast<int>(code & 0xFF);
  // std::clamp needs minimum <= maximum, so MaxRacePlayers must be at least 2 here. A value beyond
  // the limits is pulled in by either arrow: with a maximum of 12, stepping from 16 gives 12 both
  // ways.
  const RowLimits limits = LimitsOf(row, inGame);
  *limits.value = std::clamp(*limits.value + (step < 0 ? -1 : 1), limits.minimum, limits.maximum);
  if (!inGame) return;
  if (row == NROW_MAX_GUESTS && StatusFileWriter) StatusFileWriter();
  if (row == NROW_PACKS_PER_SEC && InMultiplayer) {
    const uint8_t packet[4] = {PKT_PPS, static_cast<uint8_t>(std::clamp(CfgPacksPerSec, 1, 6)), 0, 0};
    AddFramePacket(packet, sizeof packet);
  }
}

void ToggleCarModel(Screen*, int32_t, intptr_t codeAndModel) {
  const int model = static_cast<int>(codeAndModel & 0xFF);
  // The low byte can hold up to 255, and a model beyond the table must not reach the shift.
  if (model >= CAR_MODEL_COUNT) return;
  CfgMPRules ^= 1 << model;
  // While editing, the mask may become empty, as Go refuses it. During a game, switching off the
  // last model turns model 0 on instead.
  if (!(codeAndModel & IN_GAME_ROW)) return;
  // A game keeps at least one car model allowed.
  if (!(CfgMPRules & ((1 << CAR_MODEL_COUNT) - 1))) CfgMPRules |= 1;
  EverAllowedCars |= CfgMPRules;
  SendRulePacket(PKT_ALLOWED_CARS, static_cast<uint32_t>(CfgMPRules));
}

void ToggleRuleFlag(Screen*, int32_t, intptr_t codeAndBit) {
  // The mask strips IN_GAME_ROW, so the form marker never gets into the flags.
  CfgMPFlags ^= static_cast<int32_t>(codeAndBit & 0xFF);
  if (codeAndBit & IN_GAME_ROW) SendRulePacket(PKT_HOST_FLAGS, static_cast<uint32_t>(CfgMPFlags));
}
