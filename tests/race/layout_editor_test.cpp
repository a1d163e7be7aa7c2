// The layout editor in the free view over a session on the sample track:
// the edit keys place objects and markers through the frame bundles, the
// refusals say why, the width keys keep their bounds and round to even, and
// leaving asks about unsaved changes.
#include "race/layout_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/camera_motion.h"
#include "gfx/colour.h"
#include "gfx/engine/display_setup.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/scene_choices.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/layout_files.h"
#include "race/race_settings.h"
#include "race/session_keys.h"
#include "support/batch_recording_seam.h"
#include "support/fixed_math_ready.h"
#include "support/session_rig.h"
#include "ui/key_state.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/model_object_record.h"
#include "world/world.h"
#include "free_view_helpers.h"

namespace {

// The Delete key as the key state holds it (its virtual-key code).
constexpr int kDeleteKey = 46;

// Works the layout editor as a player would, in a free view over a running session. A key press
// becomes an edit packet that comes back through the session's frames and only then changes the
// world, so the tests run frames before they look at the result. Layout.loadedState tells whether
// work would be lost: 3 after an edit, 1 after a save. Tests that need many objects add them
// directly, without packets. The marker shapes are checked on their own, with no session.
std::string LastMessage() { return Messages.count > 0 ? Messages.visible[Messages.count - 1].text : ""; }

// Opens the free view with placing switched on and the mouse over a known window size. Keys,
// options and window size are shared globals, so TearDown puts them back for the tests that
// follow.
class LayoutEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    InitScreen(&owner, nullptr, nullptr, nullptr);
    rig.MakeRace(2);
    ASSERT_TRUE(rig.LoadWorld());
    session = rig.Start(&owner);
    ASSERT_NE(session, nullptr);
    for (int i = 0; i < 5; ++i) rig.Frame();
    savedOptions = CfgScreenOptions;
    CfgScreenOptions = (CfgScreenOptions & ~SO_FOLLOW_CAR & ~SO_INTERFACE_HIDDEN) | SO_PLACE_OBJECTS;
    FreeViewHeight = 2.6f;
    savedWidth = ScreenWidth, savedHeight = ScreenHeight;
    ScreenWidth = 640, ScreenHeight = 480;
    // Shift with U opens the free view; Shift is released at once so that later keys are read
    // without it.
    ShiftHeld = 1;
    int32_t key = 'U';
    HandleSessionKey(session, INPUT_KEY, &key);
    ShiftHeld = 0;
    view = FreeViewScreenPtr;
    ASSERT_NE(view, nullptr);
    // Starts with nothing unsaved, so that a 3 seen later comes from the test's own edit.
    Layout.loadedState = 0;
    ClearMessages();
  }
  void TearDown() override {
    if (FreeViewScreenPtr) {
      // An unsaved layout would make the exit ask first, and an open load would make it refuse.
      // Both are cleared so that the view really closes, whatever state the test ended in.
      Layout.loadedState = 0;
      AbandonLayoutLoad();
      ExitFreeView();
      UpdateChildScreen(&owner);
    }
    // A test that stopped early may have left a key held down.
    std::memset(KeyState, 0, sizeof KeyState);
    CfgScreenOptions = savedOptions;
    ScreenWidth = savedWidth, ScreenHeight = savedHeight;
  }

  // The camera 2.6 m over path node n, looking steeply down at the mouse in
  // the middle of the window.
  void Over(int n) { LookDownOverNode(view, n); }
  // Turns the camera above the horizon, where the mouse points at no ground. The direction is
  // updated after the pitch, which alone would not turn the view.
  void LookUp() {
    CurrentView->pitch = -4000;
    UpdateCameraDirection();
    ResetCameraMotion();
  }
  // A press and release of an edit key, then frames until the packets
  // have come back.
  void Tap(int key) {
    // The second call sees the key up, so that a later Tap of the same key counts as a new press.
    KeyState[key] = 1;
    EditLayoutKeys(view);
    KeyState[key] = 0;
    EditLayoutKeys(view);
    Frames(4);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      rig.Frame();
      UpdateChildScreen(&owner);
    }
  }
  int Layouts() const { return CurrentWorld->layoutObjectCount; }
  // Layout objects are the last entries of the world's object list: with 100 objects of which 7
  // belong to the layout, k = 0 is entry 93. k must be below layoutObjectCount, and removing an
  // object moves the later ones down.
  ModelObject* LayoutObjectAt(int k) const {
    World* w = CurrentWorld;
    return static_cast<ModelObject*>(w->objects[w->objectCount - w->layoutObjectCount + k]);
  }

  // Declared before the rig and so destroyed after it: the session keeps a pointer to this screen.
  Screen owner{};
  SessionRig rig;
  GameSession* session = nullptr;
  FreeViewScreen* view = nullptr;
  int32_t savedOptions = 0;
  int savedWidth = 0, savedHeight = 0;
};

}  // namespace

TEST_F(LayoutEditor, TheEditKeysPlaceObjectsAndMarkersThroughTheFrames) {
  view->selectedType = 2;  // the cone
  for (int n : {3, 5, 7}) {
    Over(n);
    Tap('O');
  }
  EXPECT_EQ(Layouts(), 3);
  EXPECT_EQ(LayoutObjectAt(0)->modelIndex, 2);
  EXPECT_EQ(Layout.loadedState, 3) << "a sent edit leaves the layout unsaved";
  Over(10);
  Tap('S');
  EXPECT_EQ(view->selectedType, -1) << "a marker clears the chosen type";
  EXPECT_EQ(RaceLaps, 1) << "a new marker starts the layout at one lap";
  Over(14);
  Tap('F');
  Over(18);
  Tap('1');
  Over(22);
  Tap('2');
  // Three cones and four markers.
  EXPECT_EQ(Layouts(), 7);
  for (int kind = 1; kind <= 4; ++kind) EXPECT_TRUE(LayoutHasMarkerKind(kind)) << kind;
  // Only three of the four markers count as checkpoints; the start marker is not one of them.
  EXPECT_EQ(LayoutCheckpoints.checkpointCount, 3);

  // Delete and move act on the selected object.
  view->selectedObject = CurrentWorld->objectCount - 7;  // the first cone
  Tap(kDeleteKey);
  EXPECT_EQ(Layouts(), 6);
  EXPECT_EQ(view->selectedObject, -1);
  view->selectedObject = CurrentWorld->objectCount - 6;
  // Taken from the first layout object, the one about to be moved. After the move it is looked for
  // in the last place, number 5.
  const Fixed before = LayoutObjectAt(0)->x;
  Over(30);
  Tap('M');
  // A move is a removal followed by an addition, so the count stays at six and the selection
  // follows the object to the end of the list.
  EXPECT_EQ(Layouts(), 6);
  EXPECT_NE(LayoutObjectAt(5)->x, before) << "the moved object is added again at the end";
  EXPECT_EQ(view->selectedObject, CurrentWorld->objectCount - 1);
  // M with the mouse above the horizon removes the object and adds nothing.
  LookUp();
  Tap('M');
  EXPECT_EQ(Layouts(), 5);
}

TEST_F(LayoutEditor, TheRefusalsSayWhy) {
  Over(5);
  // Neither a type nor an object is chosen yet, so placing, moving and deleting are each refused
  // with their own text.
  Tap('O');
  EXPECT_EQ(LastMessage(), TXT_3a_noobtype);
  Tap('M');
  EXPECT_EQ(LastMessage(), TXT_3a_noobselm);
  Tap(kDeleteKey);
  EXPECT_EQ(LastMessage(), TXT_3a_noobseld);
  Tap('F');
  ASSERT_EQ(Layouts(), 1);
  view->selectedType = 2;
  Over(9);
  Tap('F');
  EXPECT_EQ(LastMessage(), "A finish line has already been created");
  // The refused marker key still clears the chosen type.
  EXPECT_EQ(view->selectedType, -1);
  EXPECT_EQ(Layouts(), 1);

  // The 512th layout object is added, the next refused.
  for (int k = Layouts(); k < WORLD_MAX_LAYOUT_OBJECTS - 1; ++k) {
    LayoutObject r{};
    // World positions have 16 fraction bits, records count x and y in sixteenths of a metre and z
    // in quarters, hence the shifts by 12 and 14. Each round of 40 nodes moves a quarter metre
    // further aside so that no two objects coincide: k = 85 is node 5 with 16 + 8 = 24 units, or
    // 1.5 m.
    r.x = static_cast<int16_t>((CurrentWorld->currentPath->nodes[k % 40].centre.x >> 12) + 16 + k / 40 * 4);
    r.y = static_cast<int16_t>(CurrentWorld->currentPath->nodes[k % 40].centre.y >> 12);
    r.z = static_cast<uint8_t>(CurrentWorld->currentPath->nodes[k % 40].centre.z >> 14);
    r.model = 2;
    ASSERT_EQ(AddLayoutObject(r, 0, 0), 1) << k;
  }
  view->selectedType = 2;
  Over(60);
  Tap('O');
  EXPECT_EQ(Layouts(), WORLD_MAX_LAYOUT_OBJECTS);
  Over(62);
  Tap('O');
  EXPECT_EQ(LastMessage(), TXT_3a_noaddmor);
  EXPECT_EQ(Layouts(), WORLD_MAX_LAYOUT_OBJECTS);
}

TEST_F(LayoutEditor, TheWidthKeysKeepTheirBoundsAndTheHalfWidthRoundsToEven) {
  KeyState['E'] = 1;
  // A hundred steps are more than the range needs, so the width has to stop at its bound, 30 here
  // and 2 below.
  for (int k = 0; k < 100; ++k) LayoutRotateAndWidthKeys(view, 0.1f);
  KeyState['E'] = 0;
  EXPECT_FLOAT_EQ(view->markerWidth, 30.0f);
  KeyState['W'] = 1;
  for (int k = 0; k < 100; ++k) LayoutRotateAndWidthKeys(view, 0.1f);
  KeyState['W'] = 0;
  EXPECT_FLOAT_EQ(view->markerWidth, 2.0f);
  KeyState[188] = 1;  // comma
  for (int k = 0; k < 40; ++k) LayoutRotateAndWidthKeys(view, 0.1f);
  KeyState[188] = 0;
  // However long the key is held, the heading stays within half a turn either way.
  EXPECT_LE(view->heading, 3.1416f);
  EXPECT_GE(view->heading, -3.1416f);

  struct Case {
    float width;
    int half, shown;
  };
  // Halves go to the even neighbour: 15 / 2 = 7.5 becomes 8 and 13 / 2 = 6.5 becomes 6, so the
  // widths shown are 16 and 12. The two bounds halve exactly.
  for (const Case& c : {Case{15.0f, 8, 16}, Case{13.0f, 6, 12}, Case{2.0f, 1, 2}, Case{30.0f, 15, 30}}) {
    EXPECT_EQ(MarkerHalfWidth(c.width), c.half) << c.width;
    Tap('C');  // not an edit key: nothing happens
    // A second finish line would be refused, so the one from the previous round is taken away
    // first.
    if (LayoutHasMarkerKind(2)) {
      LayoutObject r;
      PackLayoutObject(&r, LayoutObjectAt(0));
      // The edit packet is built by hand, with the eight-byte record from byte 4, and applied at
      // once instead of going through the frames.
      uint8_t packet[LAYOUT_EDIT_SIZE] = {46, LAYOUT_REMOVE};
      std::memcpy(packet + 4, &r, 8);
      ApplyLayoutEdit(packet);
    }
    view->markerWidth = c.width;
    Over(12);
    Tap('F');
    ASSERT_EQ(Layouts(), 1);
    EXPECT_EQ(LayoutObjectAt(0)->markerWidth, c.half);
    EXPECT_EQ(2 * LayoutObjectAt(0)->markerWidth, c.shown);
  }
}

TEST_F(LayoutEditor, LeavingAsksAboutUnsavedChangesAndWaitsForALoad) {
  Over(5);
  Tap('S');
  ASSERT_EQ(Layout.loadedState, 3);
  // With unsaved changes the exit only opens a question as a child of the view, and the view stays
  // until it is answered.
  ExitFreeView();
  EXPECT_NE(view->screen.child, nullptr) << "Changes are not saved: Exit anyway?";
  EXPECT_EQ(FreeViewScreenPtr, view);
  ReactivateScreen(&view->screen);

  // Placing the marker set the laps to one, so a two after loading cannot be that default.
  RaceLaps = 2;
  ASSERT_EQ(SaveLayout("HV1_leave", nullptr), 1);
  EXPECT_EQ(Layout.loadedState, 1);
  ASSERT_EQ(LoadLayout("HV1_leave", nullptr, 1), 1);
  // A layout of one record is sent in one block; while it is open the view stays.
  if (LayoutLoading()) {
    ExitFreeView();
    EXPECT_EQ(LastMessage(), TXT_3a_noxwload);
  }
  Frames(4);
  EXPECT_FALSE(LayoutLoading());
  EXPECT_EQ(Layouts(), 1);
  EXPECT_EQ(RaceLaps, 2);
  ExitFreeView();
  // The view is gone only once its owner has updated its child screens.
  UpdateChildScreen(&owner);
  EXPECT_EQ(FreeViewScreenPtr, nullptr) << "a saved layout leaves at once";
}

TEST(LayoutMarkerShapes, EachKindHasItsShapeAndColourAlongItsHeading) {
  // The extent of a shape in its own axes: across the heading (cos, sin)
  // and along it (-sin, cos), in metres from the marker's place.
  struct Extent {
    // The limits start the wrong way round, so the first corner replaces all four.
    double acrossLow = 1e9, acrossHigh = -1e9, alongLow = 1e9, alongHigh = -1e9;
  };
  // A bar is twice halfWidth across and 1 m along, so 6 gives 12.0. The arrow is 1 m by 2 m and
  // needs no half width. Kind 0 has no shape.
  struct Case {
    int kind, halfWidth;
    float heading;
    int triangles;
    uint8_t r, g, b;
    double across, along;  // the shape's full extents
  } cases[] = {
      {1, 0, 0.0f, 3, 100, 220, 60, 1.0, 2.0},    {1, 0, 1.2f, 3, 100, 220, 60, 1.0, 2.0},
      {2, 6, 0.0f, 2, 230, 110, 90, 12.0, 1.0},   {3, 3, -2.0f, 2, 0, 0, 255, 6.0, 1.0},
      {4, 15, 3.0f, 2, 160, 160, 255, 30.0, 1.0}, {5, 1, 0.5f, 2, 0, 255, 255, 2.0, 1.0},
      {0, 0, 0.0f, 0, 0, 0, 0, 0.0, 0.0},
  };
  const Fixed x = 100 << 16, y = -40 << 16;
  for (const Case& c : cases) {
    LayoutMarkerShape shape;
    MakeLayoutMarkerShape(x, y, 2.5f, c.heading, c.halfWidth, c.kind, &shape);
    // Stops the test on a wrong count, because the loop below uses it to index the corners.
    ASSERT_EQ(shape.triangleCount, c.triangles) << c.kind;
    if (!c.triangles) continue;
    EXPECT_EQ(shape.r, c.r) << c.kind;
    EXPECT_EQ(shape.g, c.g) << c.kind;
    EXPECT_EQ(shape.b, c.b) << c.kind;
    Extent e;
    const double s = std::sin(c.heading), co = std::cos(c.heading);
    for (int t = 0; t < shape.triangleCount; ++t)
      for (const FixedVec& p : shape.corner[t]) {
        EXPECT_EQ(p.z, 2.5 * 65536) << "flat at the height";
        const double dx = (p.x - x) / 65536.0, dy = (p.y - y) / 65536.0;
        // Turns the offset back by the heading, so one pair of expected extents serves any angle.
        // At heading 0 across is simply dx and along is dy.
        const double across = dx * co + dy * s, along = -dx * s + dy * co;
        e.acrossLow = std::fmin(e.acrossLow, across), e.acrossHigh = std::fmax(e.acrossHigh, across);
        e.alongLow = std::fmin(e.alongLow, along), e.alongHigh = std::fmax(e.alongHigh, along);
      }
    EXPECT_NEAR(e.acrossHigh - e.acrossLow, c.across, 0.001) << c.kind;
    EXPECT_NEAR(e.alongHigh - e.alongLow, c.along, 0.001) << c.kind;
    EXPECT_NEAR(e.acrossHigh + e.acrossLow, 0.0, 0.001) << "centred across the heading";
    if (c.kind == 1) {
      EXPECT_NEAR(e.alongHigh, 1.0, 0.001) << "the arrow points along the heading";
    }
  }
}

TEST_F(LayoutEditor, TheOverlayDrawsEveryMarkerAndThePreviewAtTheMouse) {
  Over(10);
  Tap('S');
  Over(14);
  view->markerWidth = 8.0f;
  Tap('F');
  Over(18);
  Tap('1');
  Over(20);  // the mouse now over the ground beside node 20
  ASSERT_EQ(Layouts(), 3);
  const MeshDrawSeam saved = MeshDraw;
  MeshDraw = BatchRecordingSeam();
  // Gives the same answer for every sphere, so the count does not depend on what the camera sees.
  MeshDraw.frustumTestSphere = [](const FixedVec*, Fixed) { return 0; };
  auto draw = [&] {
    Recorded = BatchRecord{};
    DrawLayoutEditorOverlay(view);
    std::set<uint32_t> colours(Recorded.colours.begin(), Recorded.colours.end());
    // The recorder keeps three entries for a triangle. The record is emptied before each draw, so
    // every result stands for one call.
    return std::make_pair(static_cast<int>(Recorded.triangles.size() / 3), colours);
  };
  // Both windings of each triangle: the arrow's 3 and each bar's 2.
  view->selectedType = view->selectedObject = -1;
  auto [markers, colours] = draw();
  EXPECT_EQ(markers, 2 * (3 + 2 + 2));
  EXPECT_EQ(colours, (std::set<uint32_t>{PackColour(100, 220, 60), PackColour(230, 110, 90), PackColour(0, 0, 255)}));
  // The selected finish line previews its bar at the mouse.
  view->selectedObject = CurrentWorld->objectCount - 2;
  EXPECT_EQ(draw().first, markers + 4);
  // The chosen cone previews its mesh.
  view->selectedType = 2;
  EXPECT_GT(draw().first, markers);
  // Nothing at all while the interface is hidden or placing is off.
  for (int32_t off : {SO_INTERFACE_HIDDEN, 0}) {
    // The 0 stands for the second case, in which the placing option is removed instead of a hiding
    // one added. A type and an object are still chosen, so the previews have to vanish too.
    const int32_t options = CfgScreenOptions;
    CfgScreenOptions = off ? (options | off) : (options & ~SO_PLACE_OBJECTS);
    EXPECT_EQ(draw().first, 0) << off;
    CfgScreenOptions = options;
  }
  // The checks since the swap are all EXPECT, which does not leave the test, so the real seam is
  // put back even when one fails.
  MeshDraw = saved;
}

TEST_F(LayoutEditor, WhileALayoutLoadsThePanelShowsOnlyLoading) {
  for (int k = 0; k < 40; ++k) {
    const FixedVec c = CurrentWorld->currentPath->nodes[k].centre;
    LayoutObject r{};
    r.x = static_cast<int16_t>(c.x >> 12), r.y = static_cast<int16_t>(c.y >> 12), r.z = static_cast<uint8_t>(c.z >> 14);
    r.model = 2;
    ASSERT_EQ(AddLayoutObject(r, 0, 0), 1) << k;
  }
  ASSERT_EQ(SaveLayout("HV1_forty", nullptr), 1);
  ASSERT_EQ(LoadLayout("HV1_forty", nullptr, 0), 1);
  FreeViewPanelFrame(rig, &owner);
  // Forty records in three blocks, so the load is still open after the first frame and the loading
  // panel can be seen.
  ASSERT_TRUE(LayoutLoading()) << "40 records take three blocks, one a frame";
  EXPECT_NE(ButtonShowing(TXT_3a_loadinfo), nullptr);
  EXPECT_EQ(ButtonShowing(TXT_3a_fvspdlow), nullptr) << "nothing else meanwhile";
  // The limit of six frames makes a load that never ends fail the test instead of hanging it.
  for (int i = 0; i < 6 && LayoutLoading(); ++i) FreeViewPanelFrame(rig, &owner);
  // One more frame lets the panel be laid out again with the load finished.
  FreeViewPanelFrame(rig, &owner);
  EXPECT_FALSE(LayoutLoading());
  EXPECT_EQ(Layouts(), 40);
  EXPECT_EQ(ButtonShowing(TXT_3a_loadinfo), nullptr);
  EXPECT_NE(ButtonShowing(TXT_3a_fvspdlow), nullptr);
}
