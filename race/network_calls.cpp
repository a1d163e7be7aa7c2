/*
 * Passes the race's requests on to a table of functions that the network plugs in. An entry left
 * null gives a neutral result: 0, null, false, an empty code or no action, so callers need not
 * know whether a network is present. A few functions add work of their own: ResetRaceVotes clears
 * the votes locally when nothing is plugged in, and the InSim race events are filtered by whether
 * a program is tracking the race.
 */
#include "race/network_calls.h"

#include "race/frame_stream.h"
#include "race/race.h"
#include "race/votes.h"

int32_t OutSimLastStep = 0;

namespace {

// Its members default to null, so calls made before PlugNetworkCalls already get the neutral
// answers.
NetworkCalls Plugged;

}  // namespace

// Replaces the whole table. A member left null in the new one is unplugged, not kept from before.
void PlugNetworkCalls(const NetworkCalls& calls) { Plugged = calls; }

int32_t OwnConnectionIndex() { return Plugged.ownConnection ? Plugged.ownConnection() : 0; }

// Callers must expect null, both without a network and for a connection that has no record.
char* ConnectionNameAndPlate(int connection) {
  return Plugged.connectionNameAndPlate ? Plugged.connectionNameAndPlate(connection) : nullptr;
}

const char* ConnectionUserName(int connection) {
  return Plugged.connectionUserName ? Plugged.connectionUserName(connection) : nullptr;
}

int ConnectionVote(int connection) { return Plugged.connectionVote ? Plugged.connectionVote(connection) : 0; }

void SetConnectionVote(int connection, int kind) {
  if (Plugged.setConnectionVote) Plugged.setConnectionVote(connection, kind);
}

bool ExpireConnectionVote(int connection) {
  return Plugged.expireConnectionVote && Plugged.expireConnectionVote(connection);
}

bool IsPlayerConnecting() { return Plugged.playerConnecting && Plugged.playerConnecting(); }

bool IsNetworkDebugShown() { return Plugged.debugShown && Plugged.debugShown(); }

// Without a sender the packet is dropped, and the caller gets no sign of it.
void SendToConnection(int connection, const uint8_t* packet, int length) {
  if (Plugged.sendIndividual) Plugged.sendIndividual(connection, packet, length);
}

void RecycleRaceUniqueId(uint8_t id, int show) {
  if (Plugged.recycleUniqueId) Plugged.recycleUniqueId(id, show);
}

// The buffer needs at least 8 bytes; it holds a terminated string even when nothing is plugged in.
void FormatRaceTrackCode(char* out) {
  if (Plugged.formatTrackCode)
    Plugged.formatTrackCode(out);
  else
    out[0] = 0;
}

int SendVoteEndRace() { return Plugged.voteEndRace ? Plugged.voteEndRace() : 0; }
int SendVoteRestart() { return Plugged.voteRestart ? Plugged.voteRestart() : 0; }
int SendVoteQualify() { return Plugged.voteQualify ? Plugged.voteQualify() : 0; }
void CastKickVote() {
  if (Plugged.castVote) Plugged.castVote();
}
int CancelKickVote() { return Plugged.cancelVote ? Plugged.cancelVote() : 0; }
int JoinRaceNow() { return Plugged.joinRace ? Plugged.joinRace() : 0; }
void SendRaceStartOrder() {
  if (Plugged.sendStartOrder) Plugged.sendStartOrder();
}

// A plugged-in function takes over the whole job, hence the early return; the local clearing below
// is only the substitute for it.
void ResetRaceVotes() {
  if (Plugged.resetRaceVotes) {
    Plugged.resetRaceVotes();
    return;
  }
  ClearReadyToStart();
  ClearRaceVotes();
  VoteOutcome = VoteCountdown = 0;
}

bool IsInSimTrackingRace() { return Plugged.inSimTracking && Plugged.inSimTracking(); }

bool IsInSimControlling() { return Plugged.inSimControlling && Plugged.inSimControlling(); }

void NotifyInSimResult(const Race* race, int index) {
  if (Plugged.sendInSimResult) Plugged.sendInSimResult(race, index);
}

void NotifyInSimPlayerLeave(const Race* race, int index, int playersLeft) {
  if (Plugged.sendInSimPlayerLeave) Plugged.sendInSimPlayerLeave(race, index, playersLeft);
}

// The tracking test sits here, so callers may report each event without asking first.
void NotifyInSimEvent(int event, const Race* race, int slot, int32_t value) {
  if (Plugged.inSimRaceEvent && IsInSimTrackingRace()) Plugged.inSimRaceEvent(event, race, slot, value);
}

void NotifyInSimVoteCast(int connection, int kind) {
  if (Plugged.inSimVoteCast) Plugged.inSimVoteCast(connection, kind);
}

void NotifyInSimVoteDecided(int kind) {
  if (Plugged.inSimVoteDecided) Plugged.inSimVoteDecided(kind);
}

// Split 0 becomes IRE_LAP; splits 1 to 3 become event numbers 4 to 6, as IRE_SPLIT1 is 4. The
// search goes on after a match, so each slot holding the car is reported.
void NotifyInSimCarTime(const Car* car, int split, int32_t time) {
  const Race* race = CurrentRace;
  if (!race || !car || !IsInSimTrackingRace()) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car == car) NotifyInSimEvent(split ? IRE_SPLIT1 + split - 1 : IRE_LAP, race, i, time);
}

void ConnectOutSim() {
  if (Plugged.connectOutSim) Plugged.connectOutSim();
}

bool IsOutSimOpen() { return Plugged.outSimOpen && Plugged.outSimOpen(); }

void SendOutSimMotion(const Car* car, int32_t raceClock) {
  if (Plugged.sendOutSim) Plugged.sendOutSim(car, raceClock);
}

void CloseOutSim() {
  if (Plugged.closeOutSim) Plugged.closeOutSim();
}

bool IsHostReportingToMaster() { return Plugged.hostOnMaster && Plugged.hostOnMaster(); }

uint32_t MasterUserIdOf(int connection) { return Plugged.masterUserId ? Plugged.masterUserId(connection) : 0; }

void ReportToMaster(int connection, const MasterResultReport& report) {
  if (Plugged.reportResultToMaster) Plugged.reportResultToMaster(connection, report);
}
