/*
 * Opens the one TCP connection to the master server, sends and polls frames on it, and closes it.
 * A connect has two halves: the main thread builds a request with the finished hello and the
 * address, then ConnectToMaster blocks on a worker with that request. It sets MasterConnected as
 * the last step of a success, so the flag stands for a finished record. A dead socket noticed
 * later, while sending or polling, leads to CloseMasterLink, which also resets RoomMode and
 * withdraws MasterFrameSender.
 */
#include "net/master_link.h"

#include <cstdlib>
#include <cstring>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "net/game_data_check.h"
#include "net/master_account.h"
#include "net/net_errors.h"
#include "net/net_start.h"
#include "net/packet_to_master_report.h"
#include "platform/threads.h"
#include "ui/control_rows.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "ui/screen.h"

std::atomic<int32_t> MasterConnected{0};
std::atomic<int32_t> MasterError{ME_NONE};
std::atomic<int32_t> MasterConnecting{0};
int32_t RoomMode = 0;
int32_t LastMasterReceiveMs = 0;
int32_t MasterKeepAliveSent = 0;
std::atomic<uint32_t> OwnMasterUserId{0};
uint16_t MasterTicket[2] = {};

namespace {

constexpr const char* kMasterEnvironment = "DROVENTA_MASTER";
constexpr char kGameTag[4] = {'Z', 'O', 'V', 0};
constexpr int kHelloTextSize = 32;

// The characters of a text field before its end or its terminator.
void PutText(uint8_t* field, const char* text, int size) {
  CopyBounded(reinterpret_cast<char*>(field), text, size);
}

// Decimal digits only, 1..65535; 0 for anything else.
uint16_t ParsePort(const char* text) {
  if (!*text) return 0;
  long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    // Tested after each digit, so value stays at or below 655359 and a long run of digits cannot
    // overflow. 65536 is refused here, and "0" returns 0, which the caller also treats as no port.
    if (value > 65535) return 0;
  }
  return static_cast<uint16_t>(value);
}

int FailConnect(NetConnection* c, int32_t error) {
  c->Close(1);
  MasterError.store(error, std::memory_order_release);
  return 0;
}

// The game link's splitter keeps the buffer it works on in one shared place,
// which a worker thread polling the master link must not touch while the
// main thread splits a guest's frames: the master link's buffer is its own.
bool MasterBufferHeld(const ReceiveBuffer* buffer) { return MasterConnection.receiveBuffer == buffer; }

// Hand-over slot for one connect: StartMasterConnect fills it after claiming MasterConnecting and
// before the thread starts, so a second call cannot overwrite it while a worker may still be
// copying it.
MasterConnectRequest ScreenRequest;

void RunScreenConnect(void*) {
  OnConnectThread = 1;
  const MasterConnectRequest request = ScreenRequest;
  ConnectToMaster(request);
  // Stored last with release order: a thread that reads 0 with acquire order also sees the
  // MasterConnected and MasterError values this connect left.
  MasterConnecting.store(0, std::memory_order_release);
}

}  // namespace

MasterAddress ParseMasterAddress(const char* text, uint16_t defaultPort) {
  MasterAddress m{};
  if (!text) return m;
  char host[16];
  const char* colon = std::strchr(text, ':');
  const size_t hostLength = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
  // The longest dotted address has 15 characters, which with the terminator fills the 16 bytes;
  // longer text is refused before the copy could overrun host.
  if (hostLength == 0 || hostLength >= sizeof host) return m;
  std::memcpy(host, text, hostLength);
  host[hostLength] = 0;
  uint16_t port = defaultPort;
  if (colon && !(port = ParsePort(colon + 1))) return m;
  m.valid = NetAddressFromText(host, port, &m.address);
  return m;
}

MasterAddress GetMasterAddress() {
  const uint16_t port = CfgPort80 ? MASTER_PORT_80 : MASTER_PORT;
  const char* chosen = std::getenv(kMasterEnvironment);
  return ParseMasterAddress(chosen && *chosen ? chosen : DEFAULT_MASTER_ADDRESS, port);
}

uint32_t MasterPasswordDigest(uint16_t salt, const char* password) {
  if (!password || !password[0]) return 0;
  uint32_t crc = salt;
  // Stops at the field size as well as at a zero byte, so a password that fills its field without
  // a terminator is not read past the end.
  for (int i = 0; i < MASTER_ACCOUNT_FIELD && password[i]; ++i) crc = AddCrcByte(crc, static_cast<uint8_t>(password[i]));
  return crc;
}

uint8_t HostFlagsForMaster() {
  uint8_t flags = HOST_FLAG_ALWAYS;
  if (CfgGamePass[0]) flags |= HOST_FLAG_PASSWORD;
  if (IsGameDataModified()) flags |= HOST_FLAG_MODIFIED;
  if (CfgConnToMaster == 2) flags |= HOST_FLAG_HIDDEN;
  return flags;
}

void BuildMasterHello(uint8_t kind, uint16_t salt, uint8_t out[MASTER_HELLO_SIZE]) {
  // Cleared first because the kinds fill different fields: whatever a kind leaves out, the salt
  // and digest of an empty password included, goes out as zero.
  std::memset(out, 0, MASTER_HELLO_SIZE);
  std::memcpy(out, kGameTag, 4);
  out[4] = MASTER_HELLO_FORMAT;
  out[5] = MASTER_PROTOCOL;
  out[6] = kind;
  switch (kind) {
    case HK_GAME_LIST:
      out[7] = static_cast<uint8_t>(CfgSearchFlags | GAME_LIST_FLAG);
      std::memcpy(out + 8, MASTER_VERSION, 4);
      break;
    case HK_FIND_HOST: PutText(out + 8, CfgServerName, kHelloTextSize); break;
    case HK_ANNOUNCE:
      out[7] = HostFlagsForMaster();
      PutText(out + 8, CfgGameName, kHelloTextSize);
      PutLe16(out + 72, static_cast<uint16_t>(GetGamePort()));
      break;
    case HK_FIND_USER: PutText(out + 8, CfgFindUser, MASTER_ACCOUNT_FIELD); break;
    case HK_ROOM: out[65] = static_cast<uint8_t>(RoomMode); break;
    default: break;
  }
  PutText(out + 40, MasterAccountUser, MASTER_ACCOUNT_FIELD);
  out[64] = ProgramMode == MODE_NORMAL ? CLIENT_KIND_WINDOW : CLIENT_KIND_DEDICATED;
  if (MasterAccountPassword[0]) {
    PutLe16(out + 66, salt);
    PutLe32(out + 68, MasterPasswordDigest(salt, MasterAccountPassword));
  }
  PutLe16(out + 74, MASTER_GAME_CODE);
}

uint16_t DrawHelloSalt() {
  // Keeps 16 bits: seed 7 gives 36, and 65535 gives 65532. The step alone runs through 65536
  // values before it repeats.
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  return static_cast<uint16_t>(RandomSeed);
}

MasterConnectRequest PrepareMasterConnect(uint8_t kind, int bindLocal) {
  MasterConnectRequest r{};
  BuildMasterHello(kind, DrawHelloSalt(), r.hello);
  r.master = GetMasterAddress();
  r.bindLocal = bindLocal && CfgGameIP[0];
  CopyBounded(r.bindAddress, CfgGameIP, sizeof r.bindAddress);
  return r;
}

int ConnectToMaster(const MasterConnectRequest& request) {
  MasterError.store(ME_NONE, std::memory_order_release);
  // Cleared before the record is touched, so the link counts as closed while the connection is
  // torn down and rebuilt.
  MasterConnected.store(0, std::memory_order_release);
  NetConnection* c = &MasterConnection;
  c->Close(1);
  c->Init();
  c->socket = NetOpenTcp();
  if (c->socket == NO_SOCKET || !c->receiveBuffer) return FailConnect(c, ME_SOCKET);
  if (request.bindLocal) {
    NetAddress local{};
    if (!NetAddressFromText(request.bindAddress, 0, &local) || !NetBind(c->socket, local))
      return FailConnect(c, ME_BIND);
  }
  NetSetNoDelay(c->socket);
  NetSetKeepAlive(c->socket);
  // An address that is not dotted text reaches no server: the connect fails.
  if (!request.master.valid || !NetConnect(c->socket, request.master.address)) return FailConnect(c, ME_CONNECT);
  // Has to follow the connect: selecting events makes the socket non-blocking, and a connect on
  // such a socket would return before it was complete.
  if (!NetSelectEvents(c->socket, NET_FD_READ | NET_FD_CLOSE)) return FailConnect(c, ME_SELECT);
  c->tcpPeer = request.master.address;
  NetAddressText(request.master.address, c->ipText);
  c->joined = 1;
  SendRawFrame(c, request.hello, MASTER_HELLO_SIZE);
  if (c->fatal || c->socket == NO_SOCKET) return FailConnect(c, ME_HELLO);
  // Release order pairs with the acquire loads in SendMasterPacket and SyncMasterFrameSender:
  // whoever reads 1 there sees the finished socket and peer fields.
  MasterConnected.store(1, std::memory_order_release);
  return 1;
}

int StartMasterConnect(uint8_t kind) {
  int32_t idle = 0;
  if (!MasterConnecting.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return 0;
  ScreenRequest = PrepareMasterConnect(kind, 0);
  if (StartWorkerThread(RunScreenConnect, nullptr)) return 1;
  // No worker exists to clear the flag, and left at 1 it would block later connects.
  MasterConnecting.store(0, std::memory_order_release);
  return 0;
}

int SendMasterHello(uint8_t kind) {
  uint8_t hello[MASTER_HELLO_SIZE];
  BuildMasterHello(kind, DrawHelloSalt(), hello);
  if (SendMasterPacket(hello, MASTER_HELLO_SIZE)) return 1;
  MasterError.store(ME_HELLO, std::memory_order_release);
  return 0;
}

int SendMasterPacket(const uint8_t* bytes, int length) {
  NetConnection* c = &MasterConnection;
  if (!MasterConnected.load(std::memory_order_acquire) || c->socket == NO_SOCKET) return 0;
  if (length < 1 || length > MAX_FRAME_PAYLOAD) return 0;
  // The emergency queue is the game link's: a frame the socket did not take
  // whole is dropped, and the bytes of one it took only in part would be
  // queued to keep the stream whole.
  SendRawFrame(c, bytes, length);
  if (c->fatal || c->socket == NO_SOCKET) {
    CloseMasterLink();
    return 0;
  }
  return 1;
}

void SendMasterFrame(const uint8_t* frame, int length) {
  // Strips the length byte, as SendMasterPacket frames the payload itself. A 5-byte frame must
  // start with 4; one whose first byte disagrees with its length is dropped silently.
  if (length >= 2 && frame[0] == length - 1) SendMasterPacket(frame + 1, length - 1);
}

int PollMasterLink(FrameHandler handler) {
  NetConnection* c = &MasterConnection;
  if (c->socket == NO_SOCKET || !c->receiveBuffer) return 0;
  NetEvents events{};
  if (!NetEnumEvents(c->socket, &events) || (events.events & NET_FD_CLOSE) || events.errorCode[NET_FD_READ_BIT]) {
    CloseMasterLink();
    return 0;
  }
  if (!(events.events & NET_FD_READ)) return 1;
  uint8_t bytes[MASTER_RECEIVE_SIZE];
  const int n = NetReceive(c->socket, bytes, sizeof bytes);
  // A read event with nothing left to take is normal and keeps the link; 0 bytes mean the peer
  // closed its side, which falls into the next test.
  if (n < 0 && NetLastError() == NET_EWOULDBLOCK) return 1;
  if (n <= 0) {
    CloseMasterLink();
    return 0;
  }
  const int result = SplitFrames(c->receiveBuffer, 0, bytes, n, handler, MasterBufferHeld);
  if (result == RF_STREAM_ERROR) CloseMasterLink();
  return result == RF_OK ? 1 : 0;
}

void CloseMasterLink() {
  // The exchange stands first so that the flag is cleared in any case; the socket test catches a
  // record that is open although MasterConnected is 0.
  if (MasterConnected.exchange(0, std::memory_order_acq_rel) || MasterConnection.socket != NO_SOCKET)
    MasterConnection.Close(1);
  // Written only when set: a worker closing its own link writes nothing the
  // main thread reads.
  if (RoomMode) RoomMode = 0;
  if (MasterFrameSender) MasterFrameSender = nullptr;
}

void ResetMasterConnection() {
  MasterConnection.Close(1);
  ClearConnection(&MasterConnection);
  MasterConnection.socket = NO_SOCKET;
  MasterConnected.store(0, std::memory_order_release);
  MasterError.store(ME_NONE, std::memory_order_release);
  MasterFrameSender = nullptr;
}

void SyncMasterFrameSender(int ownedByWorker) {
  if (ownedByWorker) {
    // Withdrawn so that frames of the main thread stay out of a connection the worker is still
    // building.
    MasterFrameSender = nullptr;
    return;
  }
  // A closed link has taken its sender away already (CloseMasterLink).
  if (MasterConnected.load(std::memory_order_acquire) && MasterConnection.socket != NO_SOCKET)
    MasterFrameSender = SendMasterFrame;
}

const char* MasterErrorText(int32_t code) {
  switch (code) {
    case ME_SOCKET: return TXT_3a_mssocket;
    case ME_CONNECT: return TXT_3a_noconnms;
    case ME_SELECT: return TXT_3a_msselect;
    case ME_HELLO: return TXT_3a_mssendfl;
    case ME_BIND: return TXT_3a_msbindfl;
    default: return nullptr;
  }
}

void ReportMasterConnectError(Screen* screen) {
  const int32_t code = MasterError.load(std::memory_order_acquire);
  const char* text = MasterErrorText(code);
  if (!text) return;
  if (!screen) {
    AddErrorMessage(text);
    return;
  }
  // Without a HelpScreenMaker the connect error falls through to the plain message box.
  if (code == ME_CONNECT && HelpScreenMaker) {
    OpenChildScreen(screen, HelpScreenMaker(screen, text, "master_help", 0));
    return;
  }
  ShowMessage(screen, text);
}
