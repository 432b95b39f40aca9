#include "platform/notices/notice_queue.h"

#include <utility>

namespace larkspan {
namespace {

std::size_t text_bytes(const DesktopNotice& notice) {
  return notice.title.size() + notice.body.size();
}

}  // namespace

PushOutcome NoticeQueue::push(DesktopNotice notice) {
  const bool from_page = notice.source == NoticeSource::page;
  auto& waiting = from_page ? page_ : shell_;
  const std::size_t limit = from_page ? kWaitingPageNoticeLimit : kWaitingShellNoticeLimit;
  const std::size_t bytes = text_bytes(notice);
  bool dropped = false;
  while (!waiting.empty() && (waiting.size() >= limit ||
                              (from_page && page_bytes_ + bytes > kWaitingPageNoticeBytes))) {
    drop_oldest(waiting);
    dropped = true;
  }
  if (from_page) page_bytes_ += bytes;
  waiting.push_back(std::move(notice));
  if (!dropped) return PushOutcome::kept_all;
  const PushOutcome outcome = dropping_ ? PushOutcome::dropped_again : PushOutcome::dropped_first;
  dropping_ = true;
  return outcome;
}

std::optional<DesktopNotice> NoticeQueue::pop() {
  auto& from = shell_.empty() ? page_ : shell_;
  std::optional<DesktopNotice> next;
  if (!from.empty()) {
    next = std::move(from.front());
    from.pop_front();
    if (next->source == NoticeSource::page) page_bytes_ -= text_bytes(*next);
  }
  if (shell_.empty() && page_.empty()) dropping_ = false;
  return next;
}

void NoticeQueue::drop_oldest(std::deque<DesktopNotice>& waiting) {
  if (waiting.front().source == NoticeSource::page) page_bytes_ -= text_bytes(waiting.front());
  waiting.pop_front();
}

}  // namespace larkspan
