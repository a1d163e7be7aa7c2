// The joiners the master server announced to this host, and the master's
// verdict on a join by user name.
//
// Announcement record (32 bytes): char[24] user name, u32 ticket id, u16
// ticket word A, u16 ticket word B (little-endian). A joiner of kind 0 or 3
// must show a ticket of one of the kept records when the host is on the
// master server.
#pragma once
#include <cstdint>

constexpr int AUTH_JOINER_COUNT = 6;
constexpr int AUTH_RECORD_SIZE = 32;
constexpr int AUTH_REPLY_SIZE = 8;

struct AuthJoiner {
  char userName[24];  // zero-terminated within the field
  uint32_t ticketId;
  uint16_t ticketWordA;
  uint16_t ticketWordB;
};

// Oldest first; AuthJoinerCount of them in use.
extern AuthJoiner AuthJoiners[AUTH_JOINER_COUNT];
extern int32_t AuthJoinerCount;

// The host's answer to the master's announcement of a joiner: 1 when the
// user name is banned, 2 when the guest connections reach "Max Conns" - 1,
// 3 while the track changes or loads, 4 while a join is in progress or a
// player is connecting, 5 while a client is leaving; otherwise the record
// is kept (a full list drops its oldest record first) and 0 is returned.
int AuthorisePendingJoiner(const uint8_t record[32]);

// The master's verdict on a joiner of kind 5 ([u8 joiner id, u8 result,
// two bytes, u32 user id]): result 0 admits the joiner under the user id
// (the track reply goes out); 1, 2, 3 and any other refuse it ("User name
// is already online", "GAME password does not match", "Your user name was
// not found", "Unknown error"). An id no joiner has: "Master authorisation
// : joiner not found" with network debugging.
void ReportJoinAuthResult(const uint8_t reply[8]);

// The kept record whose ticket (id, which is never 0, and both words)
// equals the given one, or null.
const AuthJoiner* FindAuthJoiner(uint32_t ticketId, uint16_t wordA, uint16_t wordB);

// Every record dropped (a new session).
void ClearAuthJoiners();
