#include "net/tcp_frames.h"

#include <cstring>
#include <new>

#include "base/game_clock.h"
#include "base/language.h"
#include "gfx/palette.h"
#include "net/net_errors.h"
#include "ui/message_list.h"

std::atomic<ReceiveBuffer*> CurRecvBuffer{nullptr};

namespace {

// Appends a copy of the frame's bytes from offset sent on; 0 when 64 frames
// are queued already (nothing added) or no memory is left.
int Enqueue(NetConnection* c, const uint8_t* frame, int length, int sent) {
  if (CountQueuedFrames(*c) >= MAX_QUEUED_FRAMES) return 0;
  QueuedFrame* q = new (std::nothrow) QueuedFrame;
  if (!q) return 0;
  q->next = nullptr;
  q->length = length;
  q->sent = sent;
  std::memcpy(q->bytes, frame, static_cast<size_t>(length));
  QueuedFrame** tail = &c->queueHead;
  while (*tail) tail = &(*tail)->next;
  *tail = q;
  return 1;
}

void CloseFatal(NetConnection* c) {
  c->Close(0);
  c->fatal = 1;
}

// A send that did not take the new frame: it is queued unless noQueue, the
// error is reported, and a fatal error or a full queue closes the connection.
void Failed(NetConnection* c, int result, const uint8_t* frame, int length, int noQueue) {
  const bool overflow = !noQueue && !Enqueue(c, frame, length, 0);
  const int fatal = ReportSendError(result, &c->lastSendError, 0);
  if (fatal || overflow) CloseFatal(c);
}

// The one send path: the queue first, then the frame (length bytes, its
// length byte included).
void SendOnConnection(NetConnection* c, const uint8_t* frame, int length, int noQueue, bool announceCleared) {
  if (!c->joined || length < 2 || frame[0] != length - 1) return;
  if (c->queueHead) {
    while (QueuedFrame* q = c->queueHead) {
      const int rest = q->length - q->sent;
      const int result = NetSend(c->socket, q->bytes + q->sent, rest);
      if (result == rest) {
        c->queueHead = q->next;
        delete q;
        continue;
      }
      if (result > 0) {
        // Part of the queued frame went: the rest stays at the head, and
        // the new frame waits behind it.
        q->sent += result;
        if (!noQueue && !Enqueue(c, frame, length, 0)) CloseFatal(c);
        return;
      }
      Failed(c, result, frame, length, noQueue);
      return;
    }
    if (announceCleared) AddMessage(TXT_3n_clrdemrg, &BlinkColours[0], MESSAGE_LOCAL);
  }
  const int result = NetSend(c->socket, frame, length);
  if (result == length) return;
  if (result > 0) {
    // The stream holds the frame's first bytes: the rest must follow before
    // anything else, whether or not the frame may be queued.
    if (!Enqueue(c, frame, length, result)) CloseFatal(c);
    return;
  }
  Failed(c, result, frame, length, noQueue);
}

NetConnection* Connection(int connection) {
  return connection >= 0 && connection < MAX_NET_CONNECTIONS ? &NetConnections[connection] : nullptr;
}

}  // namespace

int SplitFrames(ReceiveBuffer* buffer, int handlerArgument, const uint8_t* data, int length, FrameHandler handler,
                bool (*stillHeld)(const ReceiveBuffer* buffer)) {
  while (length > 0) {
    const int take = length < RECEIVE_BUFFER_SIZE - buffer->fill ? length : RECEIVE_BUFFER_SIZE - buffer->fill;
    std::memcpy(buffer->data + buffer->fill, data, static_cast<size_t>(take));
    buffer->fill += take;
    data += take;
    length -= take;
    while (buffer->fill >= 1) {
      const int frameLength = buffer->data[0];
      if (frameLength == 0) return RF_STREAM_ERROR;
      buffer->frameLength = frameLength;
      if (buffer->fill < frameLength + 1) break;
      // The handler reads its own copy: it may close the connection and so
      // free the buffer while it still reads the frame.
      uint8_t payload[MAX_FRAME_PAYLOAD];
      std::memcpy(payload, buffer->data + 1, static_cast<size_t>(frameLength));
      handler(handlerArgument, frameLength, payload);
      if (!stillHeld(buffer)) return RF_BUFFER_FREED;
      buffer->fill -= frameLength + 1;
      std::memmove(buffer->data, buffer->data + frameLength + 1, static_cast<size_t>(buffer->fill));
    }
  }
  return RF_OK;
}

int ReceiveFrames(ReceiveBuffer* buffer, int handlerArgument, const uint8_t* data, int length, FrameHandler handler) {
  CurRecvBuffer = buffer;
  const int result = SplitFrames(buffer, handlerArgument, data, length, handler,
                                 [](const ReceiveBuffer* b) { return CurRecvBuffer == b; });
  if (result != RF_BUFFER_FREED) CurRecvBuffer = nullptr;
  return result;
}

void SendRawFrame(NetConnection* c, const uint8_t* data, int length) {
  if (length < 1 || length > MAX_FRAME_PAYLOAD) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  frame[0] = static_cast<uint8_t>(length);
  std::memcpy(frame + 1, data, static_cast<size_t>(length));
  SendOnConnection(c, frame, length + 1, 1, false);
}

void SendFrame(int connection, const uint8_t* frame, int noQueue) {
  NetConnection* c = Connection(connection);
  if (c) SendOnConnection(c, frame, frame[0] + 1, noQueue, true);
}

void SendFrameTo(int connection, const uint8_t* data, int length) {
  if (length < 1 || length > MAX_FRAME_PAYLOAD) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  frame[0] = static_cast<uint8_t>(length);
  std::memcpy(frame + 1, data, static_cast<size_t>(length));
  SendFrame(connection, frame, 0);
}

void SendPositionsTcp(int connection, const uint8_t* data, int length) {
  if (length < 0 || length + 1 > MAX_FRAME_PAYLOAD) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  frame[0] = static_cast<uint8_t>(length + 1);
  frame[1] = CH_POSITIONS;
  std::memcpy(frame + 2, data, static_cast<size_t>(length));
  SendFrame(connection, frame, 0);
}

void ForwardFrame(int connection, uint8_t sourceUcid, int length, const uint8_t* inner) {
  if (length < 1 || length + 2 > MAX_FRAME_PAYLOAD) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  frame[0] = static_cast<uint8_t>(length + 2);
  frame[1] = CH_FORWARDED;
  frame[2] = sourceUcid;
  std::memcpy(frame + 3, inner, static_cast<size_t>(length));
  SendFrame(connection, frame, (inner[0] & 0x7F) == CH_POSITIONS);
}

void SendPacketViaHost(const uint8_t* packet, uint8_t targetUcid) {
  const int length = packet[0];
  if (length > MAX_VIA_HOST_LENGTH) {
    AddAlertMessage(TXT_3n_viahstmx);
    return;
  }
  if (length < 1) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  frame[0] = static_cast<uint8_t>(length + 2);
  frame[1] = CH_FORWARDED;
  frame[2] = targetUcid;
  std::memcpy(frame + 3, packet + 1, static_cast<size_t>(length));
  SendFrame(0, frame, 0);
}

void SendUdpToHost(const uint8_t* data, int length) {
  if (UdpSocket != NO_SOCKET) NetSend(UdpSocket, data, length);
  LastUdpSendMs = GameClockMs;
}
