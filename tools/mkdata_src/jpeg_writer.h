// JPEG encoding for the generator's pictures and skins.
#pragma once
#include <string>

// Encodes width x height pixels of red, green, blue (rows from the top) as
// a JPEG file at quality 90; empty on failure.
std::string EncodeJpeg(const unsigned char* rgb, int width, int height);
