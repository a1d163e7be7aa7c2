/*
 * Reads one UDP datagram per call and acts only on four-byte hellos: a guest compares them with
 * GameTag, a host passes them with the sender's address to ReceiveJoinerHello.
 */
#include "net/position_receive.h"

#include <cstring>

#include "base/game_kind.h"
#include "net/join_handshake.h"
#include "net/net_connection.h"

const uint8_t GameTag[GAME_TAG_SIZE] = {'Z', 'O', 'V', 0};

void UdpReceive() {
  uint8_t datagram[512];
  NetAddress from{};
  const int length = NetReceiveFrom(UdpSocket, datagram, sizeof datagram, &from);
  if (!ServerSide && length == GAME_TAG_SIZE && std::memcmp(datagram, GameTag, GAME_TAG_SIZE) == 0) UdpHelloAnswered = 1;
  if (ServerSide && length == GAME_TAG_SIZE) ReceiveJoinerHello(datagram, length, from);
}

void ReadTcpPositions(int, int, const uint8_t*) {}
