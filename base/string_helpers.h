// Bounded text copies, the writers of fixed-size text fields in binary
// files, removal of text colour codes and cleaning of file names.
//
// Two kinds of destination appear here and keep different contracts:
// - a text buffer in memory, which every function here leaves terminated
//   within its size (CopyBounded, the one-argument StripColourCodes,
//   SanitiseFileName);
// - a fixed-width field of a file or packet, which the formats define as
//   exactly size bytes, zero-filled, and unterminated when the text fills
//   it (WriteStrippedString, and StripColourCodes itself). A caller that
//   needs a C string from StripColourCodes passes size - 1 and terminates
//   the last byte itself.
// Texts are Windows-1252 bytes; a colour code is a caret and the
// character after it.
#pragma once

struct BinaryFile;

// Copies at most size - 1 characters of source and fills the rest of the
// size bytes of destination with zeros, so the destination is always
// terminated. Nothing is written for a size of 0 or less.
void CopyBounded(char* destination, const char* source, int size);

// Appends printf-formatted text to the terminated text in a buffer of size
// bytes, cut so that the buffer stays terminated; nothing when the buffer
// is already full.
void AppendFormatted(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Writes a text field of exactly size bytes: at most size - 1 characters of
// the text, then zeros (always at least one). Nothing for a size of 0 or
// less.
void WriteFixedString(BinaryFile* file, const char* text, int size);

// Fills exactly size bytes of destination: the source with every caret
// removed together with the character after it (any character, not only a
// colour digit; a caret that ends the text goes alone, and nothing past the
// terminator is read), then zeros once the source ends. When the stripped
// text has size characters or more the destination is NOT terminated: this
// is the fixed-field form. Destination and source may be the same buffer.
void StripColourCodes(char* destination, const char* source, int size);

// The same removal in place; the text stays terminated.
void StripColourCodes(char* text);

// Writes the text with its colour codes removed as a field of exactly size
// bytes, zero-filled, unterminated when the stripped text fills it.
void WriteStrippedString(BinaryFile* file, const char* text, int size);

// True for the nine characters a file name may not hold:
// \ / : * ? " < > |
bool IsForbiddenFileChar(char c);

// Removes every forbidden file-name character from the text, in place.
void SanitiseFileName(char* text);
