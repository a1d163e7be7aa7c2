// While set (SHIFT+F8), the network code prints extra diagnostic messages.
#pragma once
#include <cstdint>

extern int32_t NetworkDebug;
