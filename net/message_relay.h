// The network's part of the message lines (ui/message_list.h): who sends a
// chat line, and the relay of every shown line to a connected InSim
// program. Both are plugged into the message list at start-up.
#pragma once

#include <cstdint>

#include "ui/message_list.h"

// The user name of the connection at that index of the connection table
// (empty outside the table).
const char* ClientUserName(int index);

// True when the connection is a player's in use (below the connections in
// use and the most clients), with the first 24 bytes of its connection
// record, terminated, as the name.
bool ConnectionPlayerName(int connection, char name[MESSAGE_SENDER_NAME_SIZE]);

// While InSim is connected: a player's line as an "MSS" packet when InSim
// asked for split chat (ISIF_SPLIT_CHAT) (user name, name, the text as given),
// any other line as an "MSO" packet of the line as stored.
void RelayMessageLine(const char* line, const char* text, int connection);
