/*
 * Runs the screen on which radio channels, tracks and weights are edited. CreateRadioEditor opens
 * it, UpdateEditor adds the buttons on each update, and their callbacks change the shared Radio
 * directly, so PickRadioTrack works with an edit before it is saved. The modified flag is set by
 * every edit and cleared by Save and Undo, and CloseRadioEditor uses it to decide whether to ask
 * first. Channel 0, the setup channel, can be neither renamed nor deleted.
 */
#include "sound/radio_editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "ui/file_picker.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"
#include "sound/radio_channels.h"
#include "base/string_helpers.h"
#include "app/window_messages.h"
#include "gfx/display_mode_push.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"

namespace {

constexpr const char* kRadioFile = "data\\misc\\radio.rad";
constexpr float kRowHeight = 0.06f;
constexpr float kTableRight = 0.9f;
constexpr float kWeightWidth = 0.08f;

const char* const kWeightTexts[RADIO_MAX_WEIGHT + 1] = {"-", "1", "2", "3"};

// Valid only while head is the first member of RadioEditor. A null screen stays null, which
// TrackFileChosen tests for.
RadioEditor* Editor(Screen* s) { return reinterpret_cast<RadioEditor*>(s); }

const Colour* P(int i) { return &Palette[i]; }
constexpr int kGrey = 8, kLightRed = 9, kLightGreen = 10, kLightYellow = 11, kLightGrey = 18;

// The left edge of the weight columns; the track names end there.
float WeightColumnsLeft() { return kTableRight - (Radio.channelCount + 1) * kWeightWidth; }

void SelectChannel(Screen* s, int32_t, intptr_t channel) { Editor(s)->selectedChannel = static_cast<int>(channel); }
void SelectTrack(Screen* s, int32_t, intptr_t track) { Editor(s)->selectedTrack = static_cast<int>(track); }

void NewChannel(Screen* s, int32_t, intptr_t) {
  if (Radio.channelCount >= RADIO_CHANNELS) return;
  int c = Radio.channelCount++;
  char name[RADIO_CHANNEL_NAME];
  // channelCount has already grown, so the number in the name counts from 1: the channel at index
  // 2 is given 3.
  std::snprintf(name, sizeof name, TXT_3a_chanlnum, Radio.channelCount);
  std::memset(Radio.channelNames[c], 0, RADIO_CHANNEL_NAME);
  CopyBounded(Radio.channelNames[c], name, RADIO_CHANNEL_NAME);
  // Clears the column in all 64 slots, used or not, so the channel starts without tracks.
  for (RadioTrack& t : Radio.tracks) t.weights[c] = 0;
  Editor(s)->selectedChannel = c;
  Editor(s)->modified = 1;
}

// Takes the answer to RenameChannel's question. The index is checked here too, and the old name is
// zeroed first so that no rest of a longer one stays behind the new name.
void StoreChannelName(Screen* s, const char* text, int channel) {
  if (!s || channel <= 0 || channel >= Radio.channelCount) return;
  std::memset(Radio.channelNames[channel], 0, RADIO_CHANNEL_NAME);
  CopyBounded(Radio.channelNames[channel], text, RADIO_CHANNEL_NAME);
  Editor(s)->modified = 1;
}

void RenameChannel(Screen* s, int32_t, intptr_t) {
  int c = Editor(s)->selectedChannel;
  if (c == 0) {
    ShowMessage(s, TXT_3a_norenstp);
    return;
  }
  if (c < 0 || c >= Radio.channelCount) return;
  AskText(s, StoreChannelName, TXT_3a_newnmchn, RADIO_CHANNEL_NAME, c, Radio.channelNames[c], 0, 0);
}

// Fills the gap with the last channel instead of shifting the others: of channels 0 to 4, deleting
// 2 makes 4 the new 2 while 3 stays. Each track's weights have to move along with the name, or the
// moved channel would play the wrong tracks.
void RemoveChannel(Screen* s, int channel, int) {
  int last = Radio.channelCount - 1;
  if (!s || channel <= 0 || channel > last) return;
  std::memcpy(Radio.channelNames[channel], Radio.channelNames[last], RADIO_CHANNEL_NAME);
  std::memset(Radio.channelNames[last], 0, RADIO_CHANNEL_NAME);
  for (RadioTrack& t : Radio.tracks) {
    t.weights[channel] = t.weights[last];
    t.weights[last] = 0;
  }
  Radio.channelCount = last;
  Editor(s)->selectedChannel = 0;
  Editor(s)->modified = 1;
}

void DeleteChannel(Screen* s, int32_t, intptr_t) {
  int c = Editor(s)->selectedChannel;
  if (c == 0) {
    ShowMessage(s, TXT_3a_nodelstp);
    return;
  }
  if (c < 0 || c >= Radio.channelCount) return;
  AskYesNo(s, RemoveChannel, TXT_3a_delchnlq, Radio.channelNames[c], c, 0);
}

void NewTrack(Screen* s, int32_t, intptr_t) {
  if (Radio.trackCount >= RADIO_TRACKS) return;
  int i = Radio.trackCount++;
  RadioTrack& t = Radio.tracks[i];
  // All weights start at 0, so PickRadioTrack does not choose the track until one is raised.
  std::memset(&t, 0, sizeof t);
  char name[RADIO_TRACK_NAME];
  std::snprintf(name, sizeof name, TXT_3a_msctrnum, Radio.trackCount);
  CopyBounded(t.name, name, RADIO_TRACK_NAME);
  RadioEditor* e = Editor(s);
  e->selectedTrack = i;
  // The integer division rounds down to the start of a page, so the page with the new track is
  // shown.
  e->firstTrack = i / RADIO_EDITOR_ROWS * RADIO_EDITOR_ROWS;
  e->modified = 1;
}

void TrackFileChosen(Screen* s, const char* name, int) {
  RadioEditor* e = Editor(s);
  if (!e || e->selectedTrack < 0 || e->selectedTrack >= Radio.trackCount) return;
  char* target = Radio.tracks[e->selectedTrack].name;
  std::memset(target, 0, RADIO_TRACK_NAME);
  CopyBounded(target, name, RADIO_TRACK_NAME);
  e->modified = 1;
}

void NameTrack(Screen* s, int32_t, intptr_t) {
  RadioEditor* e = Editor(s);
  if (e->selectedTrack < 0 || e->selectedTrack >= Radio.trackCount) return;
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, "%sdata\\ogg\\*.ogg", CfgMusicPath);
  OpenChildScreen(s, CreateFilePicker(s, TrackFileChosen, pattern, TXT_3a_msc_sele, RADIO_TRACK_NAME,
                                      Radio.tracks[e->selectedTrack].name));
}

void DeleteTrack(Screen* s, int32_t, intptr_t) {
  RadioEditor* e = Editor(s);
  if (Radio.trackCount <= 0) return;
  int chosen = e->selectedTrack;
  if (chosen < 0 || chosen >= Radio.trackCount) return;
  int last = Radio.trackCount - 1;
  // The radio's current track would otherwise name another track.
  if (Radio.currentTrack == last || Radio.currentTrack == chosen) Radio.currentTrack = -1;
  // The last track takes the deleted place, so the list stays without gaps but not in order: of 10
  // tracks, deleting 3 moves 9 to 3.
  Radio.tracks[chosen] = Radio.tracks[last];
  std::memset(&Radio.tracks[last], 0, sizeof Radio.tracks[last]);
  Radio.trackCount = last;
  e->selectedTrack = 0;
  e->modified = 1;
}

// a: -1 lowers, +1 raises the selected channel's weight of the track.
void StepWeight(Screen* s, int32_t step, intptr_t track) {
  RadioEditor* e = Editor(s);
  if (track < 0 || track >= Radio.trackCount) return;
  uint8_t& w = Radio.tracks[track].weights[e->selectedChannel];
  // Worked out as int, so lowering 0 gives -1 and is refused rather than becoming 255.
  int v = w + step;
  if (v < 0 || v > RADIO_MAX_WEIGHT) return;
  w = static_cast<uint8_t>(v);
  e->modified = 1;
}

void Page(RadioEditor* e, int forward) {
  if (forward) {
    // Pages forward only if at least one track lies beyond this page.
    if (e->firstTrack + RADIO_EDITOR_ROWS < Radio.trackCount) e->firstTrack += RADIO_EDITOR_ROWS;
  } else {
    e->firstTrack = e->firstTrack >= RADIO_EDITOR_ROWS ? e->firstTrack - RADIO_EDITOR_ROWS : 0;
  }
}

void PageClicked(Screen* s, int32_t, intptr_t forward) { Page(Editor(s), forward != 0); }

void Undo(Screen* s, int32_t, intptr_t) {
  LoadRadioChannels(kRadioFile);
  RadioEditor* e = Editor(s);
  e->modified = 0;
  // The selection and the page go back to 0 because the loaded lists may be shorter than the old
  // indices.
  e->selectedTrack = 0;
  e->selectedChannel = 0;
  e->firstTrack = 0;
}

void Save(Screen* s, int32_t, intptr_t) {
  // A failed save returns before modified is cleared, so closing still asks.
  if (!SaveRadioChannels(kRadioFile, s)) return;
  ShowMessage(s, TXT_3a_savedrad);
  Editor(s)->modified = 0;
}

void CloseAnswered(Screen* s, int, int) {
  if (s) CloseScreen(s);
}

void BackClicked(Screen* s, int32_t, intptr_t) { CloseRadioEditor(Editor(s)); }

void AddTable(RadioEditor* e) {
  Screen* s = &e->head;
  // One column more than there are channels is reserved, as the selected channel needs another
  // 0.08 for its two step buttons. With 3 channels f is 0.9 - 4 x 0.08 = 0.58, and g, the left
  // edge of the names, is 0.08.
  float f = WeightColumnsLeft();
  float g = f - 0.5f;
  AddButton(nullptr, g, -0.95f, kTableRight, -0.89f, 0, TXT_3a_msctrcks, 0, 0, BUTTON_LABEL, P(kLightGrey), nullptr);
  for (int row = 0; row < RADIO_EDITOR_ROWS; row++) {
    int i = e->firstTrack + row;
    if (i >= Radio.trackCount) break;
    float y0 = -0.89f + row * kRowHeight, y1 = y0 + kRowHeight;
    AddButton(s, g, y0, f, y1, i, Radio.tracks[i].name, 0, 0, BUTTON_PLAIN,
              P(i == e->selectedTrack ? kLightYellow : kLightGrey), SelectTrack);
    float x = f;
    for (int c = 0; c < Radio.channelCount; c++) {
      int w = Radio.tracks[i].weights[c];
      // Columns after the selected one shift right by 0.08. With 3 channels and channel 1 selected
      // they start at 0.58, 0.66 and 0.82, and the last ends at 0.90, the table's right edge.
      bool selected = c == e->selectedChannel;
      AddButton(s, x, y0, x + kWeightWidth, y1, c, kWeightTexts[w <= RADIO_MAX_WEIGHT ? w : RADIO_MAX_WEIGHT], 0, 0,
                BUTTON_PLAIN, P(selected ? kLightYellow : kGrey), SelectChannel);
      x += kWeightWidth;
      if (selected) {
        // StepWeight changes the selected channel, so only that column gets these buttons; i tells
        // it the track, -1 or 1 the step.
        AddButton(s, x, y0, x + 0.04f, y1, i, SymbolText[0], -1, 0, BUTTON_CLICK, P(kLightGrey), StepWeight);
        AddButton(s, x + 0.04f, y0, x + 0.08f, y1, i, SymbolText[1], 1, 0, BUTTON_CLICK, P(kLightGrey), StepWeight);
        x += 0.08f;
      }
    }
  }
  int shown = Radio.trackCount - e->firstTrack;
  if (shown > RADIO_EDITOR_ROWS) shown = RADIO_EDITOR_ROWS;
  // Deleting tracks does not move firstTrack, so it can end up beyond the last track; the row of
  // track buttons then sits right under the title.
  if (shown < 0) shown = 0;
  float y0 = -0.89f + shown * kRowHeight;
  float third = (kTableRight - g) / 3.0f;
  AddButton(s, g, y0, g + third, y0 + kRowHeight, 0, TXT_3a_sml_newt, 0, 0, BUTTON_PLAIN, P(kLightGrey), NewTrack);
  AddButton(s, g + third, y0, g + 2 * third, y0 + kRowHeight, 0, TXT_3a_sml_name, 0, 0, BUTTON_PLAIN, P(kLightGrey),
            NameTrack);
  AddButton(s, g + 2 * third, y0, kTableRight, y0 + kRowHeight, 0, TXT_3a_sml_delt, 0, 0, BUTTON_PLAIN, P(kLightRed),
            DeleteTrack);
  float centre = (g + kTableRight) * 0.5f;
  AddButton(s, centre - 0.2f, 0.8f, centre - 0.05f, 0.95f, 0, SymbolText[0], 0, 0, BUTTON_CLICK, P(kLightGrey),
            PageClicked);
  AddButton(s, centre + 0.05f, 0.8f, centre + 0.2f, 0.95f, 1, SymbolText[1], 0, 0, BUTTON_CLICK, P(kLightGrey),
            PageClicked);
}

Screen* UpdateEditor(Screen* screen) {
  RadioEditor* e = Editor(screen);
  // PopDisplayMode undoes the push of CreateRadioEditor. The editor is freed here, so the caller
  // must go on with the null returned.
  if (!screen->alive) {
    PopDisplayMode();
    delete e;
    return nullptr;
  }
  // While a child such as the file picker is open, the editor adds no buttons of its own. The
  // child is tested again after its update, because that may have closed it.
  if (screen->child) UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;

  BeginRows(TXT_3a_channels, 0, 0.95f);
  AddButton(nullptr, -0.65f, -0.65f, -0.35f, -0.59f, 0, TXT_3a_channels, 0, 0, BUTTON_LABEL, P(kLightGrey), nullptr);
  for (int c = 0; c < Radio.channelCount; c++) {
    float y0 = -0.59f + c * kRowHeight;
    AddButton(screen, -0.65f, y0, -0.35f, y0 + kRowHeight, c, Radio.channelNames[c], 0, 0, BUTTON_PLAIN,
              P(c == e->selectedChannel ? kLightYellow : kLightGrey), SelectChannel);
  }
  AddButton(screen, -0.65f, -0.05f, -0.55f, 0.01f, 0, TXT_3a_sml_newt, 0, 0, BUTTON_PLAIN, P(kLightGrey), NewChannel);
  AddButton(screen, -0.55f, -0.05f, -0.45f, 0.01f, 0, TXT_3a_sml_name, 0, 0, BUTTON_PLAIN, P(kLightGrey),
            RenameChannel);
  AddButton(screen, -0.45f, -0.05f, -0.35f, 0.01f, 0, TXT_3a_sml_delt, 0, 0, BUTTON_PLAIN, P(kLightRed),
            DeleteChannel);
  AddTable(e);
  AddBackButton(screen, 0, BackClicked);
  AddButton(screen, -0.65f, 0.8f, -0.4f, 0.95f, 0, TXT_3a_sml_undo, 0, 0, BUTTON_CLICK, P(kLightGrey), Undo);
  AddButton(screen, -0.35f, 0.8f, -0.1f, 0.95f, 0, TXT_3a_sml_save, 0, 0, BUTTON_CLICK, P(kLightGreen), Save);
  return screen;
}

void EditorInput(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    MouseState* mouse = static_cast<MouseState*>(data);
    if (mouse->press || mouse->release) HandleButtonMouse(screen, mouse);
    return;
  }
  if (type != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  // toupper is defined only for unsigned char values and EOF, so other key codes pass unchanged.
  // Both q and Q then leave the editor.
  int32_t upper = key >= 0 && key < 256 ? std::toupper(key) : key;
  if (upper == 13 || upper == 27 || upper == 'Q' || upper == 'X')
    CloseRadioEditor(Editor(screen));
  else if (upper == 33 || upper == 34)
    Page(Editor(screen), upper == 34);
  else
    HandleDefaultKeys(screen, type, data);
}

}  // namespace

Screen* CreateRadioEditor(Screen* parent) {
  RadioEditor* e = new RadioEditor();
  InitScreen(&e->head, parent, UpdateEditor, EditorInput);
  PushDisplayMode(1);
  return SetActiveScreen(&e->head);
}

// The back button and the leaving keys both end here. With unsaved edits the closing is left to
// CloseAnswered; otherwise it happens at once.
void CloseRadioEditor(RadioEditor* editor) {
  if (editor->modified)
    AskYesNo(&editor->head, CloseAnswered, TXT_3a_exitnosv, TXT_3a_chmblost, 0, 0);
  else
    CloseScreen(&editor->head);
}
