// The two pictures of the message list: the lines over the 3D view and the
// host console's painted lines.
#include <cstdint>

#include "base/config.h"
#include "ui/message_history.h"
#include "ui/message_list.h"
#include "gfx/palette.h"
#include "gfx/text_drawing.h"

namespace {

const Colour* LineColour(const MessageLine& line) { return line.colour ? line.colour : &Palette[7]; }

bool Shown(const MessageLine& line) { return line.text[0] && !line.recallOnly; }

}  // namespace

void DrawMessageLines() {
  float height = 0.07f * CfgTextSize;
  float size = 0.035f * CfgTextSize;
  float y = -1.0f;
  auto draw = [&](const MessageLine& line) {
    // The early return comes before y moves, so free slots and recall-only lines leave no gap.
    // With CfgTextSize 1, the third line drawn starts at -1 + 2 * 0.07 = -0.86, whichever slot it
    // came from.
    if (!Shown(line)) return;
    const Colour* c = LineColour(line);
    uint32_t colour = PackColour(c->r, c->g, c->b);
    if (CfgAllowDrop < 2)
      DrawText(line.text, -1.0f, y, size, height, colour, TEXT_DARK_BOX, -1);
    else
      DrawTextShadowed(line.text, -1.0f, y, size, height, colour);
    y += height;
  };
  if (ShowHistory)
    for (const MessageLine& line : Messages.history) draw(line);
  for (const MessageLine& line : Messages.visible) draw(line);
}

void DrawConsoleMessages(HWND window, int y, int bottom) {
  static const Colour black = {0, 0, 0, 0};
  for (int i = 8; i < MESSAGE_LINES; ++i) {
    const MessageLine& line = Messages.visible[i];
    if (!Shown(line)) continue;
    // The test is made before painting and is strict: with y 0 and bottom 30, lines go to 0 and
    // 12, and the third stops because 24 + 11 = 35. Skipped lines never move y here either.
    if (y + CONSOLE_FONT_HEIGHT >= bottom) break;
    DrawTextToDC(window, line.text, 0, y, LineColour(line), &black, 4096, -1);
    y += CONSOLE_FONT_HEIGHT + 1;
  }
}
