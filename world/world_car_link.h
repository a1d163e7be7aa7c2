// The world's answers to what the bodies and cars ask of it.
#pragma once

void PlugWorldIntoCars();
