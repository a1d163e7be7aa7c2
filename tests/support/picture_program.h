// The part of the program's start-up that drawing its screens for a
// picture needs, in a test process that has not started the program.
#pragma once

// Fixed-point tables, the car classes, the language texts, the palette and
// the settings (defaults plus any "cfg.txt" of the working folder), with
// textures allowed up to 4096 pixels.
void PrepareProgramForPictures();
