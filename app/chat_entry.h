// The chat and command entry, reduced to what the screens' "/" and "T"
// keys need until the modal dialogs are built: a child screen holding one
// line of at most 64 characters whose initial text cannot be erased. Enter
// hands the line to DoSlashCommand and closes it, Esc closes it without
// sending. While it is open ModalDialogOpen is set.
#pragma once

struct Screen;

constexpr int CHAT_ENTRY_LENGTH = 64;

// Opens the entry on the parent with the initial text (null for none) and
// makes it the active screen; returns it (the single entry record).
Screen* EnterChatMessage(Screen* parent, const char* initialText);

// The line being typed (for tests and drawing).
const char* ChatEntryText();
