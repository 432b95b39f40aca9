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
// The shell's own notices that may wait. Their number is bounded by the reminder list, which
// is already held in memory; the bound only keeps lists replaced again and again from growing
// the queue without end, and is large enough for a long list that falls due in one cycle.
inline constexpr std::size_t kWaitingShellNoticeLimit = 1000;

// What a push cost.
enum class PushOutcome {
  kept_all,
  // The oldest waiting notice of the pushed notice's source made room, the first such drop
  // since the queue last ran empty.
  dropped_first,
  // Another drop in the same run of drops.
  dropped_again,
};

// The notices waiting for display. The shell's own are taken before any page notice; notices
// of one source keep their order. When a source's notices reach their limit the oldest of that
// source is dropped (for page notices also when their texts pass kWaitingPageNoticeBytes), so a
// page's notices never push out a reminder.
class NoticeQueue {
 public:
  PushOutcome push(DesktopNotice notice);
  // The next notice to display, or nothing when none waits.
  std::optional<DesktopNotice> pop();

 private:
  void drop_oldest(std::deque<DesktopNotice>& waiting);

  std::deque<DesktopNotice> shell_;
  std::deque<DesktopNotice> page_;
  std::size_t page_bytes_ = 0;
  bool dropping_ = false;
};

}  // namespace larkspan
