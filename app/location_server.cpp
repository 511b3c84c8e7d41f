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

// A connection keeps at most one request; one that sends nothing whole in
// this time is closed.
constexpr int kRequestTimeoutMs = 5000;
// At most this many connections at once. A newcomer beyond it takes the
// place of the oldest connection that has sent nothing yet, so that a
// client holding connections open without a word keeps no one out; when
// every connection has sent something, the newcomer is closed at once.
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

class LocationServer {
 public:
  // Before the server: its connections, closed as it goes, still find them.
  std::set<QLocalSocket*> open;     // the connections counted
  std::list<QLocalSocket*> silent;  // those that have sent nothing, oldest first
  QLocalServer server;
  std::deque<PendingRequest> queue;
  bool busy = false;

  void Forget(QLocalSocket* s) {
    open.erase(s);
    silent.remove(s);
  }

  void Accept() {
    while (QLocalSocket* s = server.nextPendingConnection()) {
      if (int(open.size()) >= kMaxConnections && !silent.empty()) {
        QLocalSocket* oldest = silent.front();
        Forget(oldest);
        oldest->abort();
        oldest->deleteLater();
      }
      if (int(open.size()) >= kMaxConnections) {
        s->abort();
        s->deleteLater();
        continue;
      }
      open.insert(s);
      silent.push_back(s);
      auto buffer = std::make_shared<QByteArray>();
      auto* timer = new QTimer(s);
      timer->setSingleShot(true);
      QObject::connect(timer, &QTimer::timeout, s, [s] { s->abort(); });
      timer->start(kRequestTimeoutMs);
      QObject::connect(s, &QLocalSocket::disconnected, s, [this, s] {
        Forget(s);
        s->deleteLater();
      });
      QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, buffer, timer] {
        silent.remove(s);
        Read(s, *buffer, timer);
      });
    }
  }

  // Gathers one request; a size above the longest request is refused
  // without reading on.
  void Read(QLocalSocket* s, QByteArray& buffer, QTimer* timer) {
    if (!timer->isActive()) {  // the request is taken; the rest is ignored
      s->readAll();
      return;
    }
    buffer.append(s->read(qint64(lp::kSizeBytes + lp::kMaxRequestPayload) - buffer.size()));
    if (size_t(buffer.size()) < lp::kSizeBytes) return;
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.constData());
    uint32_t size = le::GetU32(p, 0);
    if (size > lp::kMaxRequestPayload) {
      timer->stop();
      Answer(s, AnswerLocationRequest({}));
      return;
    }
    if (size_t(buffer.size()) < lp::kSizeBytes + size) return;
    timer->stop();
    queue.push_back({s, std::vector<uint8_t>(p + lp::kSizeBytes, p + lp::kSizeBytes + size)});
    Drain();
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
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return;  // no listener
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

int PendingLocationMessages() {
  int n = 0;
  for (auto& [name, list] : Outgoing) n += int(list.size());
  return n;
}

}  // namespace kv
