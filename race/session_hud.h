// The heads-up display of the race view: what is drawn over the 3D scene
// each frame (names over the cars, the wide-screen bars, the mirror quad,
// the dials, the start-light panel, the results table and the running
// order), the cockpit clocks texture, and the load factors that keep car
// drawing and car sound affordable.
//
// Screen positions are interface units, -1 to 1 across and down (y = -1 is
// the top edge). top is the edge of the display: 1.0, or 0.75 while the
// wide-screen bars are shown.
#pragma once
#include <cstdint>

struct GameSession;

// ---- Load factors: carry over from frame to frame and session to session.
extern float CarLodFactor;     // 0.1 to 1, 1 at start: detail of car drawing
extern int32_t CarDrawLoad;    // counted by the car drawing during the frame
extern float VoiceLoadFactor;  // 0.1 to 1, 1 at start: raises the audibility threshold of car voices
extern int32_t VoiceLoad;      // car voices above the threshold, counted by the mixers
extern int32_t MenuPacing;     // 1 while no car is viewed: frames are paced as in menus
extern float ListenerVelocity[3];  // m/s, given to the sound listener

// A load factor one frame on: x = 1 - (load - offset) / span clamped to
// 0.1..1, then 0.333 x + 0.666 factor (a third of the way each frame).
// Cars use offset 4 and span 60, voices 8 and 56.
float SmoothLoadFactor(float factor, int32_t load, float offset, float span);

// Warning light bits of the viewed car: 1 the shift light ("Shift
// Indicator" on, the viewed car the local one, not shifting by itself:
// a shift up asked for, or down with "Shift Indicator" 2), 2 an indicator
// lit, 4 the handbrake on.
int GetDashboardLights(const GameSession* session);

// The three dial records of the session for this frame: values, scales,
// places and styles, in the clocks texture (inTexture 1) or on the screen
// over the view at the display's top edge.
void FillDials(GameSession* session, int inTexture, float top);

// Renders the dials and warning lights into the cockpit clocks texture.
void RenderClocksTexture(GameSession* session);

// The dials and warning lights on the screen ("Clocks Mode" 2, or 1 outside
// the driver's view).
void DrawDialsOnScreen(GameSession* session, float top);

// The label over the car of slot i into out (at least 96 bytes): "LAG
// (%.2f)" for a lagging car, "name^8 (finish text)" with a finish text,
// else the name (the connection's user name while Ctrl and Shift are
// held).
void FormatNameLabel(int slot, char* out, int size);
// The names over the other cars (all cars while the camera is detached)
// that qualify: every car with "Show Names" on, else lagging cars and,
// with "Checkpoint Text" 2, cars showing a lap time. Fading from 50 m to
// 60 m of apparent distance.
void DrawNamesOverCars(GameSession* session);

// The mirror quad over the view (virtual mirror), mirrored left to right,
// with its black frame; bars 1 while the wide-screen bars are shown.
void DrawMirrorQuad(int bars);

// The start-light panel in the top left corner: three columns with the
// world's lamps whose material was found, lit or dark.
void DrawStartLightPanel();

// The results table as interface buttons on the owner screen: position,
// driver, car, best lap and (not in qualifying) total or gap to the
// winner; bars 1 with the wide-screen bars.
void AddResultsTable(GameSession* session, int bars);

// The running order at the right edge, with the viewed car marked and gap
// times to the cars around it; panelRows is the number of rows of the
// connections panel shown above (0 none).
void DrawRunningOrder(GameSession* session, float top, int panelRows);

// The frame rate over the last 100 frames, frames per second.
float SessionFrameRate();
