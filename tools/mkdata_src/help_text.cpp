// "data\misc\help.txt": the help text the help screens show, one section
// per page. A section starts with a backslash and its name on a line of its
// own; its lines follow (at most 18 lines of 95 characters are shown).
#include <string>

#include "sample_data.h"

namespace {

const char* const kHelpText =
    "\\first_tips\n"
    "1. Take it easy at first. Braking a little early and turning in smoothly is faster than\n"
    "   sliding off the road. Try the automatic gears and clutch until the car feels familiar.\n"
    "\n"
    "2. Set up your controls before you race. On the controls page choose the keyboard, the mouse\n"
    "   or a wheel, and check that steering, throttle and brake move the bars the right way.\n"
    "\n"
    "3. Practise alone. A practice session has no laps to count, so you can learn a track and try\n"
    "   the car's set-up in the garage without other cars around you.\n"
    "\n"
    "4. Watch your replays. Every race is recorded; from the main menu you can watch a saved\n"
    "   replay from any camera and see where the time was lost.\n"
    "\n"
    "5. Earn credits. Finishing well in races against computer drivers earns credits, and\n"
    "   credits unlock the faster cars in the car selection.\n"
    "\n"
    "Press GO to open the main menu. Have fun!\n"
    "\\master_help\n"
    "The master server could not be reached.\n"
    "\n"
    "The master server lists the games being hosted and helps players find a game or a friend.\n"
    "Check that this computer is connected to the network and that no firewall blocks the link.\n"
    "\n"
    "Some networks only let connections through on port 80: switch \"Port 80\" on in the\n"
    "network options and try again.\n"
    "\n"
    "You can still join a game by its address, or host a game on the local network.\n";

bool WriteHelpText(const std::string& root) { return WriteSampleFile(root, "data/misc/help.txt", kHelpText); }

SampleDataWriter helpText("misc/help", WriteHelpText);

}  // namespace
