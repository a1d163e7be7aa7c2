// Playback of a multiplayer replay (race/mpr_file.h): once the replay is
// open (race/mpr_replay_open.h), the frame records are handed at their
// steps to the same packet readers that a joined guest's traffic reaches.
#pragma once
#include <cstdint>

// True while a multiplayer replay file is open for playback.
bool MprReaderOpen();

// Once per step of the playback: every record of the step (frames compared
// as 16-bit values) goes to its reader: a bundle (252) to the frame-bundle
// reader of its connection, an individual packet (253) to the individual
// packet reader, a position record (254) to the position reader with the
// step. Then the connections that the packets marked for removal are
// removed and new results announced once old enough. A record that does
// not fit its buffer (a bundle of more than 252 bytes, an individual packet
// of more than 255), runs past the end of the file or names a connection
// beyond the client table ends the playback, as does a record of an
// unknown kind ("Unknown MPR packet type"): nothing is read from a
// misaligned place. Returns 1 while the playback goes on, 0 once its end
// record (or the end of the file) is met.
int ReadMprPacket(int32_t step);

// Leaves multiplayer mode, clears MprPlayback and closes the reader.
void EndMprPlayback();
