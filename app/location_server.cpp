#include "app/location_server.h"

#include "app/location.h"
#include "shell/location_protocol.h"
#include "platform/binary.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>

namespace kv {

namespace {

namespace lp = location_protocol;

// A connection keeps at most one request. One that has not sent it whole in
// lp::kRequestTimeoutMs of its own is closed; it never holds up the others,
// which are read as their bytes arrive.
// At most this many connections at once. A newcomer beyond it takes the
// place of the oldest connection that has not sent a whole request yet
// (nothing, or part of a size or a request), so that a client holding
// connections open without a word, or with a few bytes, keeps no one out;
// when every connection has sent its request, the newcomer is closed at once.
constexpr int kMaxConnections = 16;

QByteArray Frame(const std::vector<uint8_t>& payload) {
  QByteArray bytes(int(lp::kSizeBytes + payload.size()), '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  le::PutU32(p, 0, uint32_t(payload.size()));
  for (size_t i = 0; i < payload.size(); ++i) p[lp::kSizeBytes + i] = payload[i];
  return bytes;
}

struct PendingRequest {
  QPointer<QLocalSocket> socket;
  std::vector<uint8_t> payload;
};

// What a connection has sent of its request.
struct Gathering {
  QByteArray bytes;
  bool taken = false;  // the request is whole (or refused); the rest is ignored
  QTimer* timer = nullptr;
};

class LocationServer {
 public:
  // Before the server: its connections, closed as it goes, still find them.
  std::set<QLocalSocket*> open;      // the connections counted
  std::list<QLocalSocket*> waiting;  // those without a whole request yet, oldest first
  std::set<QLocalSocket*> partial;   // those of them that have sent some bytes
  QLocalServer server;
  std::deque<PendingRequest> queue;
  bool busy = false;

  void Forget(QLocalSocket* s) {
    open.erase(s);
    waiting.remove(s);
    partial.erase(s);
  }

  void Close(QLocalSocket* s) {
    Forget(s);
    s->abort();
    s->deleteLater();
  }

  void Accept() {
    while (QLocalSocket* s = server.nextPendingConnection()) {
      if (int(open.size()) >= kMaxConnections && !waiting.empty()) Close(waiting.front());
      if (int(open.size()) >= kMaxConnections) {
        s->abort();
        s->deleteLater();
        continue;
      }
      open.insert(s);
      waiting.push_back(s);
      auto state = std::make_shared<Gathering>();
      state->timer = new QTimer(s);
      state->timer->setSingleShot(true);
      // What arrived before the time ran out still counts, however late the
      // event loop comes to it.
      QObject::connect(state->timer, &QTimer::timeout, s, [this, s, state] {
        Read(s, *state);
        if (!state->taken) Close(s);
      });
      state->timer->start(lp::kRequestTimeoutMs);
      QObject::connect(s, &QLocalSocket::disconnected, s, [this, s] {
        Forget(s);
        s->deleteLater();
      });
      QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, state] { Read(s, *state); });
    }
  }

  // Gathers one request from what the connection has sent so far, without
  // waiting for more; a size above the longest request is refused without
  // reading on.
  void Read(QLocalSocket* s, Gathering& g) {
    if (g.taken) {
      s->readAll();
      return;
    }
    g.bytes.append(s->read(qint64(lp::kSizeBytes + lp::kMaxRequestPayload) - g.bytes.size()));
    if (!g.bytes.isEmpty()) partial.insert(s);
    if (size_t(g.bytes.size()) < lp::kSizeBytes) return;
    const auto* p = reinterpret_cast<const uint8_t*>(g.bytes.constData());
    uint32_t size = le::GetU32(p, 0);
    if (size > lp::kMaxRequestPayload) {
      Take(s, g);
      Answer(s, AnswerLocationRequest({}));
      return;
    }
    if (size_t(g.bytes.size()) < lp::kSizeBytes + size) return;
    Take(s, g);
    queue.push_back({s, std::vector<uint8_t>(p + lp::kSizeBytes, p + lp::kSizeBytes + size)});
    Drain();
  }

  void Take(QLocalSocket* s, Gathering& g) {
    g.taken = true;
    g.timer->stop();
    waiting.remove(s);
    partial.erase(s);
  }

  // Requests are carried out one at a time in arrival order; one that
  // arrives while another waits in a dialog waits its turn.
  void Drain() {
    if (busy) return;
    busy = true;
    while (!queue.empty()) {
      PendingRequest r = std::move(queue.front());
      queue.pop_front();
      std::vector<uint8_t> answer = AnswerLocationRequest(r.payload);
      if (r.socket) Answer(r.socket, answer);
    }
    busy = false;
  }

  static void Answer(QLocalSocket* s, const std::vector<uint8_t>& answer) {
    if (s->state() != QLocalSocket::ConnectedState) return;
    s->write(Frame(answer));
    s->disconnectFromServer();  // after the answer has been written
  }
};

LocationServer* Server = nullptr;

// Messages on their way, per socket name, oldest first.
std::map<std::string, std::list<QLocalSocket*>> Outgoing;

void Forget(const std::string& name, QLocalSocket* s) {
  auto it = Outgoing.find(name);
  if (it == Outgoing.end()) return;
  it->second.remove(s);
  if (it->second.empty()) Outgoing.erase(it);
}

// True when a program answers on the socket path.
bool SomeoneListens(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  bool on = probe.waitForConnected(1000);
  probe.abort();
  return on;
}

}  // namespace

bool LocationServerInUse() {
  std::string path = lp::SocketPath(lp::kServerSocketName);
  return !path.empty() && SomeoneListens(QString::fromLocal8Bit(path.c_str()));
}

int StartLocationServer() {
  std::string path = lp::SocketPath(lp::kServerSocketName);
  if (path.empty()) return kLocationServerFailed;
  QString qpath = QString::fromLocal8Bit(path.c_str());
  auto* s = new LocationServer();
  s->server.setSocketOptions(QLocalServer::UserAccessOption);
  bool listening = s->server.listen(qpath);
  if (!listening && s->server.serverError() == QAbstractSocket::AddressInUseError) {
    if (SomeoneListens(qpath)) {
      delete s;
      return kLocationServerInUse;
    }
    // Left behind by a copy that ended without closing it.
    QLocalServer::removeServer(qpath);
    listening = s->server.listen(qpath);
  }
  if (!listening) {
    delete s;
    return kLocationServerFailed;
  }
  QObject::connect(&s->server, &QLocalServer::newConnection, &s->server, [s] { s->Accept(); });
  Server = s;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &s->server, [] { StopLocationServer(); });
  return kLocationServerListening;
}

void StopLocationServer() {
  if (!Server) return;
  Server->server.close();
  delete Server;
  Server = nullptr;
}

void SendLocationMessage(const std::string& socketName, std::vector<uint8_t> payload) {
  std::string path = lp::SocketPath(socketName);
  // Only a socket of the folder itself: a link there would lead the message
  // to a socket elsewhere.
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return;  // no listener
  auto& pending = Outgoing[socketName];
  while (int(pending.size()) >= kLocationSendBacklog) {
    QLocalSocket* oldest = pending.front();
    pending.pop_front();
    QObject::disconnect(oldest, nullptr, nullptr, nullptr);
    oldest->abort();
    oldest->deleteLater();
  }
  auto* s = new QLocalSocket();
  pending.push_back(s);
  QByteArray bytes = Frame(payload);
  auto done = [socketName, s] {
    Forget(socketName, s);
    s->deleteLater();
  };
  QObject::connect(s, &QLocalSocket::connected, s, [s, bytes] {
    s->write(bytes);
    s->disconnectFromServer();  // once the bytes are out
  });
  // Delivered, refused or failed: the socket is done with.
  QObject::connect(s, &QLocalSocket::stateChanged, s, [done](QLocalSocket::LocalSocketState state) {
    if (state == QLocalSocket::UnconnectedState) done();
  });
  QTimer::singleShot(kLocationSendTimeoutMs, s, [s, done] {
    s->abort();
    done();
  });
  s->connectToServer(QString::fromLocal8Bit(path.c_str()));
}

int LocationServerPartialRequests() { return Server ? int(Server->partial.size()) : 0; }

int PendingLocationMessages() {
  int n = 0;
  for (auto& [name, list] : Outgoing) n += int(list.size());
  return n;
}

}  // namespace kv
