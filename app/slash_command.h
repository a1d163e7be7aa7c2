// The typed-line command handler, reduced to what the chat entry and the
// function-key messages need until the slash commands are built: the line
// is shown in the message list as the player typed it.
#pragma once

// Takes one typed line (a chat text or a "/" command).
void DoSlashCommand(const char* line);
