/*
 * Turns a send that returned zero or an error into a message and a return code. ReportSendError
 * takes the last socket error and has FindSendError look up its name and whether it is fatal.
 * Messages are held back while the thread's own OnConnectThread is set, but the return code stays
 * the same.
 */
#include "net/net_errors.h"

#include <cstdio>

#include "base/language.h"
#include "gfx/palette.h"
#include "platform/net.h"
#include "ui/message_list.h"

thread_local int32_t OnConnectThread = 0;

namespace {

// The codes in the order of the table; their names are language texts.
struct ErrorEntry {
  int32_t code;
  // Points to the text variable, not the text, so each lookup reads the text it holds at that
  // moment.
  const char* const* name;
  int fatal;
};

const ErrorEntry ERRORS[] = {
    {NET_EINTR, &TXT_3n_errintrp, 0},
    {NET_EACCES, &TXT_3n_erraccss, 1},
    {NET_EFAULT, &TXT_3n_errfault, 1},
    {NET_EINVAL, &TXT_3n_errinval, 1},
    {NET_EWOULDBLOCK, &TXT_3n_errwblck, 0},
    {NET_EINPROGRESS, &TXT_3n_errinprg, 0},
    {NET_ENOTSOCK, &TXT_3n_errntsck, 1},
    {NET_EMSGSIZE, &TXT_3n_errmsgsz, 1},
    {NET_EOPNOTSUPP, &TXT_3n_erropnsp, 1},
    {NET_ENETDOWN, &TXT_3n_errntdwn, 1},
    {NET_ENETRESET, &TXT_3n_errntrst, 1},
    {NET_ECONNABORTED, &TXT_3n_errcnabt, 1},
    {NET_ECONNRESET, &TXT_3n_errcnrst, 1},
    {NET_ENOBUFS, &TXT_3n_errnobuf, 0},
    {NET_ENOTCONN, &TXT_3n_errntcon, 1},
    {NET_ESHUTDOWN, &TXT_3n_errshtdn, 1},
    {NET_ETIMEDOUT, &TXT_3n_errtmout, 1},
    {NET_EHOSTUNREACH, &TXT_3n_errhstun, 0},
    {NET_NOTINITIALISED, &TXT_3n_errntini, 1},
};

void ShowPair(const char* first, const char* name) {
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, "%s %s", first, name);
  AddErrorMessage(line);
}

}  // namespace

SendErrorRow FindSendError(int32_t code) {
  for (const ErrorEntry& e : ERRORS)
    if (e.code == code) return SendErrorRow{e.code, *e.name, e.fatal};
  // An unlisted code counts as not fatal but keeps its number, so the repeat test still works on
  // it.
  return SendErrorRow{code, TXT_3n_errunkwn, 0};
}

int ReportSendError(int result, int32_t* lastError, int udp) {
  const bool show = !OnConnectThread;
  if (result == 0) {
    if (show) {
      if (udp)
        AddErrorMessage(TXT_3n_nobytsnt);
      else
        AddMessage(TXT_3n_ftnobyts, &BlinkColours[0], MESSAGE_LOCAL);
    }
    return 1;
  }
  const SendErrorRow row = FindSendError(NetLastError());
  // A UDP error ends here with 0, even for a code marked fatal.
  if (udp) {
    if (show) ShowPair(TXT_3n_neterror, row.name);
    return 0;
  }
  if (row.fatal) {
    if (show) {
      char line[MESSAGE_TEXT_SIZE];
      std::snprintf(line, sizeof line, TXT_3n_netfatal, row.name);
      AddAlertMessage(line);
    }
    return 1;
  }
  // The same code twice in a row shows one line; NetConnection::Close zeroes the record's stored
  // code.
  if (row.code != *lastError) {
    if (show) ShowPair(TXT_3n_neterror, row.name);
    *lastError = row.code;
  }
  return 0;
}
