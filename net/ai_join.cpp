#include "net/ai_join.h"

int32_t AiJoinRequests = 0;
int32_t LastAiJoinIndex = -1;

void SendAiJoinRequest(int index) {
  ++AiJoinRequests;
  LastAiJoinIndex = index;
}
