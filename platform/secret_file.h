// Files that only their owner may read.
#pragma once
#include <cstdio>

// Creates or truncates the file for writing with mode 0600 (a file that
// already exists is brought to 0600 too). Null when it cannot be created.
FILE* CreatePrivateFile(const char* path);
