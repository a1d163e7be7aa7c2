// Asking the host to let an AI driver join the race.
//
// The request is counted (the last index kept) and sent as a join request.
#pragma once
#include <cstdint>

// Sends the join request for AI driver index (0 to 11) with its name and
// skill.
void SendAiJoinRequest(int index);

// Requests made, and the index of the last one.
extern int32_t AiJoinRequests;
extern int32_t LastAiJoinIndex;
