// The yes / no question: one or two lines of text, no and yes.
#include "ui/modal_dialogs.h"

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/modal_dialogs_local.h"
#include "ui/screen.h"

namespace {

struct YesNoDialog {
  Screen head;
  YesNoCallback callback;
  // Both lines are kept as pointers and read again at every drawing, so the caller's strings must
  // stay valid until the question closes.
  const char* text;
  const char* second;  // null for none
  int32_t first, secondArg;
};

YesNoDialog question;

void Answer(bool yes) {
  // The dialog is closed before the callback runs, which lets the callback ask a further question
  // on the same parent. The two arguments are passed by value, so overwriting the record then does
  // no harm.
  Screen* parent = CloseDialog(&question.head);
  if (yes && question.callback) question.callback(parent, question.first, question.secondArg);
}

void YesClicked(Screen*, int32_t, intptr_t) { Answer(true); }
void NoClicked(Screen*, int32_t, intptr_t) { Answer(false); }

Screen* UpdateQuestion(Screen* screen) {
  if (!screen->alive) {
    ModalDialogOpen = 0;
    return nullptr;
  }
  if (screen->child) UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;
  AddDialogFrame();
  AddDialogLine(question.text, -0.15f, -0.05f, BUTTON_CENTRED_TEXT, -1, 7);
  if (question.second) AddDialogLine(question.second, -0.05f, 0.05f, BUTTON_CENTRED_TEXT, -1, 0);
  AddDialogButton(screen, -0.3f, -0.1f, TXT_3a_small_no, 19, NoClicked);
  AddDialogButton(screen, 0.1f, 0.3f, TXT_3a_smallyes, 20, YesClicked);
  return screen;
}

void QuestionInput(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    OfferPressOrRelease(screen, data);
  } else if (type == INPUT_KEY) {
    int32_t key = *static_cast<int32_t*>(data);
    // Every key gives an answer: Enter and Y mean yes, and any other key, Esc and the arrows
    // included, means no.
    Answer(key == 13 || key == 'Y' || key == 'y');
  }
}

}  // namespace

Screen* AskYesNo(Screen* parent, YesNoCallback callback, const char* text, const char* second, int first,
                 int secondArg) {
  InitScreen(&question.head, parent, UpdateQuestion, QuestionInput);
  question.callback = callback;
  // A null text becomes an empty line because it is always drawn; second stays null, which is the
  // mark for leaving its line out.
  question.text = text ? text : "";
  question.second = second;
  question.first = first;
  question.secondArg = secondArg;
  if (parent) parent->child = &question.head;
  ModalDialogOpen = 1;
  return SetActiveScreen(&question.head);
}
