// The radio editor: builds the radio channels of app/radio_channels.h.
//
// The user adds, renames and deletes channels, adds tracks by choosing Ogg
// files from the music folder, deletes tracks and gives each track a weight
// from 0 to 3 on each channel. The editor changes Radio in place, saves it
// to "data\misc\radio.rad" on request, and "undo" reloads that file.
// Channel 0 is the setup channel: it cannot be renamed or deleted. Closing
// with unsaved changes asks first.
#pragma once
#include <cstdint>

#include "ui/screen.h"

constexpr int RADIO_EDITOR_ROWS = 24;  // tracks on one page

struct RadioEditor {
  Screen head;
  int32_t modified;          // 1 after a change that is not saved
  int32_t selectedChannel;
  int32_t selectedTrack;
  int32_t firstTrack;        // first visible track, a multiple of 24
};

// Creates the editor (display mode 1 pushed), makes it active and returns
// it; the opener makes it its child.
Screen* CreateRadioEditor(Screen* parent);

// Closes the editor, after the question "Exit without saving?" when there
// are unsaved changes.
void CloseRadioEditor(RadioEditor* editor);

