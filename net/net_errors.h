// The reporting of failed sends: the Winsock error codes by name, which of
// them end a connection, and the lines that tell the user.
#pragma once
#include <cstdint>

// One row of the table of send errors.
struct SendErrorRow {
  int32_t code;      // Winsock error code
  const char* name;  // shown after "NETWORK ERROR :" / "NETWORK FATAL :"
  int fatal;         // 1: the connection is closed
};

// The row of the code; any code not in the table gives "UNKNOWN", not fatal.
SendErrorRow FindSendError(int32_t code);

// What a failed send means (result 0: no byte sent; -1: an error, whose code
// NetLastError holds). Returns 1 when the connection must be closed.
//   0: "NO BYTES SENT" (udp) or "FATAL ERROR : NO BYTES SENT" (blinking); 1.
//   -1 with udp: "NETWORK ERROR :" and the name; 0.
//   -1, fatal: the alert "NETWORK FATAL : %s"; 1.
//   -1, not fatal: "NETWORK ERROR :" and the name when the code differs
//   from *lastError, which then keeps it; 0.
// On a connect thread nothing is shown (the message lines belong to the
// main thread); the result is the same.
int ReportSendError(int result, int32_t* lastError, int udp);

// Set on a connect thread for the thread's life.
extern thread_local int32_t OnConnectThread;
