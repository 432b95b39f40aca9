#include "platform/notices/notice_queue.h"

#include <utility>

namespace larkspan {

PushOutcome NoticeQueue::push(DesktopNotice notice) {
  const bool from_page = notice.source == NoticeSource::page;
  auto& waiting = from_page ? page_ : shell_;
  const std::size_t limit = from_page ? kWaitingPageNoticeLimit : kWaitingShellNoticeLimit;
  PushOutcome outcome = PushOutcome::kept_all;
  if (waiting.size() >= limit) {
    waiting.pop_front();
    outcome = dropping_ ? PushOutcome::dropped_again : PushOutcome::dropped_first;
    dropping_ = true;
  }
  waiting.push_back(std::move(notice));
  return outcome;
}

std::optional<DesktopNotice> NoticeQueue::pop() {
  auto& from = shell_.empty() ? page_ : shell_;
  std::optional<DesktopNotice> next;
  if (!from.empty()) {
    next = std::move(from.front());
    from.pop_front();
  }
  if (shell_.empty() && page_.empty()) dropping_ = false;
  return next;
}

}  // namespace larkspan
