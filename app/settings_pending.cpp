#include "app/settings_pending.h"


PlayerChoiceRecord PlayerChoice;
float LodScale = 1.0f;
int ShadowTextureSize = 64;

int WideScreen = 0;
const char* ChosenAdapterDescription() { return ""; }
