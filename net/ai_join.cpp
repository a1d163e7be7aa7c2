/*
 * Turns an entry of the AI driver table into a player record and sends it.
 */
#include "net/ai_join.h"

#include <cstring>

#include "net/join_request.h"
#include "race/player_info.h"
#include "world/ai_names.h"

int32_t AiJoinRequests = 0;
int32_t LastAiJoinIndex = -1;

void SendAiJoinRequest(int index) {
  ++AiJoinRequests;
  LastAiJoinIndex = index;
  // An index outside the table has been counted by now but sends nothing.
  if (index < 0 || index >= AI_NAME_COUNT) return;
  const AiName& ai = AiNames[index];
  char record[PLAYER_NAME_SIZE] = {};
  std::memcpy(record, ai.name, AI_NAME_SIZE - 1);
  std::memcpy(record + AI_NAME_SIZE, ai.plate, AI_PLATE_SIZE);
  PlayerInfo info;
  info.FillAi(record, ai.figure);
  SendJoinRequestFor(info);
}
