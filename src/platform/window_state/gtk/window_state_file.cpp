// Keeps every window's geometry and states in `.window-state.json` in the data folder: read at
// set-up, applied when a window is created, kept current from its events, written at a normal end.

#include <gtk/gtk.h>

#include <filesystem>
#include <list>
#include <utility>

#include "platform/durable_file.h"
#include "platform/gtk/web_window.h"
#include "platform/gtk/when_mapped.h"
#include "platform/regular_file.h"
#include "platform/window_state/window_state_keeper.h"
#include "platform/window_state/window_state_table.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;

std::int32_t physical(GtkWindow* window, int logical) {
  return static_cast<std::int32_t>(logical * gtk_widget_get_scale_factor(GTK_WIDGET(window)));
}

GdkWindowState window_state(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk == nullptr ? GdkWindowState{} : gdk_window_get_state(gdk);
}

// A GTK window seen through the keeper's geometry operations.
class GtkGeometryWindow final : public GeometryWindow {
 public:
  GtkGeometryWindow(std::string label, GtkWindow* window)
      : label_(std::move(label)), window_(window) {}

  const std::string& label() const override { return label_; }
  std::pair<std::uint32_t, std::uint32_t> inner_size() const override {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_, &width, &height);
    return {static_cast<std::uint32_t>(physical(window_, width)),
            static_cast<std::uint32_t>(physical(window_, height))};
  }
  std::pair<std::int32_t, std::int32_t> outer_position() const override {
    int x = 0;
    int y = 0;
    gtk_window_get_position(window_, &x, &y);
    return {physical(window_, x), physical(window_, y)};
  }
  bool is_minimized() const override {
    return (window_state(window_) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  }
  bool is_maximized() const override { return gtk_window_is_maximized(window_) != 0; }
  bool is_visible() const override { return gtk_widget_get_visible(GTK_WIDGET(window_)) != 0; }
  bool is_decorated() const override { return gtk_window_get_decorated(window_) != 0; }
  bool is_fullscreen() const override {
    return (window_state(window_) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  }
  std::vector<MonitorRect> monitors() const override {
    return monitor_rects(&gdk_monitor_get_geometry);
  }
  std::vector<MonitorRect> work_areas() const override {
    return monitor_rects(&gdk_monitor_get_workarea);
  }

  Result<void> set_decorated(bool decorated) override {
    gtk_window_set_decorated(window_, decorated);
    return {};
  }
  Result<void> move_to(std::int32_t x, std::int32_t y) override {
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    gtk_window_move(window_, x / scale, y / scale);
    return {};
  }
  Result<void> resize(std::uint32_t width, std::uint32_t height) override {
    if (width == 0 || height == 0) return Error{"a window cannot be sized to zero"};
    auto scale = static_cast<std::uint32_t>(gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
    gtk_window_resize(window_, static_cast<int>(width / scale), static_cast<int>(height / scale));
    return {};
  }
  Result<void> maximize() override {
    when_mapped(window_, &gtk_window_maximize);
    return {};
  }
  Result<void> set_fullscreen(bool fullscreen) override {
    if (fullscreen) {
      when_mapped(window_, &gtk_window_fullscreen);
    } else {
      gtk_window_unfullscreen(window_);
    }
    return {};
  }
  Result<void> show() override {
    gtk_widget_show(GTK_WIDGET(window_));
    return {};
  }
  Result<void> focus() override {
    gtk_window_present(window_);
    return {};
  }

 private:
  // One rectangle per monitor, in physical pixels.
  std::vector<MonitorRect> monitor_rects(void (*area_of)(GdkMonitor*, GdkRectangle*)) const {
    std::vector<MonitorRect> rects;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      GdkRectangle area;
      area_of(monitor, &area);
      int scale = gdk_monitor_get_scale_factor(monitor);
      rects.push_back({area.x * scale, area.y * scale, area.width * scale, area.height * scale});
    }
    return rects;
  }

  std::string label_;
  GtkWindow* window_;
};

// A record takes about 200 bytes: room for thousands of windows, and a wrong file is refused.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// A missing, unreadable or malformed file leaves every window at its defaults.
std::optional<WindowStates> read_file(const fs::path& path) {
  Result<std::string> text = read_regular_file(path, kMaxFileBytes);
  if (!text) return std::nullopt;
  return read_window_states(text.value());
}

class FileWindowStateKeeper final : public WindowStateKeeper {
 public:
  Result<void> setup(const ShellHandle& handle) override {
    if (auto folder = handle->data_dir()) {
      path_ = fs::path(*folder) / kWindowStateFileName;
      if (auto states = read_file(*path_)) table_ = std::make_unique<WindowStateTable>(*states);
    }
    return {};
  }

  void window_created(ShellWindow& window) override {
    auto* web = dynamic_cast<WebWindow*>(&window);
    if (web == nullptr) return;
    auto& tracked = windows_.emplace_back(
        Tracked{this, GtkGeometryWindow(window.label(), web->gtk_window()), {}, {}, 0});
    table_->restore(tracked.geometry);
    tracked.position = tracked.geometry.outer_position();
    tracked.size = tracked.geometry.inner_size();
    GtkWidget* widget = GTK_WIDGET(web->gtk_window());
    g_signal_connect(widget, "configure-event", G_CALLBACK(&on_configure), &tracked);
    // After GTK's own handler, which updates the window's maximized state.
    g_signal_connect_after(widget, "window-state-event", G_CALLBACK(&on_state), &tracked);
    // GTK emits "event" before the event's own signal: the close request is seen here whatever
    // the order of connection, before any "delete-event" handler hides the window and stops it.
    g_signal_connect(widget, "event", G_CALLBACK(&on_event), &tracked);
    g_signal_connect(widget, "destroy", G_CALLBACK(&on_destroy), &tracked);
  }

  // Only a normal end gets here: a hand-over, an installer start or a fatal stop ends the
  // process without the exit hooks.
  void on_exit() override {
    if (!path_) return;
    for (auto& tracked : windows_) {
      if (tracked.alive) table_->refresh(tracked.geometry);
    }
    // The program is ending: a file that cannot be written leaves the last saved state.
    std::error_code error;
    fs::create_directories(path_->parent_path(), error);
    if (!error) ignore_failure(write_file_durably(*path_, write_window_states(table_->states())));
  }

 private:
  struct Tracked {
    FileWindowStateKeeper* keeper;
    GtkGeometryWindow geometry;
    std::pair<std::int32_t, std::int32_t> position;
    std::pair<std::uint32_t, std::uint32_t> size;
    guint settle_source;
    bool alive = true;
  };

  // How long the geometry stays unchanged before a move or resize counts as the window's own:
  // window managers report a maximized or full-screen state within a few milliseconds of the
  // geometry they give it.
  static constexpr guint kSettleMilliseconds = 300;

  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    auto position = tracked->geometry.outer_position();
    auto size = tracked->geometry.inner_size();
    if (position == tracked->position && size == tracked->size) return FALSE;
    if (position != tracked->position) tracked->keeper->table_->moved(tracked->geometry);
    if (size != tracked->size) tracked->keeper->table_->resized(tracked->geometry);
    tracked->position = position;
    tracked->size = size;
    if (tracked->settle_source != 0) g_source_remove(tracked->settle_source);
    tracked->settle_source = g_timeout_add(kSettleMilliseconds, &on_settled, tracked);
    return FALSE;
  }
  static gboolean on_settled(gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    tracked->settle_source = 0;
    tracked->keeper->table_->settled(tracked->geometry);
    return G_SOURCE_REMOVE;
  }
  static gboolean on_state(GtkWidget*, GdkEvent*, gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    tracked->keeper->table_->states_changed(tracked->geometry);
    return FALSE;
  }
  static gboolean on_event(GtkWidget*, GdkEvent* event, gpointer data) {
    if (event->type != GDK_DELETE) return FALSE;
    auto* tracked = static_cast<Tracked*>(data);
    tracked->keeper->table_->refresh(tracked->geometry);
    return FALSE;
  }
  static void on_destroy(GtkWidget*, gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    tracked->alive = false;
    if (tracked->settle_source != 0) g_source_remove(std::exchange(tracked->settle_source, 0));
  }

  std::optional<fs::path> path_;
  std::unique_ptr<WindowStateTable> table_ = std::make_unique<WindowStateTable>();
  std::list<Tracked> windows_;
};

}  // namespace

std::shared_ptr<WindowStateKeeper> make_window_state_keeper() {
  return std::make_shared<FileWindowStateKeeper>();
}

}  // namespace larkspan
