// The driving help options page: gear shifting, brake and throttle help and
// the automatic clutch with its throttle cut and blip. With a wheel or
// joystick ("Control Type" 1) the wheel's aids are edited, otherwise those
// of mouse and keyboard. Any change ends the single-player replay being
// recorded (it would no longer match the driving), and on closing the other
// racers hear of the new aids.
#include <cstdint>

#include "base/config.h"
#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/spr_replay.h"
#include "screens/option_page_frame.h"

namespace {

struct DrivingHelpOptions {
  Screen head;
  int aidsChanged;  // 1 after any change on the page
};

constexpr int CONTROL_WHEEL = 1;  // "Control Type" of a wheel or joystick

const char* const* const offOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};
const char* const* const shiftTexts[] = {&TXT_3a_shftauto, &TXT_3a_shftsequ, &TXT_3a_shftshft};

void AidsChanged(Screen* screen, int32_t, intptr_t) {
  if (SprRecording) CloseSpr();
  reinterpret_cast<DrivingHelpOptions*>(screen)->aidsChanged = 1;
}

void AddRows(DrivingHelpOptions* page) {
  Screen* s = &page->head;
  BeginRows(TXT_3a_tit_help, 4, 0.2f);
  const bool wheel = CfgControlType == CONTROL_WHEEL;
  if (wheel)
    AddChoiceRow(s, TXT_3a_shifttyp, OptionRowY(1), &CfgShiftMode, 3, shiftTexts, AidsChanged, nullptr);
  else
    AddCycleRow(s, TXT_3a_autogear, OptionRowY(1), &CfgMouseAutoShift, 2, offOnTexts, AidsChanged, nullptr);
  AddCycleRow(s, TXT_3a_hlpbrake, OptionRowY(2), wheel ? &CfgHelpWB : &CfgHelpMB, 2, offOnTexts, AidsChanged, nullptr);
  AddCycleRow(s, TXT_3a_hlpthrtl, OptionRowY(3), wheel ? &CfgHelpWT : &CfgHelpMT, 2, offOnTexts, AidsChanged, nullptr);
  AddCycleRow(s, TXT_3a_autoclch, OptionRowY(4), &CfgAutoClutch, 2, offOnTexts, AidsChanged, nullptr);
  if (!CfgAutoClutch) return;
  AddCycleRow(s, TXT_3a_thrcutup, OptionRowY(5), &CfgGearChangeCut, 2, offOnTexts, AidsChanged, nullptr);
  AddCycleRow(s, TXT_3a_thrblpdn, OptionRowY(6), &CfgGearChangeBlip, 2, offOnTexts, AidsChanged, nullptr);
}

// The others hear of the new aids only when they changed.
void SendChangedAids(DrivingHelpOptions* page) {
  if (CurrentRace && page->aidsChanged) CurrentRace->SendLocalPlayerInfo();
}

Screen* UpdateDrivingHelpOptions(Screen* screen) {
  return UpdateOptionPage<DrivingHelpOptions>(screen, AddRows, SendChangedAids);
}

}  // namespace

Screen* CreateDrivingHelpOptions(Screen* parent) {
  return CreateOptionPage<DrivingHelpOptions>(parent, UpdateDrivingHelpOptions);
}
