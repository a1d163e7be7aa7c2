// The local player's and the AI drivers' entries as the lobby fills them.
//
// A stand-in until the player entries gain their own fillers
// (PlayerInfo::FillLocal, PlayerInfo::FillAi): these
// give the same records from the settings and the chosen car, setup and
// colours. Delete this file when those land.
#pragma once

struct PlayerInfo;

// The local human: kind PK_LOCAL, the flags from the driving settings,
// connection OwnConnection, the 32-byte name record of the player's name
// (and plate), model "Human Index", helmet "Lid Colour" and "Lid Tex";
// id 0.
void FillLocalPlayerInfo(PlayerInfo* info);

// An AI driver of the name record (32 bytes: name and plate): kind
// PK_AI_LOCAL, the AI flags with the local "Swap Side", connection
// OwnConnection, the local helmet.
void FillAiPlayerInfo(PlayerInfo* info, const char* nameRecord);
