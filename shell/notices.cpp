/*
 * Keeps one ordered list of listeners for each notice and calls them in turn with a value when the
 * notice is told. A window hears a notice from the time it is put in under its name.
 */
#include "shell/notices.h"

#include <array>

namespace kv {

DisplayWindowCalls DisplayWindows;

namespace {

std::array<std::vector<NoticeListener>, size_t(DataNotice::kCount)>& Lists() {
  // Built at the first call, so that a listener can be put in even during static initialisation.
  static std::array<std::vector<NoticeListener>, size_t(DataNotice::kCount)> lists;
  return lists;
}

}  // namespace

void ListenTo(DataNotice notice, const std::string& window, std::function<void(int32_t)> heard) {
  std::vector<NoticeListener>& list = Lists()[size_t(notice)];
  for (NoticeListener& l : list)
    if (l.window == window) {
      l.heard = std::move(heard);
      return;
    }
  list.push_back({window, std::move(heard)});
}

void Tell(DataNotice notice, int32_t value) {
  // A listener may put listeners in; it tells those already there.
  const std::vector<NoticeListener> list = Lists()[size_t(notice)];
  for (const NoticeListener& l : list)
    if (l.heard) l.heard(value);
}

const std::vector<NoticeListener>& ListenersOf(DataNotice notice) { return Lists()[size_t(notice)]; }

void ForgetListeners() {
  for (std::vector<NoticeListener>& list : Lists()) list.clear();
}

}  // namespace kv
