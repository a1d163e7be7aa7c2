/*
 * Turns the settings and the player's choice into player records that are ready to be admitted to
 * a race. The two fillers follow the same steps and differ in kind, flags and the source of the
 * name; both end in one shared helmet helper. Neither gives an id, so the caller assigns one
 * afterwards.
 */
#include "screens/lobby_entries_pending.h"

#include <cstring>

#include "app/config.h"
#include "app/startup.h"
#include "app/string_helpers.h"
#include "net/individual_packets.h"
#include "race/car_choice.h"
#include "race/player_info.h"
#include "vehicle/car_setup.h"

namespace {

void FillLocalHelmet(PlayerInfo* info) {
  info->helmetColour = CfgLidColour;
  CopyBounded(info->helmetSkin, CfgLidTex, HELMET_SKIN_SIZE);
}

}  // namespace

void FillLocalPlayerInfo(PlayerInfo* info) {
  // Callers may pass an uninitialised record: clearing it first leaves zero in whatever is not set
  // below.
  std::memset(info, 0, sizeof *info);
  info->kind = PK_LOCAL;
  DrivingOptions options{};
  options.swapSide = CfgSwapSide;
  options.gearCut = CfgGearChangeCut;
  options.gearBlip = CfgGearChangeBlip;
  options.controlType = CfgControlType;
  options.shiftMode = CfgShiftMode;
  options.mouseAutoShift = CfgMouseAutoShift;
  options.flexibleSteer = CfgFlexibleSteer;
  options.helpWheelBrake = CfgHelpWB;
  options.helpWheelTraction = CfgHelpWT;
  options.helpMouseBrake = CfgHelpMB;
  options.helpMouseTraction = CfgHelpMT;
  options.autoClutch = CfgAutoClutch;
  options.steerKeyboard = CfgSteerKB;
  info->flags = MakeLocalPlayerFlags(options);
  info->connection = static_cast<uint8_t>(OwnConnection);
  std::memcpy(info->name, PlayerChoice.playerName, PLAYER_NAME_SIZE);
  info->model = static_cast<uint8_t>(CfgHumanIndex);
  FillLocalHelmet(info);
}

void FillAiPlayerInfo(PlayerInfo* info, const char* nameRecord) {
  std::memset(info, 0, sizeof *info);
  info->kind = PK_AI_LOCAL;
  info->flags = MakeAiPlayerFlags(CfgSwapSide);
  info->connection = static_cast<uint8_t>(OwnConnection);
  // Copies the full record without stopping at a terminator, so nameRecord must have
  // PLAYER_NAME_SIZE readable bytes.
  std::memcpy(info->name, nameRecord, PLAYER_NAME_SIZE);
  info->model = static_cast<uint8_t>(CfgHumanIndex);
  FillLocalHelmet(info);
}
