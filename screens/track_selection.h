// The track selection screen, opened from the race setup screen's "Track"
// button as its child.
//
// It shows the built-in tracks and, for the loaded track, its
// configurations (each forward and, where possible, reversed), its weather
// choices and the length of the selected configuration's path. Every choice
// goes to the host as a track change request (packet 10: u8 10,
// configuration, reversed, weather, track name[32]); offline or on a host
// it is read with the next frame and the race setup screen applies it.
#pragma once
#include <cstdint>

#include "ui/screen.h"

class Material;

// The built-in tracks have one picture each, "data\pic\track_<n>.jpg"
// (n from 1, in the order of the track table).
constexpr int TRACK_PICTURE_COUNT = 4;

struct TrackSelectScreen {
  Screen head;
  char label[64];             // the path length line
  char configTexts[64][48];   // "%s [%s]", two per configuration at most
  Material* pictures[TRACK_PICTURE_COUNT];  // of the built-in tracks, in table order
};

// The screen while it exists, else null.
extern TrackSelectScreen* TrackSelectScreenPtr;

// Allocates the screen with the default key handler, loads the track
// pictures and makes it active;
// the caller makes it its child. Null when it cannot be allocated.
Screen* CreateTrackSelectScreen(Screen* parent);

// The update callback: closes the screen when a race has started (and no
// child is open); builds the title, the weather, configuration and track
// buttons, the path length and the back button.
Screen* UpdateTrackSelect(Screen* screen);

// Click callbacks. PickTrack: the track of row index; nothing when it is
// the selected track, else a request for it with configuration 1, forward,
// weather 0 ("Changing track" on the world meanwhile). PickConfiguration:
// value = 2 x configuration + reversed, with the current weather.
// PickWeather: light scheme index with the current configuration.
void PickTrack(Screen* screen, int32_t ignored, intptr_t index);
void PickConfiguration(Screen* screen, int32_t ignored, intptr_t value);
void PickWeather(Screen* screen, int32_t ignored, intptr_t index);

// After the graphics are rebuilt (a device reset, or every material freed
// and made again): the track pictures of an open screen are fetched again.
void ReloadTrackThumbnails();
