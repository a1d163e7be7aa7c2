// The credits counter as a text for the interface.
#pragma once

// Bytes a credits text needs: the longest language text of the three
// below, with room for any number.
constexpr int CREDITS_TEXT_SIZE = 64;

// Writes "No credits" for 0, "1 credit" for 1, else "%d credits" with the
// number, each in the current language. The number goes in place of the
// first "%d" of the language text; a "%%" gives one "%" and every other
// character is copied as it stands, so a language file cannot make the
// text read arguments that are not there. The result is cut to size - 1
// characters and always terminated (nothing for a size of 0 or less).
void FormatCredits(char* destination, int credits, int size = CREDITS_TEXT_SIZE);
