// The race setup screen on the sample track, driven frame by frame with its
// buttons clicked as the button list would click them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/button_list.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "base/game_clock.h"
#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/session_update.h"
#include "screens/race_setup.h"
#include "support/temp_folder.h"
#include "world/ai_names.h"
#include "world/world.h"

class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    GameState = GAME_IDLE;
    RacePhase = RP_NONE;
    LeaveGameRequest = 0;
    CurrentSession = nullptr;
    InMultiplayer = 0;
    ServerSide = 1;
    HostFlags = 0;
    ProgramMode = MODE_NORMAL;
    PlayerConnecting = 0;
    TrackChanging = WorldLoadingFlag = 0;
    HotLapMode = 0;
    AiNameIndex = 0;
    MaxRacePlayers = 12;
    CfgSkillLevel = 0;
    std::strcpy(PlayerChoice.playerName, "Tester");
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    PlayerChoice.setupIndex = 0;
    PlayerChoice.coloursIndex = 0;
    ShowMessage(nullptr, "");
    LoadAiNames("data\\misc\\drv.nam");
    LoadTrack();
  }
  void TearDown() override {
    if (screen) {
      // What the test left open over the lobby closes first, the deepest
      // screen first.
      for (int i = 0; i < 8 && screen->child; ++i) {
        Screen* open = screen->child;
        while (open->child) open = open->child;
        CloseScreen(open);
        Frame();
      }
      RaceSetupScreenPtr->noSaveOnClose = 1;
      CloseScreen(screen);
      Frame();
    }
    CurrentSession = nullptr;
    GameState = GAME_IDLE;
    delete CurrentWorld;
    CurrentWorld = nullptr;
    ActiveScreen = nullptr;
    ModalDialogOpen = 0;
  }
  static void LoadTrack() {
    World* world = new World;
    ASSERT_EQ(world->Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0), 1);
    for (int i = 0; i < 100000 && world->LoadStep() != 1 && !world->loadFailed; ++i) {
    }
    ASSERT_EQ(world->phase, 0);
    std::strcpy(LoadedTrackName, "HV1");
    std::strcpy(SelectedTrack, "HV1");
    TrackChoice = {1, 0, 0};
  }
  // The screen, after the frames in which the local player's join and car
  // come back through the frame bundles.
  void Open() {
    screen = CreateRaceSetupScreen(nullptr);
    ASSERT_NE(screen, nullptr);
    Frame();
    Frame();
  }
  // One frame of the screen: the game clock on by a 10 ms step, the list
  // emptied, the update run.
  void Frame() {
    GameClockMs += 10;
    ClearButtons();
    if (screen) screen = UpdateRaceSetup(screen);
  }
  // The last button of this frame whose text is the text (by address or by
  // content), or null.
  static const Button* Find(const char* text) {
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      if (t == text || (t && text && std::strcmp(t, text) == 0)) return &Buttons.buttons[i];
    }
    return nullptr;
  }
  static const Button* FindByCallback(ButtonCallback callback, intptr_t value) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].callback == callback && Buttons.buttons[i].value.raw == value) return &Buttons.buttons[i];
    return nullptr;
  }
  // The release of a press (1 left, 2 right) on the button: what the
  // button list calls.
  static void Click(const Button* b, int press = 1) {
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->owner, nullptr) << "inert button";
    ASSERT_NE(b->callback, nullptr);
    if (b->kind == BUTTON_PLAIN)
      b->callback(b->owner, press, b->value.raw);
    else
      b->callback(b->owner, b->a.Int(), b->value.raw);
  }
  static std::string Bundle() { return std::string(reinterpret_cast<char*>(OutBundle) + OUT_BUNDLE_EMPTY, OutBundle[0] - OUT_BUNDLE_EMPTY); }

  TempFolder folder;
  Screen* screen = nullptr;
};
