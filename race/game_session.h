// The running race or replay session, reached through CurrentSession.
//
// A stand-in holding only the current pointer until the session is built:
// the modal dialogs draw their buttons translucent while it is not null.
#pragma once

struct GameSession;

// The running GameSession, or null when no race or replay runs.
extern GameSession* CurrentSession;
