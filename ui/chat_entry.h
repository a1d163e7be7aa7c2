// The chat and command entry opened by the screens' "/" and "T" keys: the
// text entry dialog titled "Enter message" with at most 63 characters
// (maximum 64) whose initial text is its protected prefix. Enter finishes
// the line (trailing blanks removed) and hands it to the typed-line sink;
// Esc closes it without sending. A function-key message pressed while it is
// open is typed in and sent at once. While it is open ModalDialogOpen is
// set.
#pragma once

struct Screen;
struct TextEdit;

constexpr int CHAT_ENTRY_LENGTH = 64;  // the TextEdit maximum, terminator included

// The receiver of every finished line: the shell's command interpreter
// (chat and "/" commands) plugs itself in. Without it a line goes nowhere.
extern void (*TypedLineSink)(const char* line);

// Hands a finished line to the typed-line sink, as if typed in the entry.
void SendTypedLine(const char* line);

// Opens the entry on the parent with the initial text (null for none) and
// makes it the active screen; returns it (the text entry dialog).
Screen* EnterChatMessage(Screen* parent, const char* initialText);

// The line being typed and its edit record (for tests and drawing).
const char* ChatEntryText();
TextEdit* ChatEntryEdit();
