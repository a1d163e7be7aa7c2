/*
 * Runs the root menu from a per-frame callback with a small replay state machine inside it.
 * UpdateMainMenu runs the child screen, then the host restart, the queued replay, the drawing, the
 * radio and the replay session; the order matters because an earlier step can open a child or
 * session that must keep the rows from being drawn. Picked or typed replays are only stored as a
 * name and kind, and later updates open, load and start them. CurrentMainMenu, CurrentWorld,
 * CurrentSession and LeaveGameRequest hold the state shared with other code. Closing frees the
 * menu, so nothing may touch it afterwards.
 */
#include "screens/main_menu.h"

#include <cstring>
#include <new>

#include "ui/button_list.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "ui/file_picker.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "sound/radio_channels.h"
#include "race/player_choice.h"
#include "base/string_helpers.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "net/host_settings.h"
#include "net/insim.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/mpr_replay_open.h"
#include "race/spr_replay.h"
#include "race/session_keys.h"
#include "race/session_update.h"
#include "screens/credits_screen.h"
#include "screens/menu_pictures.h"
#include "screens/multiplayer_menu.h"
#include "screens/options_menu.h"
#include "screens/race_setup.h"
#include "screens/title_overlay.h"
#include "world/world.h"

MainMenu* CurrentMainMenu = nullptr;

namespace {

constexpr float kFirstRowY = -0.04f;
constexpr int kReplayNameMax = 32;
constexpr uint32_t kRestartNoticeMs = 3000;

bool WithoutGraphics() { return ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE; }

// The row pitch of the first layout: the rows and the picture beside them
// share the height of six rows and a gap.
float RowPitch(float h) { return h + ((6.0f * h + 0.1f) - 7.0f * h) / 6.0f; }

void AnswerExit(Screen* parent, int, int) { MainMenuAction(parent, 0, MENU_EXIT); }

void OpenReplayPicker(MainMenu* menu, const char* pattern, const char* title, FilePickedCallback callback) {
  OpenChildScreen(&menu->head, CreateFilePicker(&menu->head, callback, pattern, title, kReplayNameMax, nullptr));
}

void QueueReplay(MainMenu* menu, const char* name, int kind) {
  menu->replayKind = kind;
  // State 1 only marks the request; HandleQueuedReplay opens the file from the menu's update, not
  // from inside the picker's callback.
  menu->replayState = 1;
  CopyBounded(menu->replayName, name, sizeof menu->replayName);
}

// The picture beside the rows, cropped to keep its proportions.
void DrawMenuPicture(const MainMenu* menu) {
  const float h = RowLayouts[0].rowHeight;
  const float a = (6.0f * h + 0.1f) * 0.5f, b = a * 1.2135f;
  // The size a cancels out, leaving height / width / 1.2135 as the visible share of the picture's
  // height. At 1600 by 1200 that is 0.75 / 1.2135 = 0.618, so v runs from about 0.197 to 0.803. A
  // width of 0 shows the full height instead of dividing by it.
  float r = ScreenWidth > 0 ? (ScreenHeight * a) / (ScreenWidth * b) : 1.0f;
  if (r > 1.0f) r = 1.0f;
  if (IsWideScreen()) r *= 3.0f;
  if (r > 1.0f) r = 1.0f;
  const float x0 = 0.85f - 2.0f * b, x1 = 0.85f, y0 = kFirstRowY, y1 = kFirstRowY + 2.0f * a;
  const float v0 = 0.5f - 0.49f * r, v1 = 0.5f + 0.49f * r;
  DrawQuad2D(menu->picture, x0, y0, x1, y1, 0.01f, v0, 0.99f, v1, 0xFFFFFFFFu);
}

void DrawMenu(MainMenu* menu) {
  // The layout pointer is shared and other screens redirect it, so it is set again on each draw.
  CurrentRowLayout = &RowLayouts[0];
  Screen* screen = &menu->head;
  if (menu->replayState == 2) {
    DrawTitleOverlay(0xFFFFFFFFu, TITLE_BAND_ONLY);
    CopyBounded(menu->progressText, CurrentWorld ? CurrentWorld->progressText : "", sizeof menu->progressText);
    AddButton(nullptr, -0.65f, 0.85f, 0.95f, 0.95f, 0, menu->progressText, 0, 0, BUTTON_LABEL, &Palette[18],
              nullptr);
    AddBackButton(nullptr, MENU_EXIT_QUESTION, nullptr, TXT_3a_exit_btn);  // drawn, but nobody's to click
  } else {
    DrawTitleOverlay(0xFFFFFFFFu, TITLE_MAIN_MENU);
    // The table holds the addresses of the text pointers and is read through them on each draw, so
    // a pointer changed later shows its new text without rebuilding the table.
    static const struct {
      const char* const* text;
      int id;
    } rows[] = {{&TXT_3a_spselect, MENU_SINGLE_PLAYER}, {&TXT_3a_mpselect, MENU_MULTIPLAYER},
                {&TXT_3a_hlselect, MENU_HOT_LAPPING},  {&TXT_3a_opselect, MENU_OPTIONS},
                {&TXT_3a_sprepsel, MENU_SP_REPLAYS},   {&TXT_3a_mprepsel, MENU_MP_REPLAYS}};
    // A row height of 0.07 gives 0.07 + (0.52 - 0.49) / 6 = 0.075. Six pitches and one row then
    // make 0.52, exactly the picture's height.
    const float pitch = RowPitch(RowLayouts[0].rowHeight);
    float y = kFirstRowY;
    for (const auto& row : rows) {
      AddRowButton(screen, *row.text, y, row.id, MainMenuAction);
      y += pitch;
    }
    AddBackButton(screen, MENU_EXIT_QUESTION, MainMenuAction, TXT_3a_exit_btn);
  }
  if (menu->picture) DrawMenuPicture(menu);
}

// The host re-initialisation: a notice, three seconds of game clock, then
// the host's start-game screen again. True while this frame's update ends
// here.
bool HandleHostRestart(MainMenu* menu) {
  if (LeaveGameRequest == 2) {
    AddMessage(TXT_3a_hostrest, &Palette[14], MESSAGE_LOCAL);
    menu->restartAt = static_cast<uint32_t>(GameClockMs) + kRestartNoticeMs;
    LeaveGameRequest = 3;
    return true;
  }
  if (LeaveGameRequest == 3) {
    // The signed difference keeps the wait correct when the millisecond clock wraps. Started at
    // 4294966000, restartAt becomes 1704; at 4294967000 the difference reads as -2000, so the wait
    // goes on until the clock reaches 1704.
    if (static_cast<int32_t>(static_cast<uint32_t>(GameClockMs) - menu->restartAt) < 0) return true;
    LeaveGameRequest = 0;
    CommandLineState = CL_HOST;  // the multiplayer menu opens the start-game screen with it
    OpenChildScreen(&menu->head, CreateMultiplayerMenu(&menu->head));
  }
  return false;
}

void HandleQueuedReplay(MainMenu* menu) {
  if (menu->replayState == 1) {
    int opened = menu->replayKind == 1 ? OpenMpr(&menu->head, menu->replayName)
                                       : OpenSpr(&menu->head, menu->replayName, 1);
    // A failed open, or a child on the menu by now, drops the request and leaves the queue idle.
    // Otherwise a world still in a loading phase moves on to state 2, and a world that is ready
    // starts at once.
    if (!opened || menu->head.child) menu->replayState = 0;
    else if (CurrentWorld && CurrentWorld->phase != 0) menu->replayState = 2;
    else StartMenuReplay(menu);
  } else if (menu->replayState == 2) {
    if (CurrentWorld) CurrentWorld->LoadStep();
    // A missing world counts as finished loading here, so state 2 can't wait forever for it.
    if (!CurrentWorld || CurrentWorld->phase == 0) StartMenuReplay(menu);
  }
}

// Clears CurrentMainMenu first, so IsMainMenuOnTop and ReloadMainMenuPicture no longer reach the
// dying menu. The parent is read before the delete because the credits screen still needs it.
Screen* CloseMainMenu(MainMenu* menu) {
  CurrentMainMenu = nullptr;
  delete CurrentWorld;
  CurrentWorld = nullptr;
  DeleteMaterial(&menu->picture);
  Screen* parent = menu->head.parent;
  delete menu;
  if (WithoutGraphics()) return nullptr;
  return CreateCreditsScreen(parent);
}

}  // namespace

Screen* CreateMainMenu(Screen* parent) {
  MainMenu* menu = new (std::nothrow) MainMenu{};
  if (!menu) return nullptr;
  CurrentMainMenu = menu;
  InitScreen(&menu->head, parent, UpdateMainMenu, MainMenuInput);
  CfgRunWelcome = 0;
  if (!PlayerChoice.playerName[0]) CopyBounded(PlayerChoice.playerName, "Unnamed", sizeof PlayerChoice.playerName);
  if (!CfgCountry[0]) CopyBounded(CfgCountry, "Unknown", sizeof CfgCountry);
  AllowedCars = 0xFFFF;
  HostFlags = 0;
  SetActiveScreen(&menu->head);
  // A start word ("host" or "join") goes on through the multiplayer menu.
  if (CommandLineState == CL_HOST || CommandLineState == CL_JOIN)
    OpenChildScreen(&menu->head, CreateMultiplayerMenu(&menu->head));
  // Picked even when the multiplayer menu already covers this one, so the picture is there once
  // that child closes.
  PickMenuPicture(menu);
  return &menu->head;
}

Screen* UpdateMainMenu(Screen* screen) {
  // The cast relies on head being the first member of MainMenu; moving it would break every
  // callback that receives a Screen.
  MainMenu* menu = reinterpret_cast<MainMenu*>(screen);
  if (!screen->alive) return CloseMainMenu(menu);
  if (InSimOpen) InSimPoll();
  UpdateChildScreen(screen);
  // Tested again because the child's update can run a callback that closes this menu, such as the
  // answer to the exit question. CloseMainMenu frees the menu, so its result must be returned at
  // once.
  if (!screen->alive) return CloseMainMenu(menu);
  if (!screen->child) {
    // While the restart notice is waiting, this return holds back the queued replay, the drawing,
    // the radio and the replay session alike.
    if (HandleHostRestart(menu)) return screen;
    if (WithoutGraphics()) {
      if (LeaveGameRequest == 1) CloseScreen(screen);
      return screen;
    }
  }
  HandleQueuedReplay(menu);
  // The child is looked at afresh, since handling the queued replay may just have opened one or
  // started a session.
  if (!screen->child && !CurrentSession && !NoRender) DrawMenu(menu);
  PickRadioTrack();
  if (menu->replayRunning) {
    if (CurrentWorld && CurrentWorld->phase != 0) CurrentWorld->LoadStep();
    if (CurrentSession) UpdateGameSession(CurrentSession);
    // UpdateGameSession clears CurrentSession when the replay ends, so the cleanup happens in that
    // same frame and the menu is drawn again from the next one.
    if (!CurrentSession) {
      if (CurrentWorld) CurrentWorld->ClearLayoutObjects();
      menu->replayRunning = 0;
    }
  }
  return screen;
}

void MainMenuInput(Screen* screen, int32_t type, void* data) {
  if (CurrentSession) {  // the replay behind the menu takes the keys and the mouse
    HandleSessionKey(CurrentSession, type, data);
    return;
  }
  if (type == INPUT_KEY) {
    int32_t key = *static_cast<int32_t*>(data);
    // Folds lower case to upper, so 'q' (113) becomes 'Q' (81) and one comparison covers both.
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == 27 || key == 'Q' || key == 'X') MainMenuAction(screen, 0, MENU_EXIT_QUESTION);
    else if (key == '/' || key == 'T') HandleDefaultKeys(screen, type, data);
    return;
  }
  HandleDefaultKeys(screen, type, data);
}

void MainMenuAction(Screen* screen, int32_t, intptr_t id) {
  MainMenu* menu = reinterpret_cast<MainMenu*>(screen);
  MaxRacePlayers = 12;
  switch (id) {
    case MENU_EXIT_QUESTION:
      OpenChildScreen(screen, AskYesNo(screen, AnswerExit, TXT_3a_exitprog, nullptr, 0, 0));
      return;
    case MENU_SINGLE_PLAYER:
      OpenChildScreen(screen, CreateRaceSetupScreen(screen));
      return;
    case MENU_HOT_LAPPING:
      // Hot lapping and single player open the same screen; HotLapMode, set before the screen is
      // created, is what this entry adds.
      HotLapMode = 1;
      OpenChildScreen(screen, CreateRaceSetupScreen(screen));
      return;
    case MENU_SP_REPLAYS:
      OpenReplayPicker(menu, "data\\spr\\*.spr", TXT_3a_tit_sprs, OnSprReplayPicked);
      return;
    case MENU_MP_REPLAYS:
      OpenReplayPicker(menu, "data\\mpr\\*.mpr", TXT_3a_tit_mprs, OnMprReplayPicked);
      return;
    case MENU_OPTIONS:
      OpenChildScreen(screen, CreateOptionsMenu(screen, 0));
      return;
    case MENU_EXIT:
      CloseScreen(screen);
      return;
    case MENU_MULTIPLAYER:
      OpenChildScreen(screen, CreateMultiplayerMenu(screen));
      return;
    default:
      return;
  }
}

void OnSprReplayPicked(Screen* screen, const char* name, int) {
  QueueReplay(reinterpret_cast<MainMenu*>(screen), name, 0);
}

void OnMprReplayPicked(Screen* screen, const char* name, int) {
  QueueReplay(reinterpret_cast<MainMenu*>(screen), name, 1);
}

bool IsMainMenuOnTop() { return CurrentMainMenu && !CurrentMainMenu->head.child && !CurrentSession; }

int QueueMenuReplay(const char* name, int kind) {
  // sizeof doesn't evaluate its operand, so this line is valid even while CurrentMainMenu is null.
  // A name of 127 characters still fits with its terminator.
  if (!name || std::strlen(name) >= sizeof CurrentMainMenu->replayName) return 0;
  if (!IsMainMenuOnTop() || CurrentMainMenu->replayState != 0) return 0;
  QueueReplay(CurrentMainMenu, name, kind);
  return 1;
}

void OpenRaceSetupFromMenu() {
  // A queued replay blocks this too: the child opened here would make HandleQueuedReplay or
  // StartMenuReplay drop it.
  if (!IsMainMenuOnTop() || CurrentMainMenu->replayState != 0) return;
  OpenChildScreen(&CurrentMainMenu->head, CreateRaceSetupScreen(&CurrentMainMenu->head));
}

void ReloadMainMenuPicture() {
  if (!CurrentMainMenu) return;
  // Called once the graphics are rebuilt: after a full release the old
  // material went with every other one, after a device reset it is still
  // the library's. It is forgotten, never deleted here.
  CurrentMainMenu->picture = nullptr;
  PickMenuPicture(CurrentMainMenu);
}

void PickMenuPicture(MainMenu* menu) {
  // Returning before the index is drawn leaves the shared RandomSeed unchanged without graphics.
  // With them, a seed of 1000 becomes 5001, and 5001 >> 8 = 19 gives index 19 mod 14 = 5.
  if (WithoutGraphics()) {
    menu->picture = nullptr;
    return;
  }
  menu->picture = LoadMenuPicture(NextMenuPictureIndex());
}

void StartMenuReplay(MainMenu* menu) {
  Screen* screen = &menu->head;
  int read = menu->replayKind == 1 ? ReadMprStart(screen) : ReadSprStart(screen);
  // Cleared before the checks below, so a replay that fails to read still leaves the menu able to
  // queue another.
  menu->replayState = 0;
  if (!read || screen->child) return;
  if (menu->replayKind == 1) {
    GameState = GAME_RACE;
    StartGameSession(screen, SM_REPLAY, MprStartValue());
  } else {
    // Ten qualifying minutes give RP_QUALIFY and zero gives RP_RACE; UpdateGameSession puts the
    // phase back to RP_NONE when the session ends.
    RacePhase = QualifyMinutes != 0 ? RP_QUALIFY : RP_RACE;
    GameState = GAME_REPLAY;
    StartGameSession(screen, SM_REPLAY, 0);
  }
  // Set even if no session could be made: the end of UpdateMainMenu then finds CurrentSession null
  // and clears it again.
  menu->replayRunning = 1;
}
