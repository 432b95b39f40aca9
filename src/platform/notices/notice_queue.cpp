/*
 * Keeps shell notices in one deque and page notices in another. Shell notices are unbounded and
 * popped first. Before a page notice is added, the oldest page notices are dropped until count and
 * byte limits allow it. A flag reports only the first drop of a run, and it is reset when the page
 * queue empties.
 */
#include "platform/notices/notice_queue.h"

#include <utility>

namespace larkspan {
namespace {

// A notice's cost is the size of its title plus its body, in bytes.
std::size_t text_bytes(const DesktopNotice& notice) {
  return notice.title.size() + notice.body.size();
}

}  // namespace

PushOutcome NoticeQueue::push(DesktopNotice notice) {
  if (notice.source == NoticeSource::shell) {
    shell_.push_back(std::move(notice));
    return PushOutcome::kept_all;
  }
  const std::size_t bytes = text_bytes(notice);
  bool dropped = false;
  // The empty check lets a lone notice over the byte budget wait by itself. With 64 waiting, one
  // is dropped before the 65th is added.
  while (!page_.empty() && page_over_bounds(bytes)) {
    drop_oldest_page_notice();
    dropped = true;
  }
  page_bytes_ += bytes;
  page_.push_back(std::move(notice));
  if (!dropped) return PushOutcome::kept_all;
  const PushOutcome outcome =
      dropping_pages_ ? PushOutcome::dropped_again : PushOutcome::dropped_first;
  dropping_pages_ = true;
  return outcome;
}

std::optional<DesktopNotice> NoticeQueue::pop() {
  std::optional<DesktopNotice> next;
  if (!shell_.empty()) {
    next = std::move(shell_.front());
    shell_.pop_front();
  } else if (!page_.empty()) {
    next = std::move(page_.front());
    page_.pop_front();
    page_bytes_ -= text_bytes(*next);
    // Emptying the page queue ends the run of drops, so the next drop is reported as a first.
    if (page_.empty()) dropping_pages_ = false;
  }
  return next;
}

bool NoticeQueue::page_over_bounds(std::size_t incoming_bytes) const {
  return page_.size() >= kWaitingPageNoticeLimit ||
         page_bytes_ + incoming_bytes > kWaitingPageNoticeBytes;
}

void NoticeQueue::drop_oldest_page_notice() {
  // The bytes are subtracted before the front is removed, while its texts are still readable.
  page_bytes_ -= text_bytes(page_.front());
  page_.pop_front();
}

}  // namespace larkspan
