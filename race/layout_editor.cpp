/*
 * Turns the free view's edit keys, panel rows and questions into layout edits, queued as race
 * packets while the world's arrays are merely read. AddLayoutEditorRows drives a pass: it adds the
 * rows and, while placing, polls the edit keys and puts a clickable marker at the layout objects.
 * The selection in FreeViewScreen (an object index and a model type) links the passes, and is
 * often set ahead of the packet that makes it valid. Layout.loadedState picks the save row and the
 * question on leaving: 1 is settled, 2 freshly loaded, 3 changed.
 */
#include "race/layout_editor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/config.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/sim_math.h"
#include "base/string_helpers.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/object3d.h"
#include "gfx/palette.h"
#include "race/free_view.h"
#include "race/free_view_panel.h"
#include "race/frame_stream.h"
#include "race/game_packets.h"
#include "race/game_session.h"
#include "race/layout_files.h"
#include "race/race.h"
#include "race/race_menus.h"
#include "race/race_settings.h"
#include "race/replay_control.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "ui/file_picker.h"
#include "ui/key_state.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/model_object_record.h"
#include "world/pot.h"
#include "world/world.h"

namespace {

constexpr int kVkComma = 188, kVkPeriod = 190, kVkDelete = 46;
// The edit keys in the order of their edge flags (key-state codes: the
// Delete key's virtual-key code, not the text editor's KEY_DELETE).
constexpr int kEditKeys[8] = {'M', 'O', kVkDelete, 'S', 'F', '1', '2', '3'};

constexpr float kPanelX0 = FREE_VIEW_PANEL_X0, kPanelX1 = FREE_VIEW_PANEL_X1, kRow = FREE_VIEW_ROW;

char NameText[40], CountText[32], LapsText[32];
// Indexed by duplicator number; 16 name bytes and a terminator each.
char ModelNames[256][17];

// Without a world the layout counts as full, so callers that pass this test may use CurrentWorld.
// The layout's own limit and the limit on all world objects both apply.
bool LayoutFull() {
  const World* w = CurrentWorld;
  return !w || w->layoutObjectCount >= WORLD_MAX_LAYOUT_OBJECTS || w->objectCount >= WORLD_MAX_OBJECTS;
}

// The selected object when it is one of the layout's model objects.
ModelObject* SelectedLayoutObject(const FreeViewScreen* v) {
  const World* w = CurrentWorld;
  const int i = v->selectedObject;
  // Layout objects fill the last layoutObjectCount slots of the world's list: with 50 objects of
  // which 10 are the layout's, indices 40 to 49 pass. The test also turns away -1 (nothing
  // selected) and an index whose object has not arrived yet.
  if (!w || i < 0 || i >= w->objectCount || i < w->objectCount - w->layoutObjectCount) return nullptr;
  return w->objects[i] && w->objects[i]->IsModel() ? static_cast<ModelObject*>(w->objects[i]) : nullptr;
}

void SendEdit(int operation, const LayoutObject& record) {
  // Bytes 0 and 1 are the type and operation, 2 and 3 stay zero, and the record starts at byte 4.
  uint8_t packet[LAYOUT_EDIT_SIZE] = {PKT_LAYOUT_EDIT, static_cast<uint8_t>(operation)};
  std::memcpy(packet + 4, &record, sizeof record);
  AddRacePacket(packet, sizeof packet);
}

// A sent change ends the single-player recording and leaves the layout
// unsaved.
void MarkChanged() {
  StopSprRecording();
  Layout.loadedState = 3;
}

// The laps travel in one byte, so callers keep them within 1 to 255.
void SendLapsClear(int laps) {
  const uint8_t packet[4] = {PKT_CHANGE_LAPS_CLEAR, static_cast<uint8_t>(laps), 0, 0};
  AddRacePacket(packet, sizeof packet);
}

bool GameIdle() { return GameState == GAME_IDLE; }

// A move is a remove of the old record followed by an add at the mouse. The new record takes the
// view's current heading and marker width, not the old object's.
void MoveSelected(FreeViewScreen* v) {
  ModelObject* o = SelectedLayoutObject(v);
  if (!o) {
    AddSystemMessage(TXT_3a_noobselm);
    v->selectedObject = -1;
    return;
  }
  LayoutObject old;
  // The record, kind and model are taken from the object before its removal is sent, as they are
  // needed to build both packets.
  PackLayoutObject(&old, o);
  const int kind = LayoutMarkerKind(o);
  const int type = o->modelIndex;
  SendEdit(LAYOUT_REMOVE, old);
  LayoutObject moved;
  const int savedType = v->selectedType;
  // For kind 0 PickLayoutRecord takes the model from selectedType, so the object's own model is
  // put there for the call and the user's choice restored afterwards, also when no point is found.
  v->selectedType = type;
  const int found = PickLayoutRecord(v, &moved, kind);
  v->selectedType = savedType;
  if (!found) {
    v->selectedObject = -1;  // the object is gone and nothing takes its place
    return;
  }
  SendEdit(LAYOUT_ADD, moved);
  MarkChanged();
  // The remove takes one object off the list and the add appends one, so the count ends where it
  // was and the moved object is expected last: index 49 of 50.
  v->selectedObject = CurrentWorld->objectCount - 1;
}

void AddObject(FreeViewScreen* v) {
  if (v->selectedType < 0) {
    AddSystemMessage(TXT_3a_noobtype);
    return;
  }
  if (LayoutFull()) {
    AddSystemMessage(TXT_3a_noaddmor);
    return;
  }
  LayoutObject r;
  if (!PickLayoutRecord(v, &r, 0)) {
    v->selectedObject = -1;
    return;
  }
  SendEdit(LAYOUT_ADD, r);
  MarkChanged();
  // The add has not taken effect yet, so the present count is the index the new object should get:
  // 50 when there are 50 objects now. Until it arrives SelectedLayoutObject rejects that index.
  v->selectedObject = CurrentWorld->objectCount;
}

void DeleteSelected(FreeViewScreen* v) {
  if (ModelObject* o = SelectedLayoutObject(v)) {
    LayoutObject r;
    PackLayoutObject(&r, o);
    // The remove names its object by the full packed record, not by its index.
    SendEdit(LAYOUT_REMOVE, r);
    MarkChanged();
  } else {
    AddSystemMessage(TXT_3a_noobseld);
  }
  // Cleared on both paths, since the old index would point at another object or past the end of
  // the list.
  v->selectedObject = -1;
}

Screen* Owner(FreeViewScreen* v) { return &v->screen; }

void SaveNow(Screen* screen, const char* name) {
  // Tested again here because the overwrite question may be answered after the game has gone idle.
  if (GameIdle()) {
    AddSystemMessage(TXT_3a_nosavent);
    return;
  }
  SaveLayout(name, screen);
}

void OnOverwriteConfirmed(Screen* screen, int, int) {
  // The name is read back from the screen, as SaveLayoutAs has returned by the time of the answer
  // and its local copy is gone. The cast needs screen to be the first member of FreeViewScreen.
  SaveNow(screen, reinterpret_cast<FreeViewScreen*>(screen)->pendingName);
}

// A non-zero direct skips the overwrite question; the save row uses it for a layout just loaded
// under its own name.
void SaveLayoutAs(Screen* screen, const char* typed, int direct) {
  if (GameIdle()) {
    AddSystemMessage(TXT_3a_nosavent);
    return;
  }
  char name[32];
  CopyBounded(name, typed, sizeof name);
  SanitiseFileName(name);
  // A name left empty by the cleaning ends the save without a message.
  if (!name[0]) return;
  char path[64];
  MakeLayoutPath(path, sizeof path, name);
  if (!direct && FileExists(path)) {
    CopyBounded(reinterpret_cast<FreeViewScreen*>(screen)->pendingName, name, 32);
    AskYesNo(screen, OnOverwriteConfirmed, TXT_3a_overwrex, nullptr, 0, 0);
    return;
  }
  SaveLayout(name, screen);
}

void OnSaveNameTyped(Screen* screen, const char* text, int) { SaveLayoutAs(screen, text, 0); }

void OnLayoutFilePicked(Screen* screen, const char* name, int) {
  if (GameIdle()) {
    AddSystemMessage(TXT_3a_nolodent);
    return;
  }
  StopSprRecording();
  LoadLayout(name, screen, 0);
  // The first block goes out at once. LayoutLoading is false here when the load failed or the file
  // had no records, and then there is nothing to send.
  if (LayoutLoading()) SendLayoutChunk();
}

void OnClearConfirmed(Screen* screen, int, int) {
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  SendLayoutClear();
  MarkChanged();
  // After a clear no layout object is left for the index to refer to.
  v->selectedType = v->selectedObject = -1;
}

void OnClearAll(Screen* screen, int32_t, intptr_t) {
  AskYesNo(screen, OnClearConfirmed, TXT_3a_clrall_q, nullptr, 0, 0);
}

void OnExitConfirmed(Screen* screen, int, int) { CloseScreen(screen); }

// Ids: 0 loads, 1 saves, 2 opens the options, 3 closes the view and 4 saves under a name it asks
// for.
void OnLayoutButton(Screen* screen, int32_t id, intptr_t) {
  switch (id) {
    case 0: {
      char pattern[64];
      MakeLayoutFilePattern(pattern, sizeof pattern);
      OpenChildScreen(screen, CreateFilePicker(screen, OnLayoutFilePicked, pattern, TXT_3a_tit_ldly, 32, nullptr));
      break;
    }
    case 1:
      // State 2 means unchanged since loading, so it is written back under its own name, and a
      // successful SaveLayout moves the state to 1. Any other state goes on to ask for a name.
      if (Layout.loadedState == 2) {
        SaveLayoutAs(screen, Layout.layoutName, 1);
        break;
      }
      [[fallthrough]];
    case 4: {
      char start[32];
      // The proposed name is the layout's own, or for an unnamed one the track's prefix for the
      // user to complete.
      if (Layout.layoutName[0]) CopyBounded(start, Layout.layoutName, sizeof start);
      else MakeLayoutNamePrefix(start, sizeof start);
      AskText(screen, OnSaveNameTyped, TXT_3a_layoutsv, 32, 0, start, 0, 1);
      break;
    }
    case 2: OpenChildScreen(screen, MakeOptionsMenu(screen, 1)); break;
    case 3: CloseScreen(screen); break;
    default: break;
  }
}

void OnLapsButton(Screen*, int32_t up, intptr_t) {
  int laps = RaceLaps + (up ? 1 : -1);
  // Clamped to what the packet's byte can carry: minus at 1 stays 1 and plus at 255 stays 255.
  laps = laps < 1 ? 1 : (laps > 255 ? 255 : laps);
  SendLapsClear(laps);
  Layout.loadedState = 3;
}

void OnObjectTypeButton(Screen* screen, int32_t type, intptr_t) {
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  // Clicking the chosen type again unchooses it.
  v->selectedType = v->selectedType == type ? -1 : type;
  v->selectedObject = -1;
}

void OnLayoutObjectButton(Screen* screen, int32_t index, intptr_t) {
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  if (v->selectedObject == index) {
    v->selectedObject = -1;
    return;
  }
  // Stored before the check because SelectedLayoutObject reads the index from the view; it is
  // undone below when the object is not a layout model.
  v->selectedObject = index;
  ModelObject* o = SelectedLayoutObject(v);
  if (!o) {
    v->selectedObject = -1;
    return;
  }
  // The object's type and heading become the view's, so that a following move keeps its direction.
  v->selectedType = o->modelIndex;
  v->heading = o->heading;
  // The object holds a half width and the view a full one: 5 becomes 10.0, which MarkerHalfWidth
  // turns back into 5. Kinds 0 and 1 have no width and leave the slider alone.
  if (LayoutMarkerKind(o) >= 2) v->markerWidth = 2.0f * o->markerWidth;
}

// The object markers: a small square at each layout object's place.
void AddObjectMarkers(FreeViewScreen* v) {
  const World* w = CurrentWorld;
  if (!w || !CurrentView) return;
  for (int k = 0; k < w->layoutObjectCount; ++k) {
    const int index = w->objectCount - w->layoutObjectCount + k;
    WorldObject* o = w->objects[index];
    if (!o || !o->IsModel()) continue;
    const ModelObject* m = static_cast<const ModelObject*>(o);
    // x and y are already 16.16 fixed point; the height is in float metres and is converted to
    // match.
    const FixedVec p = {m->x, m->y, static_cast<Fixed>(std::lround(m->height * 65536.0))};
    float sx, sy;
    if (!ProjectToScreen(p, &sx, &sy)) continue;
    // The button's id is the index in the world's list, which OnLayoutObjectButton receives and
    // stores as the selection.
    AddButton(Owner(v), sx - 0.01f, sy - 0.01f, sx + 0.01f, sy + 0.01f, nullptr, "", index, 0, BUTTON_CLICK,
              index == v->selectedObject ? &Palette[3] : &Palette[18], OnLayoutObjectButton);
  }
}

}  // namespace

const char* LayoutKindName(int kind) {
  switch (kind) {
    case 1: return TXT_3a_actstart;
    case 2: return TXT_3a_actfinsh;
    case 3: return TXT_3a_actchck1;
    case 4: return TXT_3a_actchck2;
    case 5: return TXT_3a_actchck3;
    default: return TXT_3a_actobjct;
  }
}

// Width 5 gives 2.5 and so 2, width 7 gives 3.5 and so 4. The editor's widths of 2 to 30 give 1 to
// 15, which fits the four bits PickLayoutRecord leaves for it.
int MarkerHalfWidth(float width) { return static_cast<int>(std::nearbyint(width * 0.5f)); }

int PickLayoutRecord(FreeViewScreen* v, LayoutObject* out, int kind) {
  FixedVec p;
  if (!FreeViewPickPoint(&p)) return 0;
  *out = LayoutObject{};
  // 16.16 metres shifted by 12 leave sixteenths of a metre: 10.5 m is stored as 168, and 16 bits
  // reach about 2048 m either way.
  out->x = static_cast<int16_t>(p.x >> 12);
  out->y = static_cast<int16_t>(p.y >> 12);
  // Height is kept in quarter metres, 2.5 m as 10; the byte ends at 63.75 m.
  out->z = static_cast<uint8_t>(p.z >> 14);
  if (kind == 0) {
    out->model = static_cast<uint8_t>(v->selectedType);
  } else if (kind == 1) {
    out->markerFlags = LAYOUT_MARKER;
  } else {
    // The low two bits hold the kind less 2, the half width sits above them. Width 10 and kind 3
    // add 5 * 4 + 1 = 21; the most that can be added is 15 * 4 + 3 = 63.
    out->markerFlags = static_cast<uint8_t>(LAYOUT_MARKER + MarkerHalfWidth(v->markerWidth) * 4 + (kind - 2));
  }
  // A full turn is 256 steps counted from -pi: -pi gives 0, heading 0 gives 128, and +pi gives
  // 256, which the mask wraps to 0.
  out->heading = static_cast<uint8_t>(std::lround((v->heading + kPi) * 256.0f / (2.0f * kPi)) & 255);
  return 1;
}

void AddLayoutMarker(FreeViewScreen* v, int kind) {
  if (LayoutHasMarkerKind(kind)) {
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, TXT_3a_xalready, LayoutKindName(kind));
    AddSystemMessage(text);
  } else if (LayoutFull()) {
    AddSystemMessage(TXT_3a_noaddmor);
  } else {
    LayoutObject r;
    if (PickLayoutRecord(v, &r, kind)) {
      SendEdit(LAYOUT_ADD, r);
      MarkChanged();
      v->selectedObject = CurrentWorld->objectCount;
    } else {
      v->selectedObject = -1;
    }
    SendLapsClear(1);  // a layout with a new marker starts at one lap
  }
  // With no type chosen, the preview at the mouse shows the selected marker's kind instead of a
  // model.
  v->selectedType = -1;
}

void EditLayoutKeys(FreeViewScreen* v) {
  for (int k = 0; k < 8; ++k) {
    const bool down = KeyState[kEditKeys[k]] != 0;
    const bool pressed = down && !v->keyHeld[k];
    // The held state is updated for keys that are up as well, or a second press would not count as
    // new.
    v->keyHeld[k] = down;
    if (!pressed) continue;
    switch (k) {
      case 0: MoveSelected(v); break;
      case 1: AddObject(v); break;
      case 2: DeleteSelected(v); break;
      default: AddLayoutMarker(v, k - 2); break;  // S 1, F 2, 1 to 3 the checkpoints
    }
  }
}

void LayoutRotateAndWidthKeys(FreeViewScreen* v, float dt) {
  // Turns one radian per second. The cap of pi on a long step lets the single correction below
  // bring the heading back within -pi to pi: 3.0 + 0.5 = 3.5 becomes about -2.78.
  const float turn = std::fmin(dt, kPi);
  if (KeyState[kVkComma]) v->heading += turn;
  if (KeyState[kVkPeriod]) v->heading -= turn;
  if (v->heading > kPi) v->heading -= 2.0f * kPi;
  if (v->heading < -kPi) v->heading += 2.0f * kPi;
  // Four metres per second, at most one metre a call.
  const float widen = std::fmin(4.0f * dt, 1.0f);
  if (KeyState['E']) v->markerWidth = std::fmin(v->markerWidth + widen, 30.0f);
  if (KeyState['W']) v->markerWidth = std::fmax(v->markerWidth - widen, 2.0f);
}

float AddLayoutEditorRows(FreeViewScreen* v, float y) {
  Screen* owner = Owner(v);
  const World* w = CurrentWorld;
  const bool replay = CurrentSession && CurrentSession->replayPlaying;
  // Without edit rights or during a replay the one row offered is saving under a new name, and
  // that for a layout with objects. Returning here also keeps the edit keys from being polled.
  if (!v->editAllowed || replay) {
    if (w && w->layoutObjectCount > 0) {
      AddPanelPress(owner, y, TXT_3a_savelayo, 4, OnLayoutButton);
      y += kRow;
    }
    return y;
  }
  AddPanelToggle(owner, y, TXT_3a_plcobjct, &CfgScreenOptions, SO_PLACE_OBJECTS);
  y += kRow;
  const bool placing = (CfgScreenOptions & SO_PLACE_OBJECTS) != 0;
  if (placing) {
    AddPanelSlider(owner, y, &v->markerWidth, 2.0f, 30.0f, TXT_3a_chkwidth, BUTTON_FLOAT_LABEL);
    y += 2 * kRow;
    AddPanelSlider(owner, y, &v->heading, -kPi, kPi, TXT_3a_headingd, BUTTON_DEGREE_LABEL, BUTTON_ANGLE_SLIDER);
    y += 2 * kRow;
    // The limit of 256 matches both ModelNames and the byte that holds the model in a record.
    for (int i = 0; w && i < w->duplicatorCount && i < 256; ++i) {
      // Entries without this flag bit are left out and take no row, but i still counts them, so
      // the button's id stays the duplicator index that selectedType needs.
      if (!(w->duplicators[i].flags & 2)) continue;
      const Duplicator& d = w->duplicators[i];
      // The model's name field may fill its 16 bytes without a terminator.
      char* name = ModelNames[i];
      // Zeroing 17 bytes ends a full 16-byte name and leaves a blank label when the entry has
      // neither pot nor object.
      std::memset(name, 0, sizeof ModelNames[i]);
      if (d.pot) std::memcpy(name, d.pot->name, sizeof d.pot->name < 16 ? sizeof d.pot->name : 16);
      else if (d.object) std::memcpy(name, d.object->name, 16);
      AddButton(owner, kPanelX0, y, kPanelX1, y + kRow, nullptr, name, i, 0, BUTTON_CLICK,
                i == v->selectedType ? &Palette[11] : &Palette[18], OnObjectTypeButton);
      y += kRow;
    }
  }
  CopyBounded(NameText, Layout.layoutName[0] ? Layout.layoutName : TXT_3a_unnm_brk, sizeof NameText);
  AddPanelLabel(y, NameText, &Palette[18]);
  y += kRow;
  if (w && w->layoutObjectCount > 0) std::snprintf(CountText, sizeof CountText, TXT_3a_objs_num, w->layoutObjectCount);
  else CopyBounded(CountText, TXT_3a_emty_brk, sizeof CountText);
  AddPanelLabel(y, CountText, &Palette[18]);
  y += kRow;
  if (Layout.loadedState == 2 || Layout.loadedState == 3) {
    // One id serves both labels; OnLayoutButton tells them apart by the same state.
    AddPanelPress(owner, y, Layout.loadedState == 2 ? TXT_3a_setasdef : TXT_3a_savechan, 1, OnLayoutButton);
    y += kRow;
  }
  AddPanelPress(owner, y, TXT_3a_loadlayo, 0, OnLayoutButton);
  y += kRow;
  AddPanelPress(owner, y, TXT_3a_opselect, 2, OnLayoutButton);
  y += kRow;
  if (placing) {
    AddPanelPress(owner, y, TXT_3a_clearall, 0, OnClearAll);
    y += kRow;
    // The laps row appears once the layout has checkpoints.
    if (LayoutCheckpoints.checkpointCount != 0) {
      if (RaceLaps > 0) std::snprintf(LapsText, sizeof LapsText, TXT_3a_laps_num, RaceLaps);
      else CopyBounded(LapsText, TXT_3a_errorsml, sizeof LapsText);
      AddPanelPress(owner, y, "-", 0, OnLapsButton, kPanelX0, kPanelX0 + 0.04f);
      AddButton(nullptr, kPanelX0 + 0.04f, y, kPanelX1 - 0.04f, y + kRow, nullptr, LapsText, 0, 0, BUTTON_CENTRED_TEXT,
                &Palette[18], nullptr);
      AddPanelPress(owner, y, "+", 1, OnLapsButton, kPanelX1 - 0.04f, kPanelX1);
      y += kRow;
    }
    // Keys are handled after the rows are built, so a changed selection colours the type rows from
    // the next pass on.
    EditLayoutKeys(v);
    // Hiding the interface removes the markers, while the edit keys go on working.
    if (!(CfgScreenOptions & SO_INTERFACE_HIDDEN)) AddObjectMarkers(v);
  }
  return y;
}

float AddLayoutEditorKeys(FreeViewScreen* v, float y) {
  if (!v->editAllowed || !(CfgScreenOptions & SO_PLACE_OBJECTS)) return y;
  // From the bottom up, the heading above its keys.
  static const char* const* const kKeys[] = {&TXT_3a_kedclear, &TXT_3a_kedmove_, &TXT_3a_keddelet, &TXT_3a_kedwidth,
                                             &TXT_3a_kedrotat, &TXT_3a_kedchkpt, &TXT_3a_kedfinsh, &TXT_3a_kedstart,
                                             &TXT_3a_kedobjct};
  // The table holds the addresses of the text pointers, so each pass shows the text they point to
  // at that time.
  for (const char* const* key : kKeys) {
    AddKeyListRow(y, *key, &Palette[18]);
    y -= kRow;
  }
  AddKeyListRow(y, TXT_3a_kedtitle, &Palette[11]);
  return y - kRow;
}

bool LayoutEditorMayExit(FreeViewScreen* v) {
  if (!v->editAllowed) return true;
  // Leaving is refused while records are still to be sent.
  if (LayoutLoading()) {
    AddSystemMessage(TXT_3a_noxwload);
    return false;
  }
  if (Layout.loadedState == 2 || Layout.loadedState == 3) {
    // The question is only opened here, so the answer to the caller is false; a yes closes the
    // screen later through OnExitConfirmed.
    AskYesNo(&v->screen, OnExitConfirmed, Layout.loadedState == 2 ? TXT_3a_notstdef : TXT_3a_chgnotsv,
             TXT_3a_exanyway, 0, 0);
    return false;
  }
  return true;
}
