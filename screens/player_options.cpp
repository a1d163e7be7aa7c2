// The player options page: its creation, rows, actions and closing.
#include "screens/player_options.h"

#include <strings.h>

#include <cstring>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/credits_text.h"
#include "ui/file_picker.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "race/player_choice.h"
#include "screens/settings_saver.h"
#include "base/string_helpers.h"
#include "ui/key_state.h"
#include "gfx/display_mode_stack.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "race/credits.h"
#include "vehicle/human_model.h"

PlayerOptions* CurrentPlayerOptions = nullptr;

namespace {

constexpr int kLightYellow = 11, kLightGrey = 18, kBlue = 21;
constexpr float kRowTop = -0.65f;
constexpr int kLidColourMin = 10, kLidColourMax = 180;
// Limits the picked name and also fills the helmet packet exactly: 4 header bytes, 4 colour bytes
// and 16 name bytes make 24.
constexpr int kSkinNameMax = 16;

// In these three tables the setting's value is the index, so a setting of 1 shows the second text.
const char* const* const SideTexts[] = {&TXT_3a_rght_brk, &TXT_3a_left_brk};
const char* const* const SpeedTexts[] = {&TXT_3a_brak_mph, &TXT_3a_brak_kmh};
const char* const* const PressureTexts[] = {&TXT_3a_brak_psi, &TXT_3a_brak_bar};

// Valid only while `head` stays the first member of PlayerOptions.
PlayerOptions* Page(Screen* s) { return reinterpret_cast<PlayerOptions*>(s); }

// The 8 plate characters of "Plate" (no terminator), zero-padded.
void StorePlate(const char* plate) {
  // Clearing first leaves no bytes of a longer old plate behind, which matters because plates are
  // later compared byte by byte. A plate of 5 characters is stored as those 5 and 3 zeros.
  std::memset(CfgPlate, 0, sizeof CfgPlate);
  std::memcpy(CfgPlate, plate, strnlen(plate, sizeof CfgPlate));
}

// The player name (24 bytes) and the plate (8 bytes) as one record.
void CurrentNameRecord(char out[PLAYER_NAME_SIZE]) {
  // Takes the plate from CfgPlate, not from the page's edit buffer, so an edited plate counts only
  // after StorePlate.
  std::memcpy(out, PlayerChoice.playerName, PLAYER_NAME_FIELD);
  std::memcpy(out + PLAYER_NAME_FIELD, CfgPlate, PLAYER_PLATE_SIZE);
}

void BuildHelmet(PlayerOptions* page) {
  // Reads colour and skin from the settings, so callers must store a new value there before
  // building.
  page->helmet.Build(&CfgLidColour, CfgLidTex, 0);
}

void HelmetColourChanged(Screen* s, int32_t, intptr_t) {
  PlayerOptions* page = Page(s);
  // The sliders work on CfgLidColour directly, so the new colour is already in place here. The
  // flag is not taken back: returning to the old colour still sends a helmet packet at closing.
  page->helmetChanged = 1;
  BuildHelmet(page);
}

void SkinPicked(Screen* s, const char* name, int) {
  PlayerOptions* page = Page(s);
  CopyBounded(CfgLidTex, name, sizeof CfgLidTex);
  page->helmetChanged = 1;
  BuildHelmet(page);
}

void OpenSkinPicker(Screen* s, int32_t, intptr_t) {
  OpenChildScreen(s, CreateFilePicker(s, SkinPicked, "data\\skins\\HE*.jpg", TXT_3a_sel_skin, kSkinNameMax,
                                      CfgLidTex));
}

void LanguagePicked(Screen*, const char* name, int) { SelectLanguage(name); }

void OpenLanguagePicker(Screen* s, int32_t, intptr_t) {
  OpenChildScreen(s, CreateFilePicker(s, LanguagePicked, "data\\language\\*.txt", TXT_3a_languagt,
                                      PLAYER_OPTIONS_LANGUAGE_NAME, CfgLanguage));
}

void LanguageClicked(Screen* s, int32_t, intptr_t index) {
  PlayerOptions* page = Page(s);
  if (index < 0 || index >= page->languages.count) return;
  // The list is scanned again below; keep the name apart from it.
  char name[FILE_ENTRY_NAME_SIZE];
  CopyBounded(name, page->languages.entries[index].name, sizeof name);
  SelectLanguage(name);
}

// The game learns of a changed driving side at once.
void SwapSideChanged(Screen* s, int32_t, intptr_t) {
  // In first-start mode the setting changes without a packet being sent.
  if (Page(s)->firstStartMode) return;
  const uint8_t packet[4] = {PKT_SWAP_SIDE, static_cast<uint8_t>(CfgSwapSide), 0, 0};
  AddFramePacket(packet, sizeof packet);
}

// The chosen language's name for the highlight: "English" when empty.
const char* ChosenLanguage() { return CfgLanguage[0] ? CfgLanguage : "English"; }

void AddLanguageRows(PlayerOptions* page, float y) {
  const FileList& list = page->languages;
  // With one file or none there is nothing to choose, so the label is left out as well.
  if (list.count <= 1) return;
  const RowLayout& l = *CurrentRowLayout;
  AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, 0, TXT_3a_langcoln, 0, 0, BUTTON_LABEL,
            &Palette[kLightGrey], nullptr);
  const int shown = list.count < PLAYER_OPTIONS_LANGUAGE_ROWS ? list.count : PLAYER_OPTIONS_LANGUAGE_ROWS;
  for (int i = 0; i < shown; ++i) {
    const char* name = list.entries[i].name;
    // Letter case is ignored, and an empty setting marks an entry named "English" if the list has
    // one.
    const bool chosen = strcasecmp(name, ChosenLanguage()) == 0;
    const float top = y + l.rowHeight * static_cast<float>(i);
    // The button's id is the index into `languages`, which LanguageClicked uses to find the name
    // again.
    AddButton(&page->head, l.valueX0, top, l.valueX1, top + l.rowHeight, i, name, 0, 0, BUTTON_CLICK,
              &Palette[chosen ? kLightYellow : kLightGrey], LanguageClicked);
  }
}

void AddRows(PlayerOptions* page) {
  Screen* s = &page->head;
  BeginRows(page->firstStartMode ? TXT_3a_wlcm_zov : TXT_3a_tit_plyr, 4, 0.2f);
  const float h = CurrentRowLayout->rowHeight;
  float y = kRowTop;
  // The name is edited in place in PlayerChoice, so the old one survives only in `nameAtOpen`.
  AddTextRow(s, TXT_3a_plyrname, y, PlayerChoice.playerName, PLAYER_NAME_FIELD, nullptr);
  y += h;
  // The plate is edited in a 9-byte copy because CfgPlate has 8 bytes and no room for a
  // terminator. ClosePlayerOptions writes it back.
  AddTextRow(s, TXT_3a_numplate, y, page->plate, sizeof page->plate, nullptr);
  y += h;
  AddTextRow(s, TXT_3a_countryc, y, CfgCountry, sizeof CfgCountry, nullptr);
  y += h;
  AddCycleRow(s, TXT_3a_poschoos, y, &CfgSwapSide, 2, SideTexts, SwapSideChanged, nullptr);
  y += h;
  AddCycleRow(s, TXT_3a_speedcho, y, &CfgMilesKM, 2, SpeedTexts, nullptr, nullptr);
  y += h;
  AddCycleRow(s, TXT_3a_pressure, y, &CfgPSIBar, 2, PressureTexts, nullptr, nullptr);
  // Five single steps and this double one put the languages at -0.65 plus seven row heights, one
  // row below the pressure units.
  y += 2.0f * h;  // an empty row
  AddLanguageRows(page, y);
}

// The preview can be drawn over the menus only, not over a race scene.
bool PreviewDrawable() { return DisplayModeStack[DisplayModeDepth] == 0; }

void AddAppearanceControls(PlayerOptions* page) {
  Screen* s = &page->head;
  if (PreviewDrawable()) {
    const char* who = HumanModel::GetFigureBody(page->figure) == HUMAN_BODY_FEMALE ? TXT_3a_smallwmn : TXT_3a_smallman;
    // Carries id 0, so a click on the caption steps to the previous figure, as the first symbol
    // button does.
    AddButton(s, 0.5f, 0.34f, 0.8f, 0.4f, 0, who, 0, 0, BUTTON_CLICK, &Palette[kBlue], StepFigure);
  }
  AddButton(s, 0.5f, 0.42f, 0.65f, 0.48f, 0, SymbolText[0], 0, 0, BUTTON_CLICK, &Palette[kLightGrey], StepFigure);
  AddButton(s, 0.65f, 0.42f, 0.8f, 0.48f, 1, SymbolText[1], 0, 0, BUTTON_CLICK, &Palette[kLightGrey], StepFigure);
  AddButton(s, 0.5f, 0.5f, 0.8f, 0.56f, 0, CfgLidTex, 0, 0, BUTTON_CLICK, &Palette[kBlue], OpenSkinPicker);
  AddColourSliders(s, nullptr, 0.5f, 0.58f, 0.8f, 0.7f, &CfgLidColour, kLidColourMin, kLidColourMax,
                   HelmetColourChanged);
}

void AddCreditsAndPicker(PlayerOptions* page) {
  FormatCredits(page->creditsText, Credits, sizeof page->creditsText);
  AddButton(nullptr, -0.65f, 0.8f, -0.25f, 0.95f, 0, page->creditsText, 0, 0, BUTTON_LABEL, &Palette[kLightGrey],
            nullptr);
  // The button rows stop at 16, so a 17th file is what brings up the picker.
  if (page->languages.count > PLAYER_OPTIONS_LANGUAGE_ROWS) {
    // In first-start mode the button moves left by 0.3, from 0.6 to 0.95 to 0.3 to 0.65.
    const float shift = page->firstStartMode ? 0.3f : 0.0f;
    AddButton(&page->head, 0.6f - shift, 0.8f, 0.95f - shift, 0.95f, 0, TXT_3a_languagt, 0, 0, BUTTON_CLICK,
              &Palette[kBlue], OpenLanguagePicker);
  }
}

// Tells the game what changed while the page was open.
void AnnounceChanges(PlayerOptions* page) {
  // Name and figure are compared with their values at opening, so a change that was undone sends
  // nothing. CfgPlate must already hold the edited plate.
  char name[PLAYER_NAME_SIZE];
  CurrentNameRecord(name);
  if (std::memcmp(name, page->nameAtOpen, PLAYER_NAME_SIZE) != 0) {
    // The 4 header bytes are followed by the 24-byte name and the 8-byte plate, 36 bytes in all.
    uint8_t packet[4 + PLAYER_NAME_SIZE] = {PKT_CHANGE_NAME, 0, 0, 0};
    std::memcpy(packet + 4, name, PLAYER_NAME_SIZE);
    AddFramePacket(packet, sizeof packet);
  }
  if (CfgHumanIndex != page->figureAtOpen) {
    const uint8_t packet[4] = {PKT_CHANGE_PLAYER, static_cast<uint8_t>(CfgHumanIndex), 0, 0};
    AddFramePacket(packet, sizeof packet);
  }
  if (page->helmetChanged) {
    uint8_t packet[24] = {PKT_CHANGE_INFO, 0, 0, 0, CfgLidColour.r, CfgLidColour.g, CfgLidColour.b,
                          CfgLidColour.flags};
    // The rest of the packet is already zero, so a short name is padded; a name of 16 characters
    // fills the field without a terminator.
    std::memcpy(packet + 8, CfgLidTex, strnlen(CfgLidTex, kSkinNameMax));
    AddFramePacket(packet, sizeof packet);
  }
}

void ClosePlayerOptions(PlayerOptions* page) {
  // Must come first: the copy into the player record and the comparison in AnnounceChanges both
  // read CfgPlate.
  StorePlate(page->plate);
  std::memcpy(PlayerChoice.playerName + PLAYER_NAME_FIELD, CfgPlate, PLAYER_PLATE_SIZE);
  // Cleared before the page is taken apart, so the global does not point to a freed page.
  CurrentPlayerOptions = nullptr;
  AnnounceChanges(page);
  if (!page->firstStartMode) SavePlayerSettings();
  page->helmet.FreeMeshes();
  page->helmet.Unload();
  page->pose.Free();
  page->languages.Clear();
  delete page;
}

}  // namespace

Screen* CreatePlayerOptions(Screen* parent, int firstStartMode) {
  PlayerOptions* page = new PlayerOptions{};
  page->pose.Init();
  page->helmet.Init();
  CurrentPlayerOptions = page;
  InitScreen(&page->head, parent, UpdatePlayerOptions, PlayerOptionsInput);
  page->firstStartMode = firstStartMode;
  // Taken before the rows can edit anything; AnnounceChanges measures the name and plate against
  // it.
  CurrentNameRecord(page->nameAtOpen);
  // `figureAtOpen` keeps the number as stored, while `figure` may be clamped by the load below.
  // With a loaded model of 5 figures, a stored 9 becomes 0, and closing the page announces that as
  // a change.
  page->figureAtOpen = page->figure = CfgHumanIndex;
  LoadPreviewFigure(page);
  CfgHumanIndex = page->figure;
  page->helmet.Load();
  BuildHelmet(page);
  page->languages.Scan("data\\language\\*.txt", 1, PLAYER_OPTIONS_LANGUAGE_NAME);
  // Copies all 8 characters; the ninth byte ends the text when the plate uses its full length.
  std::memcpy(page->plate, CfgPlate, PLAYER_PLATE_SIZE);
  page->plate[PLAYER_PLATE_SIZE] = 0;
  SetActiveScreen(&page->head);
  return &page->head;
}

Screen* UpdatePlayerOptions(Screen* screen) {
  PlayerOptions* page = Page(screen);
  if (!screen->alive) {
    ClosePlayerOptions(page);
    return nullptr;
  }
  UpdateChildScreen(screen);
  // StepFigure only changes CfgHumanIndex, and the new figure is loaded here. The test stands
  // before the early return, so the preview data follows even while a child is open or nothing is
  // drawn.
  if (CfgHumanIndex != page->figure) {
    page->figure = CfgHumanIndex;
    LoadPreviewFigure(page);
    CfgHumanIndex = page->figure;  // a stored index beyond the figures is not tried every frame
  }
  if (screen->child || NoRender) return screen;
  AddRows(page);
  AddCreditsAndPicker(page);
  AddAppearanceControls(page);
  if (PreviewDrawable()) DrawPlayerPreview(page);
  return screen;
}

void PlayerOptionsInput(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    HandleButtonMouse(screen, static_cast<MouseState*>(data));
    return;
  }
  // HandleDefaultKeys closes a page on Enter or Esc, so withholding keys stops a key press from
  // ending the first-start page.
  if (type == INPUT_KEY && !Page(screen)->firstStartMode) HandleDefaultKeys(screen, type, data);
}

void StepFigure(Screen*, int32_t, intptr_t id) {
  // Without a loaded model the count is 0, and the return below also protects the remainder
  // operations from a division by zero.
  const int n = HumanModel::loaded ? HumanModel::figureCount : 0;
  if (n <= 0) return;
  const bool any = CtrlHeld && ShiftHeld;
  // Adding n - 1 steps back by one without a negative remainder: with 5 figures, going back from 0
  // gives (0 + 4) % 5 = 4.
  const int step = id == 1 ? 1 : n - 1;
  // An index outside the figures is replaced by 0, so the search starts within the table.
  int figure = CfgHumanIndex >= 0 && CfgHumanIndex < n ? CfgHumanIndex : 0;
  // At most one pass over the figures: with none other selectable the
  // figure stays.
  for (int tries = 0; tries < n; ++tries) {
    // The n-th try lands on the starting figure again: with 3 figures, going forward from 1 visits
    // 2, 0 and 1.
    figure = (figure + step) % n;
    if (any || (HumanModel::figures[figure].kind & HUMAN_PART_SEATABLE)) {
      CfgHumanIndex = figure;
      return;
    }
  }
}

void SelectLanguage(const char* name) {
  // Done before any file is loaded, so a text the new file lacks falls back to English instead of
  // keeping the previous language.
  BindLanguageSlots();
  if (strcasecmp(name, "English") == 0) {
    // An empty name stands for English, the same meaning that ChosenLanguage gives it; no file is
    // loaded in this case.
    CfgLanguage[0] = 0;
    return;
  }
  LoadLanguage(name);
  CopyBounded(CfgLanguage, name, sizeof CfgLanguage);
  SanitiseFileName(CfgLanguage);
}
