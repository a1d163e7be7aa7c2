// Filling the player record of the local player and of a computer driver
// from this computer's settings.
#include <cstring>

#include "base/config.h"
#include "race/player_choice.h"
#include "race/network_calls.h"
#include "race/player_info.h"
#include "vehicle/human_model.h"

// The settings are copied at the call, so flags made from them do not follow a later change until
// the record is filled again.
DrivingOptions GetLocalDrivingOptions() {
  DrivingOptions o = {};
  o.swapSide = CfgSwapSide;
  o.gearCut = CfgGearChangeCut;
  o.gearBlip = CfgGearChangeBlip;
  o.controlType = CfgControlType;
  o.shiftMode = CfgShiftMode;
  o.mouseAutoShift = CfgMouseAutoShift;
  o.flexibleSteer = CfgFlexibleSteer;
  o.helpWheelBrake = CfgHelpWB;
  o.helpWheelTraction = CfgHelpWT;
  o.helpMouseBrake = CfgHelpMB;
  o.helpMouseTraction = CfgHelpMT;
  o.autoClutch = CfgAutoClutch;
  o.steerKeyboard = CfgSteerKB;
  return o;
}

namespace {

// The helmet of the local player: "Lid Colour" and "Lid Tex" (terminated
// inside its 16 bytes).
void TakeLocalHelmet(PlayerInfo* info) {
  info->helmetColour = CfgLidColour;
  std::memcpy(info->helmetSkin, CfgLidTex, HELMET_SKIN_SIZE);
  // A texture name that uses all 16 bytes loses its last one here.
  info->helmetSkin[HELMET_SKIN_SIZE - 1] = 0;
}

}  // namespace

void PlayerInfo::FillLocal() {
  // The wipe has to come first, as it clears every field; id, startIndex and spare keep their 0
  // from it.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  kind = PK_LOCAL;
  flags = MakeLocalPlayerFlags(GetLocalDrivingOptions());
  connection = static_cast<uint8_t>(OwnConnectionIndex());
  // All 32 bytes are taken, so the plate must already be in playerName; it is not made here.
  std::memcpy(name, PlayerChoice.playerName, PLAYER_NAME_SIZE);
  model = static_cast<uint8_t>(CfgHumanIndex);
  TakeLocalHelmet(this);
}

// nameRecord must hold all 32 bytes, plate included, and must not lie inside this record, which is
// wiped before the name is copied.
void PlayerInfo::FillAi(const char nameRecord[PLAYER_NAME_SIZE], int body) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  kind = PK_AI_LOCAL;
  flags = MakeAiPlayerFlags(CfgSwapSide);
  connection = static_cast<uint8_t>(OwnConnectionIndex());
  std::memcpy(name, nameRecord, PLAYER_NAME_SIZE);
  model = static_cast<uint8_t>(HumanModel::FindLastFigure(body));
  TakeLocalHelmet(this);
}
