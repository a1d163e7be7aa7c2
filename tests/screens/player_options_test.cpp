// The player options page on the sample data, driven frame by frame under a
// plain host screen, its buttons clicked as the button list would click them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "app/command_line.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "ui/file_picker.h"
#include "support/fixed_math_ready.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "app/startup.h"
#include "app/window_messages.h"
#include "support/dialog_test_support.h"
#include "gfx/camera.h"
#include "gfx/display_mode_stack.h"
#include "gfx/glyph_font.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/mesh_object.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "race/credits.h"
#include "race/game_state.h"
#include "screens/option_pages.h"
#include "screens/player_options.h"
#include "support/temp_folder.h"
#include "support/triangle_counting_seam.h"
#include "vehicle/human_model.h"

namespace {

using dialog_test::HostScreen;

// Runs the page against generated data in a fresh temporary folder, with a host screen as its
// parent and a counter in place of the mesh drawing. Open creates the page and draws one frame,
// which fills the global button list; the finders read that list, and Press or a simulated click
// acts on what they return. CloseWithEsc then closes the page, and Packets reads back what it
// announced. Settings, texts, model and bundle are globals shared by the tests, so SetUp gives the
// ones used here known values.
class PlayerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentView = nullptr;  // whatever an earlier test in this process left
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    PrepareFixedMath();
    ProgramMode = MODE_NORMAL;
    MprPlayback = 0;
    dialog_test::ResetInterface();
    ClearDisplayModeStack();
    ClearMessages();
    BindLanguageSlots();
    ASSERT_EQ(HumanModel::Load(), 1);
    // Clearing the whole array also wipes the plate, which is kept in the same array from byte 24
    // on.
    std::memset(PlayerChoice.playerName, 0, sizeof PlayerChoice.playerName);
    std::strcpy(PlayerChoice.playerName, "Tester");
    // The plate is eight bytes with no guaranteed terminator: six characters and two zeros here,
    // but a full plate uses all eight. Hence memcpy here and sized strings in the checks.
    std::memcpy(CfgPlate, "DRV 01\0\0", 8);
    CfgHumanIndex = 0;
    CfgSwapSide = 0;
    CfgLidColour = {100, 100, 100, 0};
    std::strcpy(CfgLidTex, "HEplain");
    CfgLanguage[0] = 0;
    CtrlHeld = ShiftHeld = 0;
    NoRender = 0;
    EmptyBundle();
    savedSeam = MeshDraw;
    MeshDraw = TriangleCountingSeam();
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
  }
  void TearDown() override {
    // A page left open by a test is closed first, while the model and the counting seam are still
    // in place. CloseScreen alone does not finish the job; the page goes away in the frame that
    // follows.
    if (CurrentPlayerOptions) {
      CloseScreen(&CurrentPlayerOptions->head);
      Frame();
    }
    MeshDraw = savedSeam;
    HumanModel::Unload();
    BindLanguageSlots();
    ClearDisplayModeStack();
    CtrlHeld = ShiftHeld = 0;
    dialog_test::EndInterface();
  }

  // The frame at the end matters: until it has run, the button list holds nothing of the page for
  // the finders to return.
  void Open(int firstStartMode = 0) {
    OpenChildScreen(&host.head, CreatePlayerOptions(&host.head, firstStartMode));
    ASSERT_NE(CurrentPlayerOptions, nullptr);
    Frame();
  }
  void Frame() {
    // Reset before drawing, so that the count is that of one frame and not a running total.
    DrawnTriangles = 0;
    dialog_test::Frame(&host.head);
  }
  // Esc to the page, and the frame in which it closes.
  void CloseWithEsc() {
    dialog_test::Key(27);
    Frame();
  }

  // The first element holds the offset where the used part ends, so setting it back to the start
  // offset drops the content without touching the bytes.
  static void EmptyBundle() { OutBundle[0] = OUT_BUNDLE_EMPTY; }
  // The sub-packets added to the outgoing bundle, each as its bytes.
  static std::vector<std::string> Packets() {
    std::vector<std::string> out;
    // A sub-packet is a length byte followed by that many bytes. One of 4 bytes therefore moves
    // the offset on by 5, and the walk ends at the used end held in element 0.
    for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0]; at += 1 + OutBundle[at])
      out.emplace_back(reinterpret_cast<const char*>(OutBundle + at + 1), OutBundle[at]);
    return out;
  }
  // The last button of this frame with a text of its own that is the text
  // (by address or by content), or null.
  static const Button* Find(const char* text) {
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const int32_t kind = Buttons.buttons[i].kind;
      // Other kinds keep something else in the text word; a cycle button, for example, holds a
      // table of texts there. Comparing it as a string would read the wrong memory, so they are
      // passed over.
      if (kind != BUTTON_PLAIN && kind != BUTTON_CLICK && kind != BUTTON_LABEL && kind != BUTTON_TITLE) continue;
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      if (t == text || (t && text && std::strcmp(t, text) == 0)) return &Buttons.buttons[i];
    }
    return nullptr;
  }
  // The figure arrows (the font's arrow glyphs): 0 previous, 1 next.
  static const Button* Arrow(int id) { return dialog_test::ButtonAt(id ? 0.65f : 0.5f, 0.42f); }
  // The result keeps the order of the button list, which is why the tests can take byte slider 0
  // as red and 1 as green. The pointers lead into the global list, so fetch them again after a
  // frame.
  static std::vector<const Button*> OfKind(int32_t kind) {
    std::vector<const Button*> out;
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].kind == kind) out.push_back(&Buttons.buttons[i]);
    return out;
  }
  // What the button list calls when the button is released.
  static void Press(const Button* b) {
    // A failed assertion in this helper ends only the helper; the calling test goes on with its
    // next statement.
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->callback, nullptr);
    b->callback(b->owner, b->a.Int(), b->value.raw);
  }
  // The value button of the kind in the row of the label.
  static const Button* RowButton(const char* label, int32_t kind) {
    const Button* l = Find(label);
    if (!l) return nullptr;
    // Buttons of one row share exactly the same top edge, so comparing the floats for equality is
    // enough. The first button of the kind in that row wins.
    for (const Button* b : OfKind(kind))
      if (b->y0 == l->y0) return b;
    return nullptr;
  }
  // The text that the text field of the row edits.
  static char* FieldOf(const char* label) {
    const Button* b = RowButton(label, BUTTON_TEXT_FIELD);
    return b ? b->value.Ptr<char>() : nullptr;
  }

  // Constructed before SetUp runs, so the generator, called with the current folder as its target,
  // writes into the temporary one.
  TempFolder folder;
  HostScreen host{};
  MeshDrawSeam savedSeam{};
};

// Each case changes one thing on a freshly opened page and lists the packet types that closing
// must send. The country is saved but not announced, so its list is empty.
TEST_F(PlayerOptionsTest, ClosingAnnouncesWhatChangedAndSaves) {
  struct Case {
    const char* what;
    std::function<void(PlayerOptionsTest*)> change;
    std::vector<int> types;
  };
  const std::vector<Case> cases = {
      {"nothing", [](PlayerOptionsTest*) {}, {}},
      {"name", [](PlayerOptionsTest*) { std::strcpy(FieldOf(TXT_3a_plyrname), "Renamed"); }, {PKT_CHANGE_NAME}},
      {"plate", [](PlayerOptionsTest*) { std::strcpy(FieldOf(TXT_3a_numplate), "NEW 7"); }, {PKT_CHANGE_NAME}},
      {"figure", [](PlayerOptionsTest*) { Press(Arrow(1)); }, {PKT_CHANGE_PLAYER}},
      {"colour",
       [](PlayerOptionsTest*) {
         const Button* red = OfKind(BUTTON_BYTE_SLIDER)[0];
         *red->value.Ptr<uint8_t>() = 170;
         // The value is written first and the callback run after it, as the page would find things
         // once a slider has been moved.
         red->callback(red->owner, 0, 0);
       },
       {PKT_CHANGE_INFO}},
      {"country only", [](PlayerOptionsTest*) { std::strcpy(FieldOf(TXT_3a_countryc), "Utopia"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed before each case, so that finding the file afterwards proves this closing wrote it
    // and not the one before.
    std::filesystem::remove("cfg.txt");
    // Name, plate and figure start afresh, but the colour stays at the 170 set by its case. The
    // country case after it still expects no packet, since the page compares with the values it
    // was opened with.
    std::strcpy(PlayerChoice.playerName, "Tester");
    std::memcpy(CfgPlate, "DRV 01\0\0", 8);
    CfgHumanIndex = 0;
    Open();
    c.change(this);
    // Whatever the change itself sent is dropped here, leaving only the packets of the closing.
    EmptyBundle();
    CloseWithEsc();
    EXPECT_EQ(CurrentPlayerOptions, nullptr);
    EXPECT_EQ(host.head.child, nullptr);
    std::vector<int> types;
    // The first byte of a packet is its type. The cast keeps types above 127 from turning negative
    // where char is signed.
    for (const std::string& p : Packets()) types.push_back(static_cast<uint8_t>(p[0]));
    EXPECT_EQ(types, c.types);
    EXPECT_TRUE(std::filesystem::exists("cfg.txt")) << "closing saves";
  }
}

// Checks the three closing packets byte by byte and in order: name with plate, figure, then
// helmet.
TEST_F(PlayerOptionsTest, AnnouncementsCarryTheNewValues) {
  Open();
  std::strcpy(FieldOf(TXT_3a_plyrname), "Renamed");
  std::strcpy(FieldOf(TXT_3a_numplate), "NEW 7");
  Press(Arrow(1));
  Frame();
  const Button* green = OfKind(BUTTON_BYTE_SLIDER)[1];
  *green->value.Ptr<uint8_t>() = 20;
  green->callback(green->owner, 0, 0);
  EmptyBundle();
  CloseWithEsc();
  const std::vector<std::string> p = Packets();
  ASSERT_EQ(p.size(), 3u);
  // Four header bytes with type 6, the name padded to 24 bytes (7 + 17) and the plate padded to 8
  // (5 + 3), 36 in all. The explicit lengths are needed because a plain literal would stop at its
  // first zero.
  std::string name = std::string("\x06\0\0\0", 4) + "Renamed" + std::string(17, '\0') + "NEW 7" + std::string(3, '\0');
  EXPECT_EQ(p[0], name);
  EXPECT_EQ(p[1], std::string("\x08\x01\0\0", 4));
  // After the header come the colour bytes 100, 20, 100, 0, where only green was changed, and then
  // the skin name padded to 16 bytes (7 + 9).
  std::string info = std::string("\x38\0\0\0", 4) + std::string("\x64\x14\x64\0", 4) + "HEplain" + std::string(9, '\0');
  EXPECT_EQ(p[2], info);
  EXPECT_EQ(std::string(CfgPlate, 8), std::string("NEW 7\0\0\0", 8));
  EXPECT_EQ(std::string(PlayerChoice.playerName + 24, 8), std::string("NEW 7\0\0\0", 8))
      << "the local player's record carries the plate";
  EXPECT_NE(folder.ReadFile("cfg.txt").find("Plate NEW 7"), std::string::npos);
  EXPECT_NE(folder.ReadFile("cfg.txt").find("Ply Name Renamed"), std::string::npos);
}

TEST_F(PlayerOptionsTest, FirstStartModeIgnoresKeysAndDoesNotSave) {
  Open(1);
  EXPECT_NE(Find(TXT_3a_wlcm_zov), nullptr);
  EXPECT_EQ(Find(TXT_3a_tit_plyr), nullptr);
  dialog_test::Key(27);
  dialog_test::Key('Q');
  Frame();
  ASSERT_NE(CurrentPlayerOptions, nullptr) << "keys do not close the page";
  dialog_test::ClickButton(*RowButton(TXT_3a_poschoos, BUTTON_CYCLE));  // no packet in first-start mode
  EXPECT_EQ(CfgSwapSide, 1);
  EXPECT_TRUE(Packets().empty());
  // Closing from code still works in this mode, where the keys do not, and it leaves no settings
  // file behind.
  CloseScreen(&CurrentPlayerOptions->head);
  Frame();
  EXPECT_EQ(CurrentPlayerOptions, nullptr);
  EXPECT_FALSE(std::filesystem::exists("cfg.txt"));
}

TEST_F(PlayerOptionsTest, RowsChangeTheirSettings) {
  Open();
  EXPECT_NE(Find(TXT_3a_tit_plyr), nullptr);
  EXPECT_EQ(FieldOf(TXT_3a_plyrname), PlayerChoice.playerName);
  EXPECT_EQ(FieldOf(TXT_3a_countryc), CfgCountry);
  EXPECT_STREQ(FieldOf(TXT_3a_numplate), "DRV 01");
  struct Row {
    const char* label;
    int32_t* setting;
    const char* first;
    const char* second;
  };
  const Row rows[] = {{TXT_3a_poschoos, &CfgSwapSide, TXT_3a_rght_brk, TXT_3a_left_brk},
                      {TXT_3a_speedcho, &CfgMilesKM, TXT_3a_brak_mph, TXT_3a_brak_kmh},
                      {TXT_3a_pressure, &CfgPSIBar, TXT_3a_brak_psi, TXT_3a_brak_bar}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    *r.setting = 0;
    Frame();
    const Button* cycle = RowButton(r.label, BUTTON_CYCLE);
    ASSERT_NE(cycle, nullptr);
    ASSERT_EQ(cycle->a.Int(), 2);
    // The button points to a table of addresses of text variables, not to the texts themselves, so
    // one more dereference gives the text in the language now loaded.
    const char* const* const* texts = cycle->text.Ptr<const char* const* const>();
    EXPECT_EQ(*texts[0], r.first);
    EXPECT_EQ(*texts[1], r.second);
    EmptyBundle();
    dialog_test::ClickButton(*cycle);
    EXPECT_EQ(*r.setting, 1);
    // Only the driving side reaches the game at once.
    const std::vector<std::string> sent = Packets();
    if (r.setting == &CfgSwapSide) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], std::string("\x09\x01\0\0", 4));
    } else {
      EXPECT_TRUE(sent.empty());
    }
    Frame();
    // The button is looked up again because the frame has rebuilt the list. With two choices the
    // second click wraps from 1 back to 0.
    dialog_test::ClickButton(*RowButton(r.label, BUTTON_CYCLE));
    EXPECT_EQ(*r.setting, 0);
  }
  // The credits counter.
  Credits = 1;
  Frame();
  EXPECT_NE(Find("1 credit"), nullptr);
}

// The sample model has nine figures, so 200 is out of range and opening replaces it with 0. The
// closing comparison still counts that as a change and announces figure 0.
TEST_F(PlayerOptionsTest, AStoredFigureBeyondTheModelShowsAndStoresFigureZero) {
  CfgHumanIndex = 200;
  Open();
  EXPECT_EQ(CfgHumanIndex, 0);
  EXPECT_EQ(CurrentPlayerOptions->figure, 0);
  EXPECT_EQ(CurrentPlayerOptions->pose.figure, &HumanModel::figures[0]);
  EmptyBundle();
  CloseWithEsc();
  ASSERT_EQ(Packets().size(), 1u) << "the figure differs from the one stored";
  EXPECT_EQ(Packets()[0], std::string("\x08\0\0\0", 4));
}

TEST_F(PlayerOptionsTest, FigureSteppingSkipsFiguresThatCannotSit) {
  // Sample model: figures 0-2 male drivers, 3-4 female drivers, 5-8 crowd.
  struct Case {
    int from, id, ctrlShift, to;
  };
  // From 4, next passes over the crowd figures 5 to 8 and wraps to 0; from 0, previous wraps and
  // lands on 4. With Ctrl and Shift held the crowd is allowed, so the same steps give 5 and 8.
  const Case cases[] = {{0, 1, 0, 1}, {4, 1, 0, 0}, {0, 0, 0, 4}, {2, 0, 0, 1},
                        {4, 1, 1, 5}, {0, 0, 1, 8}};
  Open();
  for (const Case& c : cases) {
    CfgHumanIndex = c.from;
    CtrlHeld = ShiftHeld = c.ctrlShift;
    Frame();
    Press(Arrow(c.id));
    EXPECT_EQ(CfgHumanIndex, c.to) << c.from << " step " << c.id << " ctrl+shift " << c.ctrlShift;
    // The arrow changes the setting at once, but the preview only takes up the new figure in the
    // next frame.
    Frame();
    EXPECT_EQ(CurrentPlayerOptions->figure, c.to) << "the preview follows";
    EXPECT_EQ(CurrentPlayerOptions->pose.figure, &HumanModel::figures[c.to]);
  }
  CtrlHeld = ShiftHeld = 0;
  // The figure button names the body and steps back.
  CfgHumanIndex = 3;
  Frame();
  ASSERT_NE(Find(TXT_3a_smallwmn), nullptr);
  EXPECT_EQ(Find(TXT_3a_smallman), nullptr);
  dialog_test::ClickButton(*Find(TXT_3a_smallwmn));
  EXPECT_EQ(CfgHumanIndex, 2);
  Frame();
  EXPECT_NE(Find(TXT_3a_smallman), nullptr);
}

TEST_F(PlayerOptionsTest, NoSelectableFigureLeavesTheFigureAlone) {
  Open();
  // With the seatable mark gone from all figures, the search finds no candidate. It must still
  // come to an end, and leave the setting at 2.
  for (int f = 0; f < HumanModel::figureCount; ++f) HumanModel::figures[f].kind &= ~HUMAN_PART_SEATABLE;
  CfgHumanIndex = 2;
  Frame();
  Press(Arrow(1));
  EXPECT_EQ(CfgHumanIndex, 2);
}

TEST_F(PlayerOptionsTest, PreviewPoseIsAStoredPoseWithItsFlagOrTheCurrentOne) {
  Open();
  PlayerOptions* page = CurrentPlayerOptions;
  const Skeleton& skeleton = HumanModel::skeletons[0];
  ASSERT_EQ(page->pose.boneCount, skeleton.boxCount);
  // The sample poses have flag bit 0 clear: the skeleton's present pose.
  SkeletonPose* present = skeleton.CapturePose();
  EXPECT_EQ(std::memcmp(page->pose.bones, present, sizeof(FixedTransform) * skeleton.boxCount), 0);
  delete[] present;
  // The second pose marked: it is the only one that can come up.
  CrowdPose& wave = HumanModel::bodies[0].crowdPoses[1];
  wave.flags |= 1;
  // Several seeds, because the pose is picked at random: the marked one has to come up whatever
  // the draw.
  for (int seed : {0, 1, 2, 3}) {
    RandomSeed = seed;
    LoadPreviewFigure(page);
    ASSERT_NE(page->pose.bones, nullptr);
    EXPECT_EQ(std::memcmp(page->pose.bones, wave.first.frames[0].pose, sizeof(FixedTransform) * skeleton.boxCount), 0)
        << seed;
  }
}

TEST_F(PlayerOptionsTest, PreviewDrawsTheFigureWithItsHelmetOverTheMenusOnly) {
  Open();
  const int body = HumanModel::figures[0].meshes[0]->triangleCount;
  Frame();
  // More triangles than the body mesh has can only come from something drawn besides it.
  EXPECT_GT(DrawnTriangles, body) << "figure and helmet";
  EXPECT_NE(Find(TXT_3a_smallman), nullptr);
  const uint16_t angle = CurrentPlayerOptions->previewAngle;
  ElapsedMs = 10;
  Frame();
  EXPECT_NE(CurrentPlayerOptions->previewAngle, angle) << "the figure turns";
  EXPECT_EQ(CurrentView, nullptr) << "the view in use before is put back";
  // A race scene behind: no preview, no figure button, the rest stays.
  DisplayModeStack[++DisplayModeDepth] = 1;
  Frame();
  EXPECT_EQ(DrawnTriangles, 0);
  EXPECT_EQ(Find(TXT_3a_smallman), nullptr);
  EXPECT_NE(Arrow(0), nullptr);
  EXPECT_NE(Find(CfgLidTex), nullptr);
  // Nothing drawn this frame: no buttons either.
  ClearDisplayModeStack();
  NoRender = 1;
  Frame();
  EXPECT_EQ(Buttons.count, 0);
  EXPECT_EQ(DrawnTriangles, 0);
}

TEST_F(PlayerOptionsTest, ReloadAfterADeviceResetRebuildsFigureAndHelmet) {
  ReloadPlayerOptionsPreview();  // no page: nothing
  Open();
  PlayerOptions* page = CurrentPlayerOptions;
  // Stands in for the reset by freeing the pose and the helmet meshes. The page must get through a
  // frame without them, drawing nothing, until the reload builds both again.
  page->pose.Free();
  page->helmet.FreeMeshes();
  Frame();
  EXPECT_EQ(DrawnTriangles, 0);
  ReloadPlayerOptionsPreview();
  EXPECT_NE(page->pose.bones, nullptr);
  EXPECT_NE(page->helmet.meshes[0], nullptr);
  Frame();
  EXPECT_GT(DrawnTriangles, HumanModel::figures[0].meshes[0]->triangleCount);
}

TEST_F(PlayerOptionsTest, HelmetSkinComesFromThePicker) {
  Open();
  dialog_test::ClickButton(*Find(CfgLidTex));
  ASSERT_NE(host.head.child->child, nullptr) << "the skin picker";
  Frame();
  const Button* name = Find("HEstars");
  ASSERT_NE(name, nullptr);
  dialog_test::ClickButton(*name);
  Frame();
  EXPECT_EQ(CurrentPlayerOptions->head.child, nullptr);
  EXPECT_STREQ(CfgLidTex, "HEstars");
  EXPECT_TRUE(CurrentPlayerOptions->helmetChanged);
  EXPECT_NE(Find("HEstars"), nullptr) << "the skin button shows the name";
  EmptyBundle();
  CloseWithEsc();
  ASSERT_EQ(Packets().size(), 1u);
  // Byte 8 is where the skin name starts, after four header bytes and four colour bytes.
  EXPECT_EQ(Packets()[0].substr(8), std::string("HEstars") + std::string(9, '\0'));
}

TEST_F(PlayerOptionsTest, LanguageRowsOnlyWithMoreThanOneFile) {
  // The sample data has one language file.
  Open();
  EXPECT_EQ(Find(TXT_3a_langcoln), nullptr);
  EXPECT_EQ(Find("Deutsch"), nullptr);
  // The page is closed and opened again around the new file, so that the second opening finds two
  // languages.
  CloseWithEsc();
  WriteEnglishFile();
  Open();
  ASSERT_NE(Find(TXT_3a_langcoln), nullptr);
  const Button* english = Find("English");
  const Button* deutsch = Find("Deutsch");
  ASSERT_NE(english, nullptr);
  ASSERT_NE(deutsch, nullptr);
  EXPECT_TRUE(dialog_test::SameColour(english->colour, 255, 255, 160)) << "the chosen language is highlighted";
  EXPECT_FALSE(dialog_test::SameColour(deutsch->colour, 255, 255, 160));
  EXPECT_EQ(Find(TXT_3a_languagt), nullptr) << "no picker for a short list";
  dialog_test::ClickButton(*deutsch);
  EXPECT_STREQ(CfgLanguage, "Deutsch");
  EXPECT_STREQ(TXT_3a_hostfull, "Host ist voll");
  Frame();
  EXPECT_TRUE(dialog_test::SameColour(Find("Deutsch")->colour, 255, 255, 160)) << "now Deutsch is the chosen one";
  // English is stored as an empty name, and the texts switch back at once, without waiting for a
  // frame.
  Press(Find("English"));
  EXPECT_STREQ(CfgLanguage, "");
  EXPECT_STREQ(TXT_3a_hostfull, "Host is full");
}

TEST_F(PlayerOptionsTest, EnglishInAnyCaseEmptiesTheLanguage) {
  for (const char* name : {"English", "english", "ENGLISH"}) {
    // Going to Deutsch first makes sure each spelling really has a language to undo.
    SelectLanguage("Deutsch");
    ASSERT_STREQ(CfgLanguage, "Deutsch");
    SelectLanguage(name);
    EXPECT_STREQ(CfgLanguage, "") << name;
    EXPECT_STREQ(TXT_3a_hostfull, "Host is full") << name;
  }
}

TEST_F(PlayerOptionsTest, ManyLanguageFilesShowSixteenAndThePicker) {
  // Seventeen files and the sample's own Deutsch make 18, more than the rows can hold. The rest is
  // reached through the picker.
  for (int i = 0; i < 17; ++i) folder.WriteFile("data/language/Lang" + std::to_string(i) + ".txt", "x\n\n");
  Open();
  int shown = 0;
  for (const Button* b : OfKind(BUTTON_CLICK))
    if (b->x0 == CurrentRowLayout->valueX0) ++shown;
  EXPECT_EQ(shown, PLAYER_OPTIONS_LANGUAGE_ROWS);
  const Button* picker = Find(TXT_3a_languagt);
  ASSERT_NE(picker, nullptr);
  EXPECT_FLOAT_EQ(picker->x0, 0.6f);
  Press(picker);
  ASSERT_NE(CurrentPlayerOptions->head.child, nullptr);
  Frame();
  dialog_test::ClickButton(*Find("Deutsch"));
  Frame();
  EXPECT_STREQ(CfgLanguage, "Deutsch");
}

TEST_F(PlayerOptionsTest, TypedNameAndPlateKeepToTheirFields) {
  // A marker directly behind the 24-byte name: a typed name running past its end would overwrite
  // it.
  std::memcpy(PlayerChoice.playerName + 24, "OLDPLATE", 8);
  Open();
  dialog_test::ClickButton(*RowButton(TXT_3a_plyrname, BUTTON_TEXT_FIELD));
  ASSERT_NE(CurrentPlayerOptions->head.child, nullptr) << "the typed entry";
  // Six backspaces remove "Tester"; the 31 characters typed after them are cut to 23, and Enter
  // ends the entry.
  dialog_test::Keys("\b\b\b\b\b\bAnn_Driverson_of_Longfield_Lane\r");
  EXPECT_EQ(ActiveScreen, &CurrentPlayerOptions->head);
  Frame();
  EXPECT_STREQ(PlayerChoice.playerName, "Ann_Driverson_of_Longfi") << "23 characters and the terminator";
  EXPECT_EQ(std::string(PlayerChoice.playerName + 24, 8), "OLDPLATE") << "the plate bytes are not touched";
  dialog_test::ClickButton(*RowButton(TXT_3a_numplate, BUTTON_TEXT_FIELD));
  dialog_test::Keys("\b\b\b\b\b\bABCDEFGHIJ\r");
  Frame();
  // Ten characters typed, eight kept. The page's own copy has room for a terminator, while the
  // stored plate checked below is the bare eight bytes.
  EXPECT_STREQ(CurrentPlayerOptions->plate, "ABCDEFGH");
  EmptyBundle();
  CloseWithEsc();
  ASSERT_EQ(Packets().size(), 1u);
  EXPECT_EQ(Packets()[0].substr(4), std::string("Ann_Driverson_of_Longfi\0ABCDEFGH", 32));
  EXPECT_EQ(std::string(CfgPlate, 8), "ABCDEFGH");
}

}  // namespace
