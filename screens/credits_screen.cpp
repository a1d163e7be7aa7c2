#include "screens/credits_screen.h"

#include <algorithm>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "app/window_messages.h"
#include "screens/menu_pictures.h"
#include "screens/title_overlay.h"

namespace {

constexpr int32_t kSkipExitScreen = 4;  // "Editor Options": intro and exit screen skipped

// One line of the credits: a heading, or an entry of up to three columns.
struct CreditsLine {
  const char* const* heading;  // language slot of a section heading, or null
  const char* name;
  const char* role;            // begins "- ", or null
  const char* address;         // or null
};

const CreditsLine kCredits[] = {
    {&TXT_3a_crdevtem, nullptr, nullptr, nullptr},
    {nullptr, "Droventa team", "- programming and physics", nullptr},
    {nullptr, "Droventa team", "- tracks and cars", nullptr},
    {nullptr, "Droventa team", "- graphics and sound", nullptr},
    {&TXT_3a_crearlyc, nullptr, nullptr, nullptr},
    {nullptr, "the first drivers of the test builds", nullptr, nullptr},
    {&TXT_3a_crspthks, nullptr, nullptr, nullptr},
    {nullptr, "league organisers", "- race formats", "leagues.droventa.example"},
    {nullptr, "track surveyors", "- circuit measurements", nullptr},
    {nullptr, "sim racing clubs", "- driving feedback", "clubs.droventa.example"},
    {nullptr, "kart drivers", "- kart handling", nullptr},
    {nullptr, "wheel builders", "- force feedback tests", nullptr},
    {nullptr, "sound recordists", "- engine recordings", "sound.droventa.example"},
    {nullptr, "map makers", "- autocross layouts", nullptr},
    {nullptr, "server hosts", "- online test races", nullptr},
    {nullptr, "translators", "- language files", nullptr},
    {nullptr, "families and friends", "- patience", nullptr},
    {&TXT_3a_crbetats, nullptr, nullptr, nullptr},
    {nullptr, "the open test group", nullptr, nullptr},
    {nullptr, "the league test group", nullptr, nullptr},
    {&TXT_3a_crtransl, nullptr, nullptr, nullptr},
    {nullptr, "the language file volunteers", nullptr, nullptr},
    {nullptr, "English and Deutsch texts", nullptr, nullptr},
    {&TXT_3a_crmusicp, nullptr, nullptr, nullptr},
    {nullptr, "Ogg Vorbis audio decoder (libvorbis, libogg)", nullptr, nullptr},
};

constexpr float kCreditsHeight = 0.05f;
constexpr float kFirstRow = -0.1f;     // where the first heading's row starts, band permitting
constexpr float kRowPitch = 0.048f;    // rows within a section
constexpr float kSectionGap = 0.075f;  // from a section's last row to the next heading
constexpr float kBandGap = 0.01f;      // between the title band and the first row
constexpr float kLowestEnd = 0.98f;    // the last row ends above the screen's bottom edge

void Label(const char* text, float x, float y, int colour) {
  AddButton(nullptr, x, y, x + 0.9f, y + kCreditsHeight, 0, text, 0, 0, BUTTON_LABEL, &Palette[colour], nullptr);
}

// Walks the credits top to bottom from y with the two spacings scaled by
// k: a heading shares its row with the section's first entry; rows within
// a section are kRowPitch apart and the next heading starts kSectionGap
// below the section's last row. Calls row(line, y) for every line and
// returns the last row's y.
template <typename Row>
float WalkCredits(float y, float k, Row row) {
  bool sectionStarted = false;
  for (const CreditsLine& line : kCredits) {
    if (line.heading) {
      if (sectionStarted) y += kSectionGap * k;
      sectionStarted = false;
    } else {
      if (sectionStarted) y += kRowPitch * k;
      sectionStarted = true;
    }
    row(line, y);
  }
  return y;
}

// The credits start at y = -0.1, or just below the title band where the
// screen's shape brings the band lower; when they would then run past the
// bottom of the screen their spacing closes up to fit.
void DrawCredits() {
  const float start = std::max(kFirstRow, TitleBandBottom(TITLE_BAND_ONLY) + kBandGap);
  const float natural = WalkCredits(0.0f, 1.0f, [](const CreditsLine&, float) {}) + kCreditsHeight;
  const float room = kLowestEnd - start;
  const float k = natural > room && natural > kCreditsHeight ? (room - kCreditsHeight) / (natural - kCreditsHeight) : 1.0f;
  WalkCredits(start, k, [](const CreditsLine& line, float y) {
    if (line.heading) {
      Label(*line.heading, -0.85f, y, 21);
      return;
    }
    Label(line.name, -0.55f, y, 7);
    if (line.role) Label(line.role, -0.1f, y, 17);
    if (line.address) Label(line.address, 0.3f, y, 7);
  });
}

Screen* UpdateCreditsScreen(Screen* screen) {
  if (!screen->alive) {
    Screen* parent = screen->parent;
    delete screen;
    if (CfgEditorOptions & kSkipExitScreen) return nullptr;
    return CreateClosingScreen(parent);
  }
  if (screen->child || NoRender) return screen;
  DrawTitleOverlay(0xFFFFFFFFu, TITLE_BAND_ONLY);
  DrawCredits();
  return screen;
}

void DrawClosingPictures(const ClosingScreen* closing) {
  float g = ScreenHeight > 0 ? 0.2f * ScreenWidth / static_cast<float>(ScreenHeight) : 0.0f;
  if (IsWideScreen()) g /= 3.0f;
  if (g > 0.33f) g = 0.33f;
  for (int k = 0; k < 4; ++k) {
    if (!closing->pictures[k]) continue;
    const float x0 = -0.92f + 0.48f * k, x1 = -0.52f + 0.48f * k, y0 = 0.38f - g, y1 = 0.38f + g;
    DrawQuad2D(closing->pictures[k], x0, y0, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
  }
}

Screen* UpdateClosingScreen(Screen* screen) {
  ClosingScreen* closing = reinterpret_cast<ClosingScreen*>(screen);
  if (!screen->alive) {
    for (Material*& picture : closing->pictures) DeleteMaterial(&picture);
    delete closing;
    return nullptr;
  }
  if (screen->child || NoRender) return screen;
  DrawTitleOverlay(0xFFFFFFFFu, TITLE_CLOSING);
  DrawClosingPictures(closing);
  // No text cursor (-1) in the centred line.
  AddButton(nullptr, -1.0f, -0.05f, 1.0f, 0.01f, 0, TXT_3a_closinfo, -1, 0, BUTTON_CENTRED_TEXT, &Palette[18],
            nullptr);
  return screen;
}

}  // namespace

Screen* CreateCreditsScreen(Screen* parent) {
  Screen* screen = new (std::nothrow) Screen{};
  if (!screen) return nullptr;
  InitScreen(screen, parent, UpdateCreditsScreen, CloseOnKeyOrClick);
  return SetActiveScreen(screen);
}

Screen* CreateClosingScreen(Screen* parent) {
  ClosingScreen* closing = new (std::nothrow) ClosingScreen{};
  if (!closing) return nullptr;
  InitScreen(&closing->head, parent, UpdateClosingScreen, CloseOnKeyOrClick);
  for (int k = 0; k < 4; ++k) {
    int index;
    bool taken;
    do {
      index = NextMenuPictureIndex();
      taken = false;
      for (int j = 0; j < k; ++j) taken = taken || closing->indexes[j] == index;
    } while (taken);
    closing->indexes[k] = index;
    closing->pictures[k] = LoadMenuPicture(index);
  }
  return SetActiveScreen(&closing->head);
}

void CloseOnKeyOrClick(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    const MouseState* mouse = static_cast<const MouseState*>(data);
    if (!mouse->press) return;  // a movement or a release alone
  }
  CloseScreen(screen);
}
