// Windows-1252 text inside the program, UTF-8 at the platform boundary.
#pragma once
#include <string>

// Each byte of Windows-1252 text as UTF-8. Undefined code points (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number.
std::string Cp1252ToUtf8(const std::string& text);

// UTF-8 back to Windows-1252; characters that have no Windows-1252 code
// become '?'. Malformed bytes are taken as Latin-1.
std::string Utf8ToCp1252(const std::string& text);
