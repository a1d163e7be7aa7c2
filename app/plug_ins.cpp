#include "app/plug_ins.h"

#include "app/host_status_file.h"
#include "app/main_window.h"
#include "app/slash_command.h"
#include "app/startup.h"
#include "base/binary_file.h"
#include "base/config.h"
#include "base/message_sink.h"
#include "base/string_helpers.h"
#include "gfx/colour.h"
#include "gfx/engine/display_setup.h"
#include "gfx/graphics_rebuild.h"
#include "gfx/projected_shadow.h"
#include "gfx/puffs.h"
#include "input/control_bindings.h"
#include "net/bundle_packets.h"
#include "net/client_removal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_start.h"
#include "net/insim.h"
#include "net/car_reports.h"
#include "net/message_relay.h"
#include "net/multiplayer_mode.h"
#include "net/race_network_plug.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/mpr_net_link.h"
#include "race/race_world_reader.h"
#include "race/shell_calls.h"
#include "screens/garage.h"
#include "screens/help_screen.h"
#include "screens/main_menu.h"
#include "screens/player_options.h"
#include "screens/race_menus_plug.h"
#include "screens/race_setup.h"
#include "screens/settings_saver.h"
#include "screens/track_selection.h"
#include "sound/music_stream.h"
#include "sound/radio_channels.h"
#include "sound/sound_samples.h"
#include "ui/chat_entry.h"
#include "ui/control_rows.h"
#include "ui/interface_sound.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "vehicle/car_models.h"
#include "vehicle/car_sound_volume.h"
#include "vehicle/helmet_skins.h"
#include "vehicle/human_model.h"
#include "world/light_map_texture.h"
#include "world/texture_preload.h"
#include "world/track_table.h"
#include "world/world.h"
#include "world/world_car_link.h"
#include "world/world_graphics_rebuild.h"

namespace {

// The settings' defaults that name built-in content: the first of each list.
void DefaultsOfBuiltInContent() {
  CopyBounded(CfgLidTex, HelmetSkinNames[0], sizeof CfgLidTex);
  CopyBounded(CfgSelectedCar, CarModelNames[0], sizeof CfgSelectedCar);
  CopyBounded(CfgMapName, TrackTableEntryAt(0)->name, sizeof CfgMapName);
}

void MusicVolumeFromSettings() { SetMusicVolume(CfgMusicVolume); }
void CarSoundVolumeFromSettings() { SetCarSoundVolume(CfgCarOverallVol); }
void ShadowSizeFromSettings() { ShadowTextureSize = CfgShadowMode == 1 ? 32 : 64; }
void ColourPackersFromSettings() { SetupColourPackers(CfgRGBType); }

bool SessionRuns() { return CurrentSession != nullptr; }

bool CurrentWorldWind(float wind[3]) {
  if (!CurrentWorld) return false;
  for (int i = 0; i < 3; ++i) wind[i] = CurrentWorld->wind[i];
  return true;
}

void StopAndStartControllers() {
  StopControllers();
  StartControllers();
}

RadioGameShow GameStateForRadio() {
  if (GameState == GAME_RACE) return RADIO_SHOWS_RACE;
  if (GameState == GAME_REPLAY) return RADIO_SHOWS_REPLAY;
  return RADIO_SHOWS_OTHER;
}

// The multiplayer replay reads the game rules and writes the traffic of
// the network; its playback feeds the network's readers as a joined guest
// would, the start information coming from the host (client 0).
void ReadGameRules(int32_t* allowedCars, int32_t* hostFlags) {
  *allowedCars = AllowedCars;
  *hostFlags = HostFlags;
}
int32_t QueueLead() { return FrameBase; }
void ResetProtocolForReplay() { ResetNetState(1, 0); }
void ReadStartPacket(const uint8_t* packet, int length) { ReadIndividualPacket(0, length, packet); }
void EnterReplayMultiplayer() {
  OwnConnection = 0;
  SetMultiplayerMode(1);
  for (IPClientInfo& c : ClientInfo) c.bundles.bundleCount = 0;
}
void LeaveReplayMultiplayer() { SetMultiplayerMode(0); }
void RemoveMarkedConnections() {
  for (int c = 1; c < ConnectionCount && c < MAX_CLIENTS;) {
    if (ClientInfo[c].bundles.removePending) RemoveConn(c);
    else ++c;
  }
}

void PlugNetworkIntoMprReplay() {
  MprNetLink link;
  link.readGameRules = ReadGameRules;
  link.frameLead = QueueLead;
  link.setGameRules = SetGameRules;
  link.resetProtocol = ResetProtocolForReplay;
  link.readStartPacket = ReadStartPacket;
  link.enterMultiplayer = EnterReplayMultiplayer;
  link.leaveMultiplayer = LeaveReplayMultiplayer;
  link.readBundle = ReadGamePackets;
  link.readIndividual = ReadIndividualPacket;
  link.removeMarkedConnections = RemoveMarkedConnections;
  link.checkResultsDue = CheckResultsDue;
  PlugMprNetLink(link);
}

}  // namespace

void PlugInFloors() {
  // Foundation: reports and file failures are shown by the interface; the
  // settings keep the bindings in the controls' record and hand their
  // content defaults and follow-ups to the floors that own them.
  ReportSink = ShowReportedLine;
  BinaryFileFailureSink = ShowFileFailure;
  ConfigBindings = {Bindings.button, Bindings.key, Bindings.axis, Bindings.invert};
  AddSettingsDefaultsHandler(DefaultsOfBuiltInContent);
  AddSettingsDefaultsHandler(SetDefaultBindings);
  AddSettingsReadHandler(MusicVolumeFromSettings);
  AddSettingsReadHandler(CarSoundVolumeFromSettings);
  AddSettingsReadHandler(ShadowSizeFromSettings);
  AddSettingsReadHandler(ColourPackersFromSettings);

  // Interface: its sounds, the typed lines, the help pages, the players of
  // chat and the InSim relay, and the game behind the dialogs.
  InterfaceCuePlayer = PlayInterfaceCueSample;
  TypedLineSink = DoSlashCommand;
  HelpScreenMaker = CreateHelpScreen;
  ChatSenderName = ConnectionPlayerName;
  MessageLineRelay = RelayMessageLine;
  GameRunsBehindDialogs = SessionRuns;
  InSimHooks inSim;
  inSim.mainMenuOnTop = IsMainMenuOnTop;
  PlugInSimHooks(inSim);

  // Graphics: a display change restyles the shell's window, clips the
  // cursor anew and reloads the world's textures; the puffs drift in the
  // world's wind; the objects' materials take the world's sky.
  StyleDisplayWindow = ApplyWindowStyle;
  ClipCursorForDisplay = ApplyMouseClip;
  ReloadAfterBackBufferChange = StartTexturePreload;
  PuffWind = CurrentWorldWind;
  PlugWorldSkyIntoGraphics();

  // Graphics: after a rebuild of the device objects, the driver models, the
  // world, the race and the screens' pictures are made again on the new
  // special textures, in this order.
  AddGraphicsRebuildHandler(HumanModel::Rebuild);
  AddGraphicsRebuildHandler(ForgetLightMapTexture);
  AddGraphicsRebuildHandler(RebuildCurrentWorldGraphics);
  AddGraphicsRebuildHandler(ReloadPlayerOptionsPreview);
  AddGraphicsRebuildHandler(ResetSessionGraphics);
  AddGraphicsRebuildHandler(ReloadMainMenuPicture);
  AddGraphicsRebuildHandler(ReloadRaceSetupCar);
  AddGraphicsRebuildHandler(ReloadTrackThumbnails);
  AddGraphicsRebuildHandler(ReloadGarageCar);

  // Sound: whether the race or a replay is shown, for the in-game music.
  RadioGameShows = GameStateForRadio;

  // The race runs on the frame stream the network carries and asks the
  // network for the rest of what it sends and reads; the race and the
  // screens ask the shell for the cursor, the controllers and the saving of
  // the settings; the world and the cars read the race, the cars read
  // the world; the race and the game packets open the screens.
  PlugFrameBundlesIntoRace();
  PlugNetworkIntoRace();
  PlugNetworkIntoMprReplay();
  ShellCalls shell;
  shell.centreCursor = CentreCursor;
  shell.restartControllers = StopAndStartControllers;
  PlugShellCalls(shell);
  PlugSettingsSaver(SaveSettings);
  PlugRaceIntoWorld();
  PlugWorldIntoCars();
  PlugRaceIntoCars();
  PlugNetworkIntoCars();
  PlugScreensIntoRace();
  PlugLobbyIntoNetwork();
  // The network enters and leaves multiplayer; the shell keeps the status
  // file that outside tools read meanwhile.
  StatusFileWriter = WriteStatusFile;
  StatusFileDeleter = DeleteStatusFile;
}
