// Stand-in until this option page is built: the page cannot be opened yet.
#include "screens/option_pages.h"

Screen* CreateViewOptions(Screen*) { return nullptr; }
