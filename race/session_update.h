// The per-frame update of the running session and its fixed step.
//
// UpdateGameSession is called once per frame by the screen that owns the
// session. It ends a session whose `running` is clear, samples the local
// controls, runs every 10 ms step that is due (no cap: after a long frame
// many run at once) and then draws the frame. A single-player race and a
// single-player replay run on their own frame bundles: the controls go
// into the local car when the bundle is sent, and each processed frame is
// one step; while paused the frames are still sent and processed but only
// the in-car look moves, so the race clock stands still.
#pragma once
#include <cstdint>

struct GameSession;

// 1 in a lock-step game: hosting, joined, or playing a multiplayer replay.
int IsLockStepSession();

// One frame of the session (see above). The caller must not use the
// session after the call that tore it down (CurrentSession is then null).
void UpdateGameSession(GameSession* session);

// One 10 ms step, in order: the AI drivers (not in replays), the world
// (wind and start lights), the single-player replay (the changed controls
// of each car, and every 256 steps a check value; or the packets due in
// playback), the puffs, the physics of every car and body, the free view,
// the in-car look, the race clock and steps since the start; every 128
// steps of the race clock the running order. A halted replay stops after
// the AI drivers; a session ending this frame only counts the clock.
// lastOfFrame is 1 for the frame's last step.
void StepGameSession(GameSession* session, int lastOfFrame);

// Moves the in-car look direction one 10 ms step towards the direction
// asked for (ahead, back, left, right): a damped spring, or at once with
// "Instant Look" (the steering-follow of "Steer Look" 1 always springs).
void StepLookHeading(GameSession* session);

// Draws the frame of the session: the background and, with a world view on
// top of the display modes, the world.
void DrawSessionFrame(GameSession* session);

