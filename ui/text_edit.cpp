/*
 * Edits one line of zero-terminated text in place and keeps a cursor in it. Typed, pasted and
 * function-key characters all go through InsertTextEditChar, which holds the length and character
 * rules, while deletions go through RemoveAt. InitTextEdit has to run first, since the limits and
 * the recall serial are read by the other calls. Recall replaces the whole text from the message
 * list and stores the serial that the next Up or Down starts from.
 */
#include "ui/text_edit.h"

#include <cstring>
#include <string>

#include "ui/message_list.h"
#include "sound/sound_samples.h"
#include "base/string_helpers.h"
#include "app/window_messages.h"
#include "platform/clipboard.h"
#include "world/fkey_messages.h"

namespace {

int Length(const TextEdit* edit) { return static_cast<int>(std::strlen(edit->text)); }

// Removes the character at index i, closing the gap.
void RemoveAt(TextEdit* edit, int i) {
  int length = Length(edit);
  if (i < 0 || i >= length) return;
  // The count includes the terminator: removing index 1 of "abc" moves the two bytes "c" and zero,
  // giving "ac".
  std::memmove(edit->text + i, edit->text + i + 1, static_cast<size_t>(length - i));
}

void CopyToClipboard(const TextEdit* edit) {
  if (edit->mode == TEXT_EDIT_PASSWORD) return;  // a password never leaves the field
  EmptyClipboard();
  if (!OpenClipboard()) return;
  SetClipboardText(edit->text);
  CloseClipboard();
}

void PasteFromClipboard(TextEdit* edit) {
  if (!OpenClipboard()) return;
  std::string text;
  if (GetClipboardText(text)) {
    // The cast keeps bytes above 127 positive, as negative codes count as unprintable. Line breaks
    // are ignored without ending the loop, so two pasted lines are joined into one.
    for (char c : text)
      if (!InsertTextEditChar(edit, static_cast<unsigned char>(c))) break;
  }
  CloseClipboard();
}

}  // namespace

void InitTextEdit(TextEdit* edit, int maximum, const char* initialText, int prefix, int mode) {
  edit->maximum = maximum < TEXT_EDIT_SIZE ? maximum : TEXT_EDIT_SIZE;
  std::memset(edit->text, 0, sizeof edit->text);
  if (initialText) {
    CopyBounded(edit->text, initialText, edit->maximum);
    edit->cursor = Length(edit);
    // A prefix longer than the text that was kept would leave the cursor
    // inside it; it covers at most the kept text.
    edit->prefix = prefix < 0 ? 0 : (prefix > edit->cursor ? edit->cursor : prefix);
  } else {
    edit->cursor = 0;
    edit->prefix = 0;
  }
  edit->mode = mode;
  edit->recall = -1;
}

bool IsPrintableChar(int code) { return code >= 32 && code <= 255 && code != 127; }

int InsertTextEditChar(TextEdit* edit, int code) {
  if (!IsPrintableChar(code)) return 1;
  char c = static_cast<char>(code);
  if (edit->mode == TEXT_EDIT_FILE_NAME && IsForbiddenFileChar(c)) return 1;
  int length = Length(edit);
  // One byte is kept for the terminator: with maximum 96 the text is full at 95 characters.
  if (length >= edit->maximum - 1) {
    StartSound(SAMPLE_INVALID_KEY, 0.5f, 0.5f);
    return 0;
  }
  // The insertion point is held between the prefix and the end of the text, so nothing goes in
  // front of a fixed "/" and the move below gets a valid length.
  int at = edit->cursor < edit->prefix ? edit->prefix : (edit->cursor > length ? length : edit->cursor);
  std::memmove(edit->text + at + 1, edit->text + at, static_cast<size_t>(length - at + 1));
  edit->text[at] = c;
  edit->cursor = at + 1;
  return 1;
}

int HandleTextEditKey(TextEdit* edit, int key) {
  // Recall overwrites the text from its first character, so it would destroy a fixed prefix, and
  // in file-name mode it would bypass the check for forbidden characters.
  const bool recallAllowed = edit->mode != TEXT_EDIT_FILE_NAME && edit->prefix == 0;
  switch (key) {
    case 0:
      break;
    case 8:
      if (edit->cursor > edit->prefix) RemoveAt(edit, --edit->cursor);
      break;
    case 32:
      if (edit->cursor <= edit->prefix) break;  // no blank at the start of the editable part
      return InsertTextEditChar(edit, key);
    case 127:
      if (edit->cursor > edit->prefix) {
        // The first character goes whatever it is, so a blank before the cursor does not stop the
        // word delete: "one two " with the cursor at its end becomes "one ".
        RemoveAt(edit, --edit->cursor);
        while (edit->cursor > edit->prefix && edit->text[edit->cursor - 1] != ' ')
          RemoveAt(edit, --edit->cursor);
      }
      break;
    case KEY_UP:
      if (!recallAllowed) break;
      edit->recall = GetOlderMessage(edit->text, edit->recall, edit->maximum);
      // With no line to recall the text is untouched and the key has no effect. At the oldest line
      // the serial comes back unchanged, and only the cursor moves to the end.
      if (edit->recall != -1) {
        edit->cursor = Length(edit);
        return 0;
      }
      break;
    case KEY_DOWN:
      if (!recallAllowed || edit->recall == -1) break;
      edit->recall = GetNewerMessage(edit->text, edit->recall, edit->maximum);
      // Going past the newest line has zero-filled the text, so the cursor must return to 0.
      if (edit->recall == -1) {
        edit->cursor = 0;
        return -1;
      }
      edit->cursor = Length(edit);
      return 0;
    case KEY_RIGHT: {
      int length = Length(edit);
      if (edit->cursor < length) {
        ++edit->cursor;
        // Stops just after the next blank: in "one two" the cursor goes from 0 to 4, the start of
        // "two". CTRL with Left goes from 4 back to 0.
        if (CtrlHeld)
          while (edit->cursor < length && edit->text[edit->cursor - 1] != ' ') ++edit->cursor;
      }
      break;
    }
    case KEY_LEFT:
      if (edit->cursor > edit->prefix) {
        --edit->cursor;
        if (CtrlHeld)
          while (edit->cursor > edit->prefix && edit->text[edit->cursor - 1] != ' ') --edit->cursor;
      }
      break;
    case KEY_DELETE:
      if (CtrlHeld)
        while (edit->text[edit->cursor] && edit->text[edit->cursor] != ' ') RemoveAt(edit, edit->cursor);
      // Runs with and without CTRL. After the word loop it takes the blank that stopped it, so
      // "one two" at cursor 0 becomes "two"; at the end of the text RemoveAt does nothing.
      RemoveAt(edit, edit->cursor);
      break;
    case KEY_COPY:
      CopyToClipboard(edit);
      break;
    case KEY_HOME:
      edit->cursor = edit->prefix;
      break;
    case KEY_END:
      edit->cursor = Length(edit);
      break;
    case KEY_PASTE:
      PasteFromClipboard(edit);
      break;
    default:
      return InsertTextEditChar(edit, key);
  }
  return Length(edit);
}

int TypeFunctionKeyText(TextEdit* edit) {
  int n = PendingFunctionKey;
  if (n < 1 || n > FKEY_MESSAGE_COUNT) return 0;
  // Cleared before the message is looked at, so a key with an empty message is used up too. If the
  // edit fills up, the characters already typed stay in it.
  PendingFunctionKey = 0;
  const char* message = FKeyMessages[n - 1];
  if (!message[0]) return 0;
  for (int i = 0; i < FKEY_MESSAGE_SIZE && message[i]; ++i)
    if (!InsertTextEditChar(edit, static_cast<unsigned char>(message[i]))) return 0;
  return 1;
}

void FinishTextEdit(TextEdit* edit) {
  for (int i = Length(edit) - 1; i > 0 && edit->text[i] == ' '; --i) edit->text[i] = 0;
  edit->cursor = edit->prefix;
}
