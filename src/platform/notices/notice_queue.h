#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/notices/desktop_notice.h"

namespace larkspan {

// Page notices that may wait for the desktop's notification server. A server that takes calls
// but answers none lets one through every 25 s while a page can ask for thousands: 64 keeps
// what waits to 64 page messages at worst (kilobytes for ordinary notices) and still spans a
// short burst while a working server catches up.
inline constexpr std::size_t kWaitingPageNoticeLimit = 64;
// A page message may be tens of MiB, so the waiting page notices' texts are bounded in bytes as
// well. One notice over the budget still waits, alone.
inline constexpr std::size_t kWaitingPageNoticeBytes = std::size_t{16} << 20;

// What a push cost.
enum class PushOutcome {
  kept_all,
  // The oldest waiting page notice made room, the first such drop since the page notices last
  // ran out.
  dropped_first,
  // Another drop in the same run of drops.
  dropped_again,
};

// The notices waiting for display. The shell's own are taken before any page notice; notices
// of one source keep their order. The shell's own are never dropped: each stands for a reminder
// already recorded as shown, or the one update notice, and their number is bounded by the
// reminder list, which the reminders file's size limit bounds. When the page notices reach
// kWaitingPageNoticeLimit, or their texts kWaitingPageNoticeBytes, the oldest page notice is
// dropped.
class NoticeQueue {
 public:
  PushOutcome push(DesktopNotice notice);
  // The next notice to display, or nothing when none waits.
  std::optional<DesktopNotice> pop();

 private:
  bool page_over_bounds(std::size_t incoming_bytes) const;
  void drop_oldest_page_notice();

  std::deque<DesktopNotice> shell_;
  std::deque<DesktopNotice> page_;
  std::size_t page_bytes_ = 0;
  bool dropping_pages_ = false;
};

}  // namespace larkspan
