// The start new game screen: where this program becomes a host.
//
// It edits the game's name and passwords, its visibility, the local address
// and port, the network load (with an estimate of the upload it needs) and
// the game's rules, then opens the server sockets, announces the game to
// the master server unless its visibility is "local", and hands over to the
// lobby with a new host session. The network rows and the rule toggles are
// shared with the host's settings during a game, where each change takes
// effect at once and goes to the guests. With the start word "host" on the
// command line GO is pressed as the screen opens, which is how a dedicated
// host starts.
#pragma once
#include <cstdint>

#include "ui/control_rows.h"
#include "ui/screen.h"

struct StartGameScreen {
  Screen head;
  int32_t state;               // START_EDITING, START_OPENING, START_ANNOUNCING
  int32_t uploadFits;          // the last estimate fits the available upload
  int32_t enteredMultiplayer;  // the game was opened: the host session follows at closing
  int32_t madeDedicated;       // this screen turned the program into MODE_DEDICATED
};

enum StartGameState : int32_t {
  START_EDITING = 0,
  START_OPENING = 1,
  START_ANNOUNCING = 2,  // waiting for the master server's answer to the announcement
};

// The button ids of the screen.
enum StartGameActionId : int32_t {
  START_BACK = 0,
  START_GO = 1,
  START_GO_WARNED = 2,  // GO when the upload may not suffice: asks first
};

// The left column of the screen, which holds every row of the host's
// settings during a game.
extern const RowLayout HOST_SETTINGS_COLUMN;

// Every allowed-cars mask of the current game together (cleared at GO).
extern int32_t EverAllowedCars;

// The upload table of "Modem Type" 0 to 2, bytes per second.
constexpr int MODEM_UPLOAD_BYTES[3] = {7168, 16384, 32768};
constexpr int MODEM_CUSTOM = 3;
constexpr int CUSTOM_UPLOAD_MIN_KBITS = 16;
constexpr int CUSTOM_UPLOAD_MAX_KBITS = 2048;
constexpr int BYTES_PER_CAR_PACKET = 94;  // one car's position packet

enum UploadStatus : int32_t {
  UPLOAD_TOO_LOW = 0,   // custom upload below 16 kbits: no estimate
  UPLOAD_TOO_HIGH = 1,  // custom upload above 2048 kbits: no estimate
  UPLOAD_FITS = 2,
  UPLOAD_EXCEEDED = 3,
};

// What the settings ask of the host's upload.
struct UploadEstimate {
  int32_t status;
  float availableBytes;  // per second
  float perCarBytes;     // per second
  int32_t carsToUpload;
  float requiredBytes;   // per second
};
UploadEstimate EstimateUpload();

// The cars the host itself may put in the race: none in a dedicated mode
// or with "Dedicated Host" set, else "Cars Per Host".
int HostCarsAllowed();

// Creates the screen under the parent and makes it active; with the start
// word "host" pending, GO is pressed at once and the start word is used up.
Screen* CreateStartGameScreen(Screen* parent);

// The buttons (ids above).
void StartGameAction(Screen* screen, int32_t ignored, intptr_t id);

// The rows shared with the host's settings during a game. Each moves *y
// down past the rows it added. The network rows set *uploadFits from the
// estimate; inGame holds the limits at MaxRacePlayers and sends each change
// to the guests at once.
void AddGameNameRows(Screen* owner, float* y);
void AddNetworkOptionRows(Screen* owner, float* y, int32_t* uploadFits, int inGame);
void AddRuleToggles(Screen* owner, float* y, int inGame);

// The step of a numbered network row and the switch of a car or rule
// toggle, as their buttons call them (for tests): the row's code, +1 or -1.
enum NetworkRowCode : int32_t {
  NROW_MAX_GUESTS = 0,
  NROW_CARS_IN_RACE = 1,
  NROW_CARS_PER_GUEST = 2,
  NROW_CARS_PER_HOST = 3,
  NROW_PACKS_PER_SEC = 4,
};
constexpr intptr_t IN_GAME_ROW = 0x100;  // added to a code: the in-game form
void StepNetworkRow(Screen* owner, int32_t step, intptr_t code);
void ToggleCarModel(Screen* owner, int32_t ignored, intptr_t codeAndModel);
void ToggleRuleFlag(Screen* owner, int32_t ignored, intptr_t codeAndBit);
