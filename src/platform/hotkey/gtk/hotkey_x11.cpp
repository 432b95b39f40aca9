// System-wide hotkeys: a passive key grab on the root window for every Num Lock and Caps Lock
// state, seen through a GDK event filter.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/hotkey/hotkey_service.h"

namespace larkspan {
namespace {

// The same bits the Hotkey modifiers carry; x_modifiers turns them into X11 masks.
constexpr std::uint32_t kAlt = 0x1;
constexpr std::uint32_t kControl = 0x8;
constexpr std::uint32_t kMeta = 0x40;
constexpr std::uint32_t kShift = 0x200;
constexpr std::uint32_t kSuper = 0x2000;
// The one key code x_keysym gives an X11 form; any other key is refused at registration.
constexpr std::uint8_t kSpaceKey = 62;

// Num Lock is Mod2 on the X servers we run on; these states must not hide a press.
constexpr std::array<unsigned, 4> kLockStates{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Nothing when a bit outside the five known ones is set: 0x208 (Control and Shift) gives
// ControlMask | ShiftMask, while 0x4 gives nothing.
std::optional<unsigned> x_modifiers(std::uint32_t modifiers) {
  constexpr std::uint32_t kKnown = kAlt | kControl | kMeta | kShift | kSuper;
  if ((modifiers & ~kKnown) != 0) return std::nullopt;
  unsigned mask = 0;
  if ((modifiers & kAlt) != 0) mask |= Mod1Mask;
  if ((modifiers & kControl) != 0) mask |= ControlMask;
  if ((modifiers & kShift) != 0) mask |= ShiftMask;
  // Meta and Super are both the Windows key.
  if ((modifiers & (kMeta | kSuper)) != 0) mask |= Mod4Mask;
  return mask;
}

std::optional<KeySym> x_keysym(std::uint8_t key) {
  if (key == kSpaceKey) return XK_space;
  return std::nullopt;
}

// One registration: the key code and mask it was grabbed with, and whether a press has been
// reported without its release yet.
struct Grab {
  Hotkey hotkey;
  KeyCode keycode;
  unsigned mask;
  bool down = false;
};

class X11HotkeyService final : public HotkeyService {
 public:
  explicit X11HotkeyService(HotkeyHandler handler) : handler_(std::move(handler)) {}
  ~X11HotkeyService() override {
    // Only watch_root installs the filter, so it is removed only if that ran.
    if (root_ != nullptr) gdk_window_remove_filter(root_, &on_event, this);
  }

  Result<void> setup(const ShellHandle& handle) override {
    // handle_key dereferences this, so setup has to come before any registered hotkey is pressed.
    handle_ = handle;
    return {};
  }

  Result<void> register_hotkey(const Hotkey& hotkey) override;

 private:
  static GdkFilterReturn on_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void handle_key(const XKeyEvent& event);
  bool grab(Display* display, Window root, KeyCode keycode, unsigned mask);
  void watch_root();

  HotkeyHandler handler_;
  std::optional<ShellHandle> handle_;
  GdkWindow* root_ = nullptr;
  std::vector<Grab> grabs_;
};

// Every check runs before anything is grabbed, and the grab is recorded last, so a failed
// registration records nothing; the root filter is installed with the first successful grab.
Result<void> X11HotkeyService::register_hotkey(const Hotkey& hotkey) {
  GdkDisplay* gdk_display = gdk_display_get_default();
  if (gdk_display == nullptr || !GDK_IS_X11_DISPLAY(gdk_display)) {
    return Error{"there is no X11 display"};
  }
  auto mask = x_modifiers(hotkey.modifiers);
  auto keysym = x_keysym(hotkey.key);
  if (!mask || !keysym) return Error{"the hotkey has no X11 form"};
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  KeyCode keycode = XKeysymToKeycode(display, *keysym);
  // Zero means the current keymap has no key producing the keysym.
  if (keycode == 0) return Error{"the keyboard has no key for the hotkey"};
  Window root = DefaultRootWindow(display);
  if (!grab(display, root, keycode, *mask)) return Error{"another program holds the hotkey"};
  watch_root();
  grabs_.push_back(Grab{hotkey, keycode, *mask});
  return {};
}

// All or nothing: another client holding any lock state of the combination fails the whole.
bool X11HotkeyService::grab(Display* display, Window root, KeyCode keycode, unsigned mask) {
  GdkDisplay* gdk_display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned locks : kLockStates) {
    XGrabKey(display, keycode, mask | locks, root, False, GrabModeAsync, GrabModeAsync);
  }
  // Popping the trap waits for the server's answers; a nonzero code means one of the four grabs
  // was refused, so all four are released with their errors ignored.
  if (gdk_x11_display_error_trap_pop(gdk_display) == 0) return true;
  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned locks : kLockStates) XUngrabKey(display, keycode, mask | locks, root);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  return false;
}

void X11HotkeyService::watch_root() {
  if (root_ != nullptr) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // Held keys then repeat as presses alone, so a release really means the key went up.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  root_ = gdk_get_default_root_window();
  // Adds key events to the root's existing mask rather than replacing it.
  gdk_window_set_events(
      root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_KEY_PRESS_MASK |
                                       GDK_KEY_RELEASE_MASK));
  gdk_window_add_filter(root_, &on_event, this);
}

GdkFilterReturn X11HotkeyService::on_event(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  const auto* event = static_cast<const XEvent*>(xevent);
  // Every event is passed on, so GDK still handles it after the hotkeys have seen it.
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  static_cast<X11HotkeyService*>(self)->handle_key(event->xkey);
  return GDK_FILTER_CONTINUE;
}

void X11HotkeyService::handle_key(const XKeyEvent& event) {
  for (Grab& grab : grabs_) {
    if (event.keycode != grab.keycode) continue;
    bool press = event.type == KeyPress;
    // A press counts only when its modifiers, with Caps Lock and Num Lock masked off, equal the
    // grab's mask exactly: a Control grab matches Control with Caps Lock, not Control with Shift.
    if (press) {
      // Auto-repeat of a held combination yields one press.
      if (grab.down || (event.state & ~(LockMask | Mod2Mask)) != grab.mask) continue;
      grab.down = true;
      handler_(*handle_, grab.hotkey, HotkeyState::pressed);
    } else if (grab.down) {
      grab.down = false;
      handler_(*handle_, grab.hotkey, HotkeyState::released);
    }
  }
}

}  // namespace

std::shared_ptr<HotkeyService> make_hotkey_service(HotkeyHandler handler) {
  return std::make_shared<X11HotkeyService>(std::move(handler));
}

}  // namespace larkspan
