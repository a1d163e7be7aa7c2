/*
 * Both switches start off: history hidden, players' chat lines added.
 */
#include "ui/message_history.h"

int32_t ShowHistory = 0;
int32_t HideChat = 0;
