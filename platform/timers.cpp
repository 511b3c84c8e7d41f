/*
 * Keeps one QTimer per (owner, id) pair in a map and passes each timeout to the procedure last
 * given for that pair. The first start creates the entry and later ones reuse it. Killing only
 * stops the timer and leaves its entry, so the queries test whether the timer is active, not
 * whether an entry exists.
 */
#include "platform/timers.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>
#include <memory>

namespace kv {
namespace {

struct Entry {
  std::unique_ptr<QTimer> timer;
  TimerProc proc = nullptr;
};

std::map<std::pair<TimerOwner, int>, Entry>& Table() {
  static std::map<std::pair<TimerOwner, int>, Entry> table;
  return table;
}

int g_refuse = 0;

}  // namespace

bool StartTimer(TimerOwner owner, int id, int intervalMs, TimerProc proc) {
  // Counted down before the arguments are checked, so a call that would fail anyway still uses up
  // one refusal.
  if (g_refuse > 0) {
    --g_refuse;
    return false;
  }
  if (!QCoreApplication::instance() || !proc) return false;
  auto key = std::make_pair(owner, id);
  Entry& e = Table()[key];
  if (!e.timer) {
    e.timer = std::make_unique<QTimer>();
    // Connected once per entry; the procedure is looked up at each tick, so a restart can change
    // it without a second connection.
    QObject::connect(e.timer.get(), &QTimer::timeout, [key] {
      auto it = Table().find(key);
      if (it != Table().end() && it->second.proc) it->second.proc(key.first, key.second);
    });
  }
  e.proc = proc;
  // A negative interval such as -5 becomes 0, which times out on each pass of the event loop.
  e.timer->start(intervalMs < 0 ? 0 : intervalMs);
  return true;
}

void KillTimer(TimerOwner owner, int id) {
  auto it = Table().find({owner, id});
  if (it != Table().end() && it->second.timer) it->second.timer->stop();
}

bool TimerRunning(TimerOwner owner, int id) {
  auto it = Table().find({owner, id});
  return it != Table().end() && it->second.timer && it->second.timer->isActive();
}

int TimerInterval(TimerOwner owner, int id) {
  auto it = Table().find({owner, id});
  if (it == Table().end() || !it->second.timer || !it->second.timer->isActive()) return -1;
  return it->second.timer->interval();
}

std::vector<std::pair<TimerOwner, int>> RunningTimers() {
  std::vector<std::pair<TimerOwner, int>> out;
  for (auto& [key, e] : Table())
    if (e.timer && e.timer->isActive()) out.push_back(key);
  return out;
}

void KillAllTimers() {
  for (auto& [key, e] : Table())
    if (e.timer) e.timer->stop();
}

void RefuseTimerStarts(int count) { g_refuse = count; }

bool FireTimer(TimerOwner owner, int id) {
  auto it = Table().find({owner, id});
  if (it == Table().end() || !it->second.timer || !it->second.timer->isActive()) return false;
  it->second.proc(owner, id);
  return true;
}

}  // namespace kv
