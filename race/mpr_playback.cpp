/*
 * Feeds recorded game traffic to the plugged-in network readers, step by step. MprRead holds the
 * head of the next record while the file stands at that record's content, so PlayRecord must
 * consume the content exactly before ReadMprRecordHead moves on. A nextKind of MPR_END stops
 * playback, whether it comes from the end record, the end of the file, an unreadable record or
 * closing.
 */
#include "race/mpr_playback.h"

#include "base/game_kind.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "race/mpr_net_link.h"
#include "race/mpr_reader.h"
#include "race/race.h"

MprReader MprRead;

namespace {

// Reads one record's content and hands it to its reader; false for a
// record that cannot be read in place.
bool PlayRecord(int32_t step) {
  BinaryFile* f = &MprRead.file;
  const MprNetLink& link = PluggedMprNetLink();
  const int kind = MprRead.nextKind;
  const int connection = MprRead.nextConnection;
  if (kind != MPR_BUNDLE && kind != MPR_INDIVIDUAL && kind != MPR_POSITION) {
    AddErrorMessage(TXT_3a_unkmpkt_);
    return false;
  }
  if (connection >= MAX_CLIENTS) return false;
  uint8_t bytes[256];
  if (kind == MPR_POSITION) {
    if (BytesLeft(f) < MPR_POSITION_SIZE) return false;
    ReadBytes(f, bytes, MPR_POSITION_SIZE);
    if (link.readPosition) link.readPosition(step, connection, bytes);
    return true;
  }
  if (BytesLeft(f) < 2) return false;
  // The mask keeps the length within 0 to 65535, so no negative value can slip under the limit
  // test.
  const int length = ReadShort(f) & 0xFFFF;
  const int longest = kind == MPR_BUNDLE ? MPR_BUNDLE_MAX : MPR_INDIVIDUAL_MAX;
  if (length > longest || length > BytesLeft(f)) return false;
  ReadBytes(f, bytes, length);
  // An empty record is consumed without reaching a reader, and playback goes on.
  if (length == 0) return true;
  if (kind == MPR_BUNDLE) {
    if (link.readBundle) link.readBundle(connection, length, bytes);
  } else if (link.readIndividual) {
    link.readIndividual(connection, length, bytes);
  }
  return true;
}

}  // namespace

void ReadMprRecordHead() {
  BinaryFile* f = &MprRead.file;
  if (!f->file || BytesLeft(f) < MPR_RECORD_HEAD) {
    MprRead.nextKind = MPR_END;
    return;
  }
  MprRead.nextFrame = static_cast<uint16_t>(ReadShort(f));
  MprRead.nextKind = ReadByte(f);
  MprRead.nextConnection = ReadByte(f);
}

void CloseMprReader() {
  CloseBinaryFile(&MprRead.file);
  MprRead.nextKind = MPR_END;
  MprRead.entered = 0;
}

bool MprReaderOpen() { return MprRead.file.file != nullptr; }

int ReadMprPacket(int32_t step) {
  if (!MprRead.file.file) return 0;
  // Records carry 16-bit frames, so step 65537 matches frame 1.
  while (MprRead.nextKind != MPR_END && MprRead.nextFrame == static_cast<uint16_t>(step)) {
    if (!PlayRecord(step)) {
      MprRead.nextKind = MPR_END;
      break;
    }
    ReadMprRecordHead();
  }
  const MprNetLink& link = PluggedMprNetLink();
  if (link.removeMarkedConnections) link.removeMarkedConnections();
  if (CurrentRace && CurrentRace->newResults && link.checkResultsDue) link.checkResultsDue();
  return MprRead.nextKind != MPR_END ? 1 : 0;
}

void EndMprPlayback() {
  const MprNetLink& link = PluggedMprNetLink();
  // Either flag is enough, so multiplayer mode entered before MprPlayback was set is left too.
  // This must come before CloseMprReader, which clears entered.
  if ((MprPlayback || MprRead.entered) && link.leaveMultiplayer) link.leaveMultiplayer();
  MprPlayback = 0;
  CloseMprReader();
}
