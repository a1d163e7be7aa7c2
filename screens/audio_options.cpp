// The audio options page: the car, skid and music volumes, when music
// plays, the music now playing with "Skip" and "Select", the in-game radio
// channel and, in the corner, the radio channel editor.
#include <cstdio>
#include <cstring>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/file_list.h"
#include "ui/file_picker.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "sound/music_stream.h"
#include "sound/radio_channels.h"
#include "sound/radio_editor.h"
#include "ui/screen.h"
#include "screens/settings_saver.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "vehicle/car_sound_volume.h"

namespace {

constexpr int LIGHT_YELLOW = 11, GOLD = 17, LIGHT_GREY = 18, LIGHT_BLUE = 21;
constexpr float FIRST_ROW_Y = -0.65f;
constexpr int PICKED_NAME_LENGTH = 32;  // the longest name that can be chosen is one shorter

struct AudioOptions {
  Screen head;
  // A piece chosen in the file picker, played by the next update once the
  // picker has gone (a refusal box then opens on this page); "" when none.
  char picked[FILE_ENTRY_NAME_SIZE];
};

const char* const* const kOffOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};

// Row n (1 the first) of the page.
float RowY(int row) { return FIRST_ROW_Y + static_cast<float>(row - 1) * CurrentRowLayout->rowHeight; }

void ApplyVolumes(Screen*, int32_t, intptr_t) {
  SetMusicVolume(CfgMusicVolume);
  SetCarSoundVolume(CfgCarOverallVol);
}

// What plays now: a piece chosen here, a radio track, or nothing.
const char* NowPlaying() {
  if (!MusicFileOpen()) return TXT_3a_noplybrk;
  if (MusicStartedElsewhere) return TXT_3a_selecbrk;
  if (Radio.currentTrack >= 0 && Radio.currentTrack < Radio.trackCount) return Radio.tracks[Radio.currentTrack].name;
  return TXT_3a_noplybrk;
}

void SkipMusic(Screen*, int32_t, intptr_t) {
  StopMusic();
  PickRadioTrack();
}

void PieceChosen(Screen* screen, const char* name, int) {
  AudioOptions* page = reinterpret_cast<AudioOptions*>(screen);
  CopyBounded(page->picked, name, sizeof page->picked);
}

void SelectPiece(Screen* screen, int32_t, intptr_t) {
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, "%sdata\\ogg\\*.ogg", CfgMusicPath);
  OpenChildScreen(screen,
                  CreateFilePicker(screen, PieceChosen, pattern, TXT_3a_msc_sele, PICKED_NAME_LENGTH, nullptr));
}

void ChooseChannel(Screen*, int32_t, intptr_t channel) {
  if (channel == CfgMusicChannel) return;
  SelectRadioChannel(static_cast<int>(channel));
}

void OpenRadioEditor(Screen* screen, int32_t, intptr_t) { OpenChildScreen(screen, CreateRadioEditor(screen)); }

void AddRows(AudioOptions* page) {
  Screen* s = &page->head;
  BeginRows(TXT_3a_tit_audi, 4, 0.2f);
  const RowLayout& l = *CurrentRowLayout;
  AddSliderRow(s, TXT_3a_carsndvl, RowY(1), &CfgCarOverallVol, 0.0f, 20.0f, nullptr, ApplyVolumes);
  AddSliderRow(s, TXT_3a_skidvboo, RowY(2), &CfgSkidVolBoost, 1.0f, 3.0f, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_mscvolum, RowY(3), &CfgMusicVolume, 0.0f, 20.0f, nullptr, ApplyVolumes);
  AddCycleRow(s, TXT_3a_mscsetup, RowY(5), &CfgMusicSetup, 2, kOffOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_mscracin, RowY(6), &CfgMusicGame, 2, kOffOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_mscrplay, RowY(7), &CfgMusicReplay, 2, kOffOnTexts, nullptr, nullptr);

  float y = RowY(9);
  AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, 0, NowPlaying(), 0, 0, BUTTON_LABEL, &Palette[GOLD],
            nullptr);
  y = RowY(10);
  AddButton(s, l.valueX0, y, -0.05f, y + l.rowHeight, 0, TXT_3a_msc_skip, 0, 0, BUTTON_CLICK, &Palette[LIGHT_BLUE],
            SkipMusic);
  AddButton(s, -0.05f, y, l.valueX1, y + l.rowHeight, 0, TXT_3a_msc_sele, 0, 0, BUTTON_CLICK, &Palette[LIGHT_BLUE],
            SelectPiece);

  y = RowY(12);
  AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, 0, TXT_3a_ingmmusc, 0, 0, BUTTON_LABEL,
            &Palette[LIGHT_GREY], nullptr);
  // Channel 0 plays on the menus; the race chooses among the others.
  for (int c = 1; c < Radio.channelCount && c < RADIO_CHANNELS; c++) {
    y = RowY(12 + c);
    const Colour* colour = &Palette[c == CfgMusicChannel ? LIGHT_YELLOW : LIGHT_BLUE];
    AddButton(s, l.valueX0, y, l.valueX1, y + l.rowHeight, c, Radio.channelNames[c], 0, 0, BUTTON_CLICK, colour,
              ChooseChannel);
  }
  AddButton(s, 0.6f, 0.8f, 0.95f, 0.95f, 0, TXT_3a_channels, 0, 0, BUTTON_CLICK, &Palette[LIGHT_BLUE],
            OpenRadioEditor);
}

Screen* UpdateAudioOptions(Screen* screen) {
  AudioOptions* page = reinterpret_cast<AudioOptions*>(screen);
  if (!screen->alive) {
    SavePlayerSettings();
    delete page;
    return nullptr;
  }
  UpdateChildScreen(screen);
  if (!screen->child && page->picked[0]) {
    PlayMusic(screen, page->picked);
    page->picked[0] = 0;
  }
  if (screen->child || NoRender) return screen;
  AddRows(page);
  return screen;
}

}  // namespace

Screen* CreateAudioOptions(Screen* parent) {
  AudioOptions* page = new (std::nothrow) AudioOptions{};
  if (!page) return nullptr;
  InitScreen(&page->head, parent, UpdateAudioOptions, HandleDefaultKeys);
  return SetActiveScreen(&page->head);
}
