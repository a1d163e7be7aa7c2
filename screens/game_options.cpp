// The game options page: when replays are saved, the start order of a
// restarted race, and the editing of the twelve AI driver names (with the
// figure of each driver) or of the twelve function-key messages. Closing the
// page gives every AI name a number plate made from it and writes the names
// file, the messages file and the settings.
#include <cstdio>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/palette.h"
#include "screens/option_page_frame.h"
#include "world/ai_names.h"
#include "world/fkey_messages.h"

namespace {

constexpr int LABEL_SIZE = 32;

struct GameOptions {
  Screen head;
  int editMode;  // 0 edits the AI names, 1 the function-key messages
  char aiLabels[AI_NAME_COUNT][LABEL_SIZE];         // "AI driver n :"
  char keyLabels[FKEY_MESSAGE_COUNT][LABEL_SIZE];   // "Fn :"
};

constexpr float FIRST_ROW_Y = -0.65f;
constexpr int LIGHT_YELLOW = 11, MID_BLUE = 21;

const char* const* const replaySaveTexts[] = {&TXT_3a_asavnono, &TXT_3a_asavmanu, &TXT_3a_asavauto};
const char* const* const raceStartTexts[] = {&TXT_3a_rs_fixed, &TXT_3a_rs_finis, &TXT_3a_rs_revfi,
                                             &TXT_3a_rs_randm};
const char* const* const editModeTexts[] = {&TXT_3a_ogm_ainm, &TXT_3a_ogm_fkey};

// Row n (1 the first) of the page.
float RowY(int row) { return FIRST_ROW_Y + (row - 1) * CurrentRowLayout->rowHeight; }

// The "man" and "woman" buttons of AI name n carry 2n and 2n + 1.
void SetDriverFigure(Screen*, int32_t, intptr_t id) {
  int entry = static_cast<int>(id >> 1);
  if (entry < 0 || entry >= AI_NAME_COUNT) return;
  AiNames[entry].figure = static_cast<uint8_t>(id & 1);
}

void AddFigureButtons(Screen* screen, int entry, float y) {
  const float height = CurrentRowLayout->rowHeight;
  const int figure = AiNames[entry].figure;
  AddButton(screen, 0.25f, y, 0.35f, y + height, 2 * entry, TXT_3a_smallman, 0, 0, BUTTON_CLICK,
            &Palette[figure == 0 ? LIGHT_YELLOW : MID_BLUE], SetDriverFigure);
  AddButton(screen, 0.35f, y, 0.45f, y + height, 2 * entry + 1, TXT_3a_smallwmn, 0, 0, BUTTON_CLICK,
            &Palette[figure == 1 ? LIGHT_YELLOW : MID_BLUE], SetDriverFigure);
}

void AddRows(GameOptions* page) {
  Screen* s = &page->head;
  BeginRows(TXT_3a_tit_game, 4, 0.2f);
  AddCycleRow(s, TXT_3a_sprsvopt, RowY(1), &CfgSPRAutoSave, 3, replaySaveTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_mprsvopt, RowY(2), &CfgMPRAutoSave, 3, replaySaveTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_nonqracr, RowY(3), &CfgRaceStart, 4, raceStartTexts, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_changbtn, RowY(5), &page->editMode, 2, editModeTexts, nullptr, nullptr);
  for (int i = 0; i < AI_NAME_COUNT; i++) {
    float y = RowY(6 + i);
    if (page->editMode == 0) {
      AddTextRow(s, page->aiLabels[i], y, AiNames[i].name, AI_NAME_SIZE, nullptr);
      AddFigureButtons(s, i, y);
    } else {
      AddTextRow(s, page->keyLabels[i], y, FKeyMessages[i], FKEY_MESSAGE_SIZE, nullptr);
    }
  }
}

// Every AI name gets the plate made from it; then both lists and the
// settings are written.
// On closing, before the settings are saved: every AI name gets its plate,
// and the names and the function-key messages are written.
void SaveGameOptions(GameOptions*) {
  for (AiName& entry : AiNames) MakeAiPlate(&entry);
  SaveAiNames("data\\misc\\drv.nam");
  SaveFKeyMessages("data\\misc\\fkeys.msg");
}

Screen* UpdateGameOptions(Screen* screen) { return UpdateOptionPage<GameOptions>(screen, AddRows, SaveGameOptions); }

}  // namespace

Screen* CreateGameOptions(Screen* parent) {
  Screen* screen = CreateOptionPage<GameOptions>(parent, UpdateGameOptions);
  if (!screen) return nullptr;
  GameOptions* page = reinterpret_cast<GameOptions*>(screen);
  for (int i = 0; i < AI_NAME_COUNT; i++) std::snprintf(page->aiLabels[i], LABEL_SIZE, TXT_3a_aidrvnum, i + 1);
  for (int i = 0; i < FKEY_MESSAGE_COUNT; i++) std::snprintf(page->keyLabels[i], LABEL_SIZE, TXT_3a_f_keynum, i + 1);
  return screen;
}
