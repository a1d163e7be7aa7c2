// The option pages of the options menu.
//
// Each page is a screen of its own, created with the options menu (or the
// first-start sequence) as parent and made the active screen; it saves the
// settings when it closes. The options menu opens them by page number:
//   1 audio, 2 graphics, 3 view, 4 player, 5 controls, 6 game, 7 misc,
//   8 driving help, 9 display, 10 screen mode.
// A creator returns the new page, or null when the page cannot be opened.
#pragma once

struct Screen;

Screen* CreateAudioOptions(Screen* parent);
Screen* CreateGraphicsOptions(Screen* parent);
Screen* CreateViewOptions(Screen* parent);
// firstStartMode 1 while the first-start sequence shows the page, else 0.
Screen* CreatePlayerOptions(Screen* parent, int firstStartMode);
// nested is handed on from the options menu (every caller gives 0).
Screen* CreateControlsScreen(Screen* parent, int nested);
Screen* CreateGameOptions(Screen* parent);
Screen* CreateMiscOptions(Screen* parent);
Screen* CreateDrivingHelpOptions(Screen* parent);
Screen* CreateDisplayOptions(Screen* parent);
Screen* CreateScreenModeOptions(Screen* parent);
