// The sockets of the location interface: the server socket that other
// programs send requests to, and the messages the program sends out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

enum : int {
  kLocationServerListening = 0,
  kLocationServerInUse = 1,  // another copy of the program holds it
  kLocationServerFailed = 2,
};
// True when another program answers on the server socket.
bool LocationServerInUse();
// Starts listening on the server socket of the user's socket folder.
int StartLocationServer();
void StopLocationServer();

// Sends one message (size and payload) to the named socket of the socket
// folder without waiting for it. A socket that does not exist gets nothing;
// a message not delivered within the time-out is dropped, and a listener
// that is still behind with older messages loses the oldest, so a slow or
// dead listener never holds up the program.
void SendLocationMessage(const std::string& socketName, std::vector<uint8_t> payload);
inline constexpr int kLocationSendTimeoutMs = 1000;
inline constexpr int kLocationSendBacklog = 4;

// Connections of the server that have sent part of a request (for tests).
int LocationServerPartialRequests();

// Messages still on their way (for tests).
int PendingLocationMessages();

}  // namespace kv
