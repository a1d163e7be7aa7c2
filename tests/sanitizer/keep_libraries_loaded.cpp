// Linked into every program of the sanitizer and fuzz builds: shared
// libraries are never unloaded there. The graphics and sound drivers that
// SDL loads keep memory for the life of the process; unloaded, that memory
// would be reported as leaked with stacks in no known module, and the
// program's own leaks would be lost among them. Kept loaded, it stays
// reachable through the libraries' own data.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
