/*
 * Records a multiplayer race into a temporary file. StartMprRecording writes the header, the start
 * records and the race clock; after that the stash functions hold packets in memory until
 * FlushMprFrame writes those of one frame and advances writtenFrame. Stashing lets packets arrive
 * out of order and still be filed frame by frame, and writtenFrame is the border below which
 * nothing more can be added. EndMprRecording drains the game packets, adds the end record and goes
 * back to fill in the results.
 */
#include "race/mpr_recording.h"

#include <cstring>

#include "base/colour.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "ui/message_list.h"
#include "race/frame_stream.h"
#include "race/mpr_net_link.h"
#include "race/mpr_playback.h"
#include "race/network_calls.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/spr_replay.h"

MprRecorder MprRec;

namespace {

const Colour kLightGreen = {160, 255, 160, 0};

// Start records go in only between the header and the race clock.
bool StartRecordsOpen = false;

constexpr int kFullCycle = 65536;  // every 16-bit frame number is met within this many flushes

void DebugLine(const char* text) {
  if (IsNetworkDebugShown()) AddSystemMessage(text);
}

// The 16-bit frame difference a - b, so that a race past 65535 steps keeps
// its order.
int FrameDifference(int a, int b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

void WriteRecordHead(BinaryFile* f, int frame, int kind, int connection) {
  WriteShort(f, frame & 0xFFFF);
  WriteByte(f, kind);
  WriteByte(f, connection);
}

// A time (1/100 s) as minutes, seconds, hundredths and 0.
void WriteResultTime(BinaryFile* f, int32_t t) {
  // 8345 becomes 1, 23, 45. A negative time is written as 0, and minutes stop at 255 to fit their
  // byte.
  if (t < 0) t = 0;
  const int minutes = t / 6000;
  WriteByte(f, minutes > 255 ? 255 : minutes);
  WriteByte(f, t % 6000 / 100);
  WriteByte(f, t % 100);
  WriteByte(f, 0);
}

void WriteResult(BinaryFile* f, const RaceResult& r) {
  WriteBytes(f, r.playerName, sizeof r.playerName);
  WriteBytes(f, r.carName, sizeof r.carName);
  WriteShort(f, r.flags);
  WriteByte(f, r.announced);
  WriteByte(f, 0);
  WriteResultTime(f, r.totalTime);
  WriteResultTime(f, r.bestLap);
  WriteInt(f, 0);
}

// Without the network's writer of the start information: the session
// values that the race holds, so that every replay ends its start records.
void WriteSessionValues(const Race* race) {
  // The bytes not set below stay 0, and so do the race values when there is no race.
  uint8_t p[MPR_SESSION_VALUES_SIZE] = {MPR_SESSION_VALUES};
  if (race) {
    p[3] = race->qualifyMinutes;
    p[4] = race->laps;
    p[5] = race->wind;
  }
  p[6] = static_cast<uint8_t>(RacePhase);
  const uint32_t lag = static_cast<uint32_t>(FrameLag);
  // The frame lag goes out low byte first: 300 becomes 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) p[8 + i] = static_cast<uint8_t>(lag >> (8 * i));
  WriteMprStartRecord(p, sizeof p);
}

// Continues at offset 8, behind the magic and version that creating the file puts there. The order
// and widths of the writes are the file layout, so each one fixes the offset of all that follow.
void WriteHeader(const Race* race, int restart) {
  BinaryFile* f = &MprRec.file;
  const MprNetLink& link = PluggedMprNetLink();
  int32_t allowed = 0, hostFlags = 0;
  if (link.readGameRules) link.readGameRules(&allowed, &hostFlags);
  WriteByte(f, MPR_FORMAT);
  WriteByte(f, restart ? 1 : 0);
  WriteByte(f, MaxRacePlayers);
  WriteByte(f, 0);
  WriteInt(f, allowed);
  WriteInt(f, hostFlags);
  WriteByte(f, race->laps);
  WriteByte(f, race->aiSkill);
  WriteByte(f, race->wind);
  WriteByte(f, race->playerCount);
  WritePaddedString(f, PROGRAM_VERSION_TEXT, MPR_VERSION_FIELD);
  char track[MPR_TEXT_FIELD] = {};
  CopyBounded(track, race->trackName, sizeof track);
  WriteBytes(f, track, sizeof track);
  // Reserves 1288 bytes: 8 for the configuration fields and 16 results of 80. EndMprRecording
  // overwrites them in place, so both sizes must agree.
  static const uint8_t zeros[MPR_HEADER_SIZE - MPR_RESULTS_OFFSET] = {};
  WriteBytes(f, zeros, sizeof zeros);
}

void RemoveGameEntry(int i) {
  // The last entry fills the gap, so a loop that removes entry i must look at i again.
  MprRec.game[i] = MprRec.game[--MprRec.gameCount];
}

// Flushes early until a game entry is free.
void MakeGameRoom() {
  if (MprRec.gameCount < MPR_GAME_STASH) return;
  DebugLine(TXT_3a_gpstfull);
  // Each flush closes one frame, and the loop stops as soon as a slot is free. Packets that arrive
  // later for a frame closed this way move to the next open one.
  for (int i = 0; i < kFullCycle && MprRec.gameCount >= MPR_GAME_STASH; ++i) FlushMprFrame();
}

void StashGameEntry(int kind, int frame, int connection, int length, const uint8_t* bytes, int longest) {
  if (!MprRecording || !MprRec.file.file || !bytes || length < 1 || length > longest) return;
  MakeGameRoom();
  if (MprRec.gameCount >= MPR_GAME_STASH) return;
  // A frame that is written already can take no more records: the packet
  // goes into the next open one.
  if (FrameDifference(frame, MprRec.writtenFrame) <= 0) frame = MprRec.writtenFrame + 1;
  // With 65535 written, frame 2 differs by 3 and is kept, while frame 65530 differs by -5 and
  // moves to 65536, stored as 0.
  MprGameEntry& e = MprRec.game[MprRec.gameCount++];
  e.frame = static_cast<uint16_t>(frame);
  e.kind = static_cast<uint8_t>(kind);
  e.connection = static_cast<uint8_t>(connection);
  e.length = length;
  std::memcpy(e.bytes, bytes, static_cast<size_t>(length));
}

}  // namespace

void StartMprRecording(int restart) {
  if (MprRec.file.file) CloseBinaryFile(&MprRec.file);
  MprRecording = 0;
  StartRecordsOpen = false;
  MprRec.gameCount = MprRec.positionCount = 0;
  const int32_t now = ProcessedFrame - StepDelay;
  // The current step is still open: at 500 this becomes 499, so 500 is the first frame that can be
  // flushed.
  MprRec.writtenFrame = now > 1 ? now - 1 : 0;
  MprRec.stashSpace = 1;
  const Race* race = CurrentRace;
  if (!race) return;
  CreateBinaryFile(&MprRec.file, nullptr, MPR_TEMP_PATH, MPR_MAGIC, 0, MPR_VERSION);
  if (!MprRec.file.file) {
    AddErrorMessage(TXT_3a_nocrtmpr);
    return;
  }
  WriteHeader(race, restart);
  // Both flags must be set before the start records are written, since WriteMprStartRecord ignores
  // calls without them.
  MprRecording = 1;
  StartRecordsOpen = true;
  const MprNetLink& link = PluggedMprNetLink();
  if (link.writeJoinInfo) link.writeJoinInfo();
  else WriteSessionValues(race);
  // Closing here keeps a late start record from landing behind the race clock, where a reader
  // expects frame records.
  StartRecordsOpen = false;
  WriteInt(&MprRec.file, race->raceClock);
}

void WriteMprStartRecord(const uint8_t* packet, int length) {
  // The length is stored in one byte, hence the limit of 255.
  if (!MprRecording || !StartRecordsOpen || !MprRec.file.file || !packet || length < 1 || length > 255) return;
  WriteByte(&MprRec.file, length);
  WriteBytes(&MprRec.file, packet, length);
}

void StashMprGamePacket(int frame, int connection, int length, const uint8_t* bytes) {
  StashGameEntry(MPR_BUNDLE, frame, connection, length, bytes, MPR_BUNDLE_MAX);
}

void StashMprIndividualPacket(int frame, int connection, int length, const uint8_t* bytes) {
  // The last call is kept for the callers' checks.
  ReplayCalls.stashCount++;
  ReplayCalls.stashFrame = frame;
  ReplayCalls.stashConnection = connection;
  ReplayCalls.stashLength = length;
  if (bytes && length > 0 && length <= static_cast<int>(sizeof ReplayCalls.stashBytes))
    std::memcpy(ReplayCalls.stashBytes, bytes, static_cast<size_t>(length));
  StashGameEntry(MPR_INDIVIDUAL, frame, connection, length, bytes, MPR_INDIVIDUAL_MAX);
}

void StashMprPositionPacket(int32_t step, int connection, const uint8_t* record) {
  if (!MprRecording || !MprRec.file.file || !record) return;
  const MprNetLink& link = PluggedMprNetLink();
  const int32_t frame = step + (link.frameLead ? link.frameLead() : 0);
  // Unlike a game packet, a late position is dropped, not moved to the next open frame.
  if (step <= MprRec.writtenFrame) {
    DebugLine(TXT_3a_pos2late);
    return;
  }
  const int inUse = MprRec.positionCount;
  if (inUse >= MPR_POSITION_STASH) {
    // The flag limits the error to one per shortage. It is set again below once a position is
    // stored with fewer than 63 already waiting, so the two messages do not alternate at the
    // brink.
    if (MprRec.stashSpace) AddErrorMessage(TXT_3a_mprnostk);
    MprRec.stashSpace = 0;
    return;
  }
  // The entry is built as a finished file record, head and content together, so that flushing can
  // write it unchanged. Frame 300 gives the bytes 44 and 1.
  uint8_t* b = MprRec.positions[MprRec.positionCount++].bytes;
  b[0] = static_cast<uint8_t>(frame & 0xFF);
  b[1] = static_cast<uint8_t>((frame >> 8) & 0xFF);
  b[2] = MPR_POSITION;
  b[3] = static_cast<uint8_t>(connection);
  std::memcpy(b + MPR_RECORD_HEAD, record, MPR_POSITION_SIZE);
  if (!MprRec.stashSpace && inUse < 63) {
    AddMessage(TXT_3a_mprstkok, &kLightGreen, MESSAGE_LOCAL);
    MprRec.stashSpace = 1;
  }
}

void FlushMprFrame() {
  BinaryFile* f = &MprRec.file;
  const int32_t frame = MprRec.writtenFrame + 1;
  const uint16_t low = static_cast<uint16_t>(frame);
  // The index advances only past entries that stay, because a removal puts another entry into the
  // same slot.
  for (int i = 0; i < MprRec.gameCount;) {
    const MprGameEntry& e = MprRec.game[i];
    if (e.frame != low) {
      ++i;
      continue;
    }
    // Entries are removed even with no file open, so the stash still empties.
    if (f->file) {
      WriteRecordHead(f, e.frame, e.kind, e.connection);
      WriteShort(f, e.length);
      WriteBytes(f, e.bytes, e.length);
    }
    RemoveGameEntry(i);
  }
  for (int i = 0; i < MprRec.positionCount;) {
    const uint8_t* b = MprRec.positions[i].bytes;
    if ((b[0] | b[1] << 8) != low) {
      ++i;
      continue;
    }
    if (f->file) WriteBytes(f, b, static_cast<int>(sizeof MprRec.positions[i].bytes));
    MprRec.positions[i] = MprRec.positions[--MprRec.positionCount];
  }
  // The frame counts as written even when it had no records; such a frame takes no space in the
  // file.
  MprRec.writtenFrame = frame;
}

void FlushDueMprFrames() {
  if (!MprRecording) return;
  // The newest frames stay open for MPR_FLUSH_TRAIL steps, which gives late packets time to reach
  // their own frame.
  const int32_t due = ProcessedFrame - StepDelay - MPR_FLUSH_TRAIL;
  if (due <= 0) return;
  for (int i = 0; i < kFullCycle && MprRec.writtenFrame < due; ++i) FlushMprFrame();
}

void EndMprRecording() {
  // Ending a playback also comes through here, and returns before any recording state is touched.
  if (MprPlayback || MprReaderOpen()) {
    EndMprPlayback();
    return;
  }
  if (!MprRecording) return;
  // Packets may be stamped ahead of the last flushed frame, so flushing goes on until the last one
  // is out.
  for (int i = 0; i < kFullCycle && MprRec.gameCount > 0; ++i) FlushMprFrame();
  MprRecording = 0;
  BinaryFile* f = &MprRec.file;
  if (!f->file) return;
  // The end record must be written before the seek, while the file still stands at its end.
  WriteRecordHead(f, 0, MPR_END, 0);
  const Race* race = CurrentRace;
  // If the seek fails, the zeros reserved by WriteHeader stay and the frame records are unharmed.
  if (race && std::fseek(f->file, MPR_RESULTS_OFFSET, SEEK_SET) == 0) {
    const int count = race->resultCount < MPR_RESULTS ? race->resultCount : MPR_RESULTS;
    WriteByte(f, race->config);
    WriteByte(f, race->reversed);
    WriteByte(f, race->weather);
    WriteByte(f, count);
    WriteInt(f, 0);
    // Slots beyond the result count get an empty record, so all 16 are rewritten.
    const RaceResult none{};
    for (int i = 0; i < MPR_RESULTS; ++i) WriteResult(f, i < count ? race->results[i] : none);
  }
  CloseBinaryFile(f);
}
