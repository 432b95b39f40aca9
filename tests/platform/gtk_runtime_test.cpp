// The GTK runtime with real windows; run on a display of its own.
#include "platform/gtk/gtk_runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "platform/ui_thread_check.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using namespace std::chrono_literals;

// Looks a window up from another thread while GTK hides one: a hook reached from the hide
// that did so on the UI thread would wait for ever if the window list were still locked.
struct HideProbe {
  GtkShellRuntime* runtime;
  int hidden = 0;
  int looked_up_in_time = 0;
  // Lookups still waiting are kept until the hides are over, when they can finish.
  std::vector<std::future<bool>> late;

  static void on_hide(GtkWidget*, gpointer data) {
    auto& probe = *static_cast<HideProbe*>(data);
    ++probe.hidden;
    auto lookup = std::async(std::launch::async, [runtime = probe.runtime] {
      return runtime->find_window("main") != nullptr;
    });
    if (lookup.wait_for(5s) == std::future_status::ready && lookup.get()) {
      ++probe.looked_up_in_time;
    } else {
      probe.late.push_back(std::move(lookup));
    }
  }
};

class GtkRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
    mark_ui_thread();
  }

  static AppSetup two_windows() {
    AppSetup setup;
    setup.identifier = "in.vantorel.larkspan.test";
    for (const char* label : {"main", "second"}) {
      WindowOptions window;
      window.label = label;
      setup.windows.push_back(window);
    }
    return setup;
  }

  testing::TempFolder data_;
  testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", data_.path().string()};
};

TEST_F(GtkRuntimeTest, WindowsAreHiddenForTheExitWithoutHoldingTheWindowList) {
  auto runtime = std::make_shared<GtkShellRuntime>(
      two_windows(), std::vector<std::string>{}, std::vector<std::shared_ptr<ShellService>>{},
      nullptr, std::vector<WindowEventHook>{}, "call-key");
  runtime->create_windows();
  HideProbe probe{runtime.get(), 0, 0, {}};
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    g_signal_connect(item->data, "hide", G_CALLBACK(&HideProbe::on_hide), &probe);
  }
  g_list_free(toplevels);

  runtime->prepare_exit();
  EXPECT_EQ(probe.hidden, 2);
  EXPECT_EQ(probe.looked_up_in_time, 2);
  for (auto& lookup : probe.late) lookup.wait();
}

}  // namespace
}  // namespace larkspan
