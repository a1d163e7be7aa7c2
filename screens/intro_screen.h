// The intro screen, the first root screen of the frame loop. It loads the
// track last raced, shows the title over it with a fade-in while the
// "entry" music plays, then plays a single-player replay of that track for
// a while (the newest saved one that best matches it, or the built-in one
// when none is saved), and hands over to the first-start sequence while
// "Run Welcome" is on, otherwise to the main menu.
//
// States: 0 start, 1 searching the replays (one a frame), 2 loading the
// track, 3 title fade-in (up to 14 s), 4 title fade-out (3 s), 5 replay
// playing (up to 37 s), 6 closing. Esc or Space shortens 3 and 4 and skips
// 5; a start word on the command line, InSim asked for there or the
// "Editor Options" value-4 bit skips the search and the replay as well.
#pragma once
#include <cstdint>

#include "base/colour.h"
#include "base/cubic_segment.h"
#include "base/file_list.h"
#include "ui/screen.h"

constexpr int32_t INTRO_START = 0;
constexpr int32_t INTRO_SEARCHING = 1;
constexpr int32_t INTRO_LOADING = 2;
constexpr int32_t INTRO_FADE_IN = 3;
constexpr int32_t INTRO_FADE_OUT = 4;
constexpr int32_t INTRO_REPLAY = 5;
constexpr int32_t INTRO_CLOSING = 6;

constexpr int32_t INTRO_FADE_IN_MS = 14000;
constexpr int32_t INTRO_FADE_OUT_MS = 3000;
constexpr int32_t INTRO_REPLAY_MS = 37000;
constexpr int INTRO_REPLAY_NAME_SIZE = 32;

// The replay written out and played when no replay is saved.
constexpr const char* INTRO_BUILT_IN_REPLAY = "temp";

struct IntroScreen {
  Screen head;
  int32_t stateTime;       // game ms spent in the present state
  int32_t state;           // INTRO_*
  int32_t skip;            // Esc or Space, or the intro is not wanted
  FileList replayFiles;    // "data\spr\*.spr", newest first
  int32_t scanIndex;       // the next entry of replayFiles to examine
  int32_t bestScore;       // 0..3, the best match found so far
  char replayName[INTRO_REPLAY_NAME_SIZE];  // the chosen replay, empty for none
  IntCubic fade;           // smoothstep from 0 to 1 (16.16)
  Colour savedBackground;  // "Background" as it was before the intro
};

// Creates the intro screen as the active screen and returns it; null when
// it cannot be allocated.
Screen* CreateIntroScreen(Screen* parent);

// How well a saved replay's track choice matches the last raced track: 1
// another track (names compared without regard to case), 2 the same track,
// 3 the same track and light scheme.
int ScoreIntroReplay(const char* trackName, int weather, const char* lastTrack, int lastWeather);

// The grey level (0..255) of the title for the state and its time, as the
// fade curve gives it.
int IntroTitleGrey(const IntroScreen* intro);
