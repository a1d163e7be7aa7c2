// The race's answers to what the bodies and cars ask of it.
#pragma once

void PlugRaceAnswersIntoCars();
