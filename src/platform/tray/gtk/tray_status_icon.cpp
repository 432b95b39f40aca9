/*
 * Provides the tray on a GTK status icon. create_item wraps each item in a GTK menu item whose
 * activate signal goes through item_chosen to the spec's on_menu handler, and create_menu accepts
 * only those items and packs them into a popup menu. build_icon, allowed once, stores the spec and
 * wires presses and releases to on_button, which reports mapped events and opens the menu on a
 * qualifying release.
 */
#include "platform/tray/gtk/tray_status_icon.h"

#include "platform/gtk/rgba_pixbuf.h"
#include "platform/gtk/ui_thread.h"
#include "platform/tray/tray_tooltip.h"

// The status icon is the one XEmbed tray API GTK 3 has; it is marked deprecated there.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace larkspan {
namespace {

// Holds a reference to its tray, so the tray must outlive the item.
class MenuItem final : public TrayItem {
 public:
  MenuItem(const TrayStatusIcon& tray, std::string id, const std::string& label, bool enabled)
      : tray_(tray), id_(std::move(id)), widget_(gtk_menu_item_new_with_label(label.c_str())) {
    // Takes the floating reference, so widget_ owns the item whether or not a menu also holds it.
    g_object_ref_sink(widget_.get());
    gtk_widget_set_sensitive(widget_.get(), enabled);
    g_signal_connect(widget_.get(), "activate", G_CALLBACK(&MenuItem::on_activate), this);
  }
  // Removes the handler that carries this, so an activate arriving after destruction cannot reach
  // the item.
  ~MenuItem() override { g_signal_handlers_disconnect_by_data(widget_.get(), this); }

  const std::string& id() const override { return id_; }
  Result<void> set_label(const std::string& label) override {
    // Capturing label by reference works only because the call waits for the UI thread to finish.
    run_on_ui_and_wait(
        [&] { gtk_menu_item_set_label(GTK_MENU_ITEM(widget_.get()), label.c_str()); });
    return {};
  }
  Result<void> set_enabled(bool enabled) override {
    run_on_ui_and_wait([&] { gtk_widget_set_sensitive(widget_.get(), enabled); });
    return {};
  }
  GtkWidget* widget() const { return widget_.get(); }

 private:
  static void on_activate(GtkMenuItem*, gpointer self) {
    auto* item = static_cast<MenuItem*>(self);
    item->tray_.item_chosen(item->id_);
  }

  const TrayStatusIcon& tray_;
  std::string id_;
  GObjectPtr<GtkWidget> widget_;
};

class PopupMenu final : public TrayMenu {
 public:
  explicit PopupMenu(std::vector<std::shared_ptr<TrayItem>> items)
      : items_(std::move(items)), menu_(gtk_menu_new()) {
    g_object_ref_sink(menu_.get());
    for (const auto& item : items_) {
      // The static cast holds because create_menu has checked that every item is a MenuItem.
      GtkWidget* widget = static_cast<MenuItem&>(*item).widget();
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
      // GTK 3 creates widgets hidden, so each item must be shown or the menu opens empty.
      gtk_widget_show(widget);
    }
  }
  GtkMenu* menu() const { return GTK_MENU(menu_.get()); }

 private:
  std::vector<std::shared_ptr<TrayItem>> items_;
  GObjectPtr<GtkWidget> menu_;
};

std::optional<TrayIconEvent> icon_event(const GdkEventButton& event) {
  TrayIconEvent result;
  switch (event.button) {
    case 1:
      result.button = TrayIconEvent::Button::left;
      break;
    case 2:
      result.button = TrayIconEvent::Button::middle;
      break;
    case 3:
      result.button = TrayIconEvent::Button::right;
      break;
    default:
      return std::nullopt;
  }
  switch (event.type) {
    case GDK_BUTTON_PRESS:
      result.state = TrayIconEvent::ButtonState::down;
      break;
    case GDK_BUTTON_RELEASE:
      result.state = TrayIconEvent::ButtonState::up;
      break;
    case GDK_2BUTTON_PRESS:
      // A double click keeps the default up state and, not being a click, never opens the menu.
      result.kind = TrayIconEvent::Kind::double_click;
      break;
    default:
      return std::nullopt;
  }
  return result;
}

}  // namespace

TrayStatusIcon::~TrayStatusIcon() {
  // The icon may have other references, so its handlers must stop pointing at this.
  if (icon_) g_signal_handlers_disconnect_by_data(icon_.get(), this);
}

Result<std::shared_ptr<TrayItem>> TrayStatusIcon::create_item(const std::string& id,
                                                              const std::string& label,
                                                              bool enabled) {
  return std::shared_ptr<TrayItem>(std::make_shared<MenuItem>(*this, id, label, enabled));
}

Result<std::shared_ptr<TrayMenu>> TrayStatusIcon::create_menu(
    std::vector<std::shared_ptr<TrayItem>> items) {
  for (const auto& item : items) {
    // PopupMenu static-casts each item, so items from another tray are refused here.
    if (dynamic_cast<MenuItem*>(item.get()) == nullptr) return Error{"not an item of this tray"};
  }
  return std::shared_ptr<TrayMenu>(std::make_shared<PopupMenu>(std::move(items)));
}

Result<void> TrayStatusIcon::build_icon(TrayIconSpec spec) {
  if (icon_) return Error{"the tray icon exists already"};
  // open_menu static-casts the menu, so only menus made here are accepted. A null menu means no
  // menu.
  if (spec.menu != nullptr && dynamic_cast<PopupMenu*>(spec.menu.get()) == nullptr) {
    return Error{"not a menu of this tray"};
  }
  GObjectPtr<GdkPixbuf> pixbuf = pixbuf_from_rgba(spec.icon);
  // Checked before spec_ is replaced, so a failure leaves the tray as it was.
  if (!pixbuf) return Error{"the tray icon image is not a whole RGBA image"};
  spec_ = std::move(spec);
  icon_.reset(gtk_status_icon_new_from_pixbuf(pixbuf.get()));
  gtk_status_icon_set_tooltip_text(icon_.get(), cut_to_utf16_units(spec_.tooltip).c_str());
  g_signal_connect(icon_.get(), "button-press-event", G_CALLBACK(&on_button), this);
  g_signal_connect(icon_.get(), "button-release-event", G_CALLBACK(&on_button), this);
  gtk_status_icon_set_visible(icon_.get(), TRUE);
  return {};
}

void TrayStatusIcon::remove_icon() {
  run_on_ui_and_wait([this] {
    // Hides the icon without destroying it, so icon_ stays set and a later build_icon fails.
    if (icon_) gtk_status_icon_set_visible(icon_.get(), FALSE);
  });
}

void TrayStatusIcon::item_chosen(const std::string& id) const {
  assert_ui_thread();
  if (spec_.on_menu) spec_.on_menu(handle_(), id);
}

gboolean TrayStatusIcon::on_button(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  assert_ui_thread();
  const auto* self = static_cast<TrayStatusIcon*>(data);
  auto reported = icon_event(*event);
  // Returning TRUE even for unmapped events keeps GTK from handling them further.
  if (!reported) return TRUE;
  if (self->spec_.on_click) self->spec_.on_click(self->handle_(), *reported);
  // A right release opens the menu, and a left release opens it only with menu_on_left_click.
  // Presses never do.
  bool opens_menu =
      reported->kind == TrayIconEvent::Kind::click &&
      reported->state == TrayIconEvent::ButtonState::up &&
      (reported->button == TrayIconEvent::Button::right ||
       (reported->button == TrayIconEvent::Button::left && self->spec_.menu_on_left_click));
  if (opens_menu) self->open_menu(*event);
  return TRUE;
}

// The menu's bottom-left corner at the pointer.
void TrayStatusIcon::open_menu(const GdkEventButton& event) const {
  auto* menu = static_cast<PopupMenu*>(spec_.menu.get());
  if (menu == nullptr) return;
  // A 1x1 rectangle at the pointer, whose top-left meets the menu's bottom-left. A release at
  // (400, 700) puts the menu's bottom edge at y 700.
  GdkRectangle at{static_cast<int>(event.x_root), static_cast<int>(event.y_root), 1, 1};
  gtk_menu_popup_at_rect(menu->menu(), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_SOUTH_WEST, reinterpret_cast<const GdkEvent*>(&event));
}

}  // namespace larkspan

G_GNUC_END_IGNORE_DEPRECATIONS
