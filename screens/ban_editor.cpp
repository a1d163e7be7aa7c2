/*
 * Shows the shared ban table UserBans a page at a time and edits it in place. Each update rebuilds
 * the rows from the table, so a change made by a button callback appears at the next build without
 * further notice. Buttons carry the index of their ban, and the only state the screen keeps itself
 * is the first index of its page. FormatBanTimeLeft works out the remaining time from the start,
 * the length in hours and the current time.
 */
#include "screens/ban_editor.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/game_clock.h"
#include "base/language_texts.h"
#include "gfx/palette.h"
#include "net/bans.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "ui/modal_dialogs.h"
#include "ui/screen.h"

namespace {

// The Screen must stay the first member, because Editor and BanEditorFirstIndex cast a Screen
// pointer straight to this type.
struct BanEditor {
  Screen head;
  int32_t firstIndex;  // the first ban of the page shown
};

constexpr float kFirstColumnX = -0.8f;
constexpr float kSecondColumnX = 0.05f;
constexpr float kTopY = -0.65f;
constexpr float kRowHeight = 0.06f;
constexpr int kMostDaysShown = 999;
constexpr uint64_t kMinute = FILETIME_HOUR / 60;
constexpr uint32_t kDayHours = 24;
constexpr int kRightPress = 2;  // the press code whose steps are single hours

const Colour kNameColour = {230, 230, 230, 0};
const Colour kTimeColour = {200, 200, 120, 0};
const Colour kStepColour = {120, 150, 220, 0};
const Colour kDeleteColour = {230, 110, 90, 0};
const Colour kAddColour = {100, 220, 60, 0};

BanEditor* Editor(Screen* s) { return reinterpret_cast<BanEditor*>(s); }

void CloseEditor(Screen* owner, int32_t, intptr_t) { CloseScreen(owner); }

void BanTypedName(Screen*, const char* text, int) {
  // A null or empty text bans nobody.
  if (text && text[0]) BanUser(text, 0);
}

void AddRow(Screen* screen, int index, float x, float y) {
  const UserBan& ban = UserBans[index];
  // Static storage with one entry per ban index gives each row texts of its own that outlive this
  // call, since the buttons receive pointers to them.
  static char timeTexts[MAX_USER_BANS][32];
  static char names[MAX_USER_BANS][BAN_NAME_SIZE];
  std::memcpy(names[index], ban.userName, BAN_NAME_SIZE);
  names[index][BAN_NAME_SIZE - 1] = 0;
  FormatBanTimeLeft(ban, GetUtcFileTime(), timeTexts[index], sizeof timeTexts[index]);
  const float y1 = y + kRowHeight;
  AddButton(nullptr, x, y, x + 0.35f, y1, 0, names[index], 0, 0, BUTTON_LABEL, &kNameColour, nullptr);
  AddButton(screen, x + 0.35f, y, x + 0.4f, y1, index, TXT_3n_banshort, 0, 0, BUTTON_PLAIN, &kStepColour,
            BanEditorShorten);
  AddButton(nullptr, x + 0.4f, y, x + 0.6f, y1, 0, timeTexts[index], 0, 0, BUTTON_CENTRED_TEXT, &kTimeColour,
            nullptr);
  AddButton(screen, x + 0.6f, y, x + 0.65f, y1, index, TXT_3n_banlongr, 0, 0, BUTTON_PLAIN, &kStepColour,
            BanEditorLengthen);
  AddButton(screen, x + 0.65f, y, x + 0.75f, y1, index, TXT_3n_bandelet, 0, 0, BUTTON_PLAIN, &kDeleteColour,
            BanEditorDelete);
}

Screen* UpdateBanEditor(Screen* screen) {
  BanEditor* editor = Editor(screen);
  // A closed screen is freed here, at its next update; the null result tells the caller that the
  // pointer is gone.
  if (!screen->alive) {
    delete editor;
    return nullptr;
  }
  if (screen->child) UpdateChildScreen(screen);
  // No buttons are built while a child screen, such as the name prompt, is open.
  if (screen->child || NoRender) return screen;
  // A deletion may have emptied the last page.
  while (editor->firstIndex > 0 && editor->firstIndex >= UserBanCount) editor->firstIndex -= BAN_EDITOR_PAGE;
  if (editor->firstIndex < 0) editor->firstIndex = 0;

  BeginRows(TXT_3n_banedttl, 0, 0.95f);
  for (int row = 0; row < BAN_EDITOR_PAGE; ++row) {
    const int index = editor->firstIndex + row;
    if (index >= UserBanCount) break;
    const float x = row < BAN_EDITOR_ROWS ? kFirstColumnX : kSecondColumnX;
    AddRow(screen, index, x, kTopY + kRowHeight * static_cast<float>(row % BAN_EDITOR_ROWS));
  }
  if (UserBanCount > BAN_EDITOR_PAGE) AddPageButtons(screen, BanEditorPage);
  AddBackButton(screen, 0, CloseEditor);
  AddButton(screen, 0.6f, 0.8f, 0.95f, 0.95f, 0, TXT_3n_banaddbn, 0, 0, BUTTON_CLICK, &kAddColour, BanEditorAddBan);
  return screen;
}

}  // namespace

void FormatBanTimeLeft(const UserBan& ban, uint64_t now, char* out, int size) {
  const uint64_t end = ban.start + ban.hours * FILETIME_HOUR;
  // The times are unsigned, so a ban that is over must give 0 here instead of a huge wrapped
  // difference.
  const uint64_t left = end > now ? end - now : 0;
  const uint64_t minutes = left / kMinute;
  uint64_t days = minutes / (60 * kDayHours);
  // 1500 minutes split into 1 day, 1 hour and 0 minutes.
  const int hours = static_cast<int>(minutes / 60 % kDayHours);
  const int mins = static_cast<int>(minutes % 60);
  // Only the day count is capped: 1000 days and 5 hours show as 999 days and 5 hours.
  if (days > kMostDaysShown) days = kMostDaysShown;
  if (days == 0) {
    std::snprintf(out, size, TXT_3n_banhrmin, hours, mins);
  } else if (days == 1) {
    std::snprintf(out, size, TXT_3n_ban1dayt, hours, mins);
  } else {
    std::snprintf(out, size, TXT_3n_banxdays, static_cast<int>(days), hours, mins);
  }
}

Screen* BanEditorCreate(Screen* parent) {
  BanEditor* editor = new (std::nothrow) BanEditor{};
  if (!editor) return nullptr;
  InitScreen(&editor->head, parent, UpdateBanEditor, HandleCloseKeys);
  if (parent) OpenChildScreen(parent, &editor->head);
  SetActiveScreen(&editor->head);
  return &editor->head;
}

int BanEditorFirstIndex(const Screen* editor) { return reinterpret_cast<const BanEditor*>(editor)->firstIndex; }

void BanEditorShorten(Screen*, int32_t press, intptr_t index) {
  // The index was fixed when the button was built, so it is checked against the count as it is
  // now.
  if (index < 0 || index >= UserBanCount) return;
  const uint32_t step = press == kRightPress ? 1 : kDayHours;
  uint32_t& hours = UserBans[index].hours;
  // Stops at 0 instead of wrapping: 10 hours less a step of 24 gives 0.
  hours = hours > step ? hours - step : 0;
}

void BanEditorLengthen(Screen*, int32_t press, intptr_t index) {
  if (index < 0 || index >= UserBanCount) return;
  const uint32_t step = press == kRightPress ? 1 : kDayHours;
  uint32_t& hours = UserBans[index].hours;
  // A step that would overflow the 32-bit hours is dropped, leaving the ban unchanged.
  if (hours <= UINT32_MAX - step) hours += step;
}

void BanEditorDelete(Screen*, int32_t, intptr_t index) { RemoveUserBanAt(static_cast<int>(index)); }

void BanEditorAddBan(Screen* owner, int32_t, intptr_t) {
  AskText(owner, BanTypedName, TXT_3n_banentnm, BAN_NAME_SIZE, 0, nullptr, 0, 0);
}

void BanEditorPage(Screen* owner, int32_t, intptr_t forward) {
  BanEditor* editor = Editor(owner);
  const int next = editor->firstIndex + (forward ? BAN_EDITOR_PAGE : -BAN_EDITOR_PAGE);
  // The page turns only if its first ban exists: with 60 bans, forward goes from 0 to 44, while 88
  // and -44 are refused.
  if (next >= 0 && next < UserBanCount) editor->firstIndex = next;
}
