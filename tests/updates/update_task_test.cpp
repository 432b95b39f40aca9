/*
 * Tests the background update check from release lookup to tray offer. The fixture signs a package
 * with a throwaway minisign key, feeds a fake transport that answers the release endpoint and the
 * package URL, and registers a recording tray item in the shell. Each test calls set_up_service
 * and publish to arrange the service, runs the check with offer_update_in_tray, then inspects the
 * runtime's notices, the PendingUpdate state and the tray item's recorded calls. Success means one
 * notice, a stored verified package and a relabel-then-enable of the tray item; each failure case
 * must leave all three untouched.
 */
#include "updates/update_task.h"

#include <gtest/gtest.h>

#include "shell/update_item.h"
#include "support/in_memory_runtime.h"
#include "updates/pending_update.h"
#include "updates/update_fakes.h"
#include "updates/update_test_support.h"

namespace larkspan {
namespace {

using testing::FakeTransport;

constexpr const char* kEndpoint = "https://releases.test/desktop/latest.json";
constexpr const char* kPackageUrl = "https://files.test/Larkspan-0.2.3.msi";

// Members are public so that table rows can arrange the fixture.
class UpdateTask : public ::testing::Test {
 public:
  void SetUp() override {
    testing::write_text(folder_ / "package.msi", package_);
    // The trusted comment carries version 0.2.3, matching what publish usually announces. Signing
    // once here lets every case reuse the signature, and the tampered case keeps it while serving
    // other bytes.
    signature_ = key_.sign(folder_ / "package.msi", "timestamp:1\tversion:0.2.3");
    item_ = std::make_shared<testing::RecordingTrayItem>();
    // offer_update_in_tray reaches the tray item through this registered state; the test that
    // drops it builds a new shell without this step.
    shell_.register_state(std::make_shared<UpdateItem>(UpdateItem{item_}));
  }

  // Publishes a release record naming `version`, with the package signed by the test's key.
  void publish(const std::string& version, const std::string& signature) {
    // The record lists the package only under "windows-x86_64", with its URL and base64 signature,
    // and the package URL serves the exact bytes that were signed.
    transport_->responses[kEndpoint] = FakeTransport::ok(nlohmann::json{
        {"version", version},
        {"platforms", {{"windows-x86_64", {{"url", kPackageUrl}, {"signature", signature}}}}}}
                                                             .dump());
    transport_->responses[kPackageUrl] = FakeTransport::ok(package_);
  }

  void set_up_service() {
    // The installed version is 0.2.2, so a published 0.2.3 counts as newer while 0.2.2 does not.
    shell_.register_state(std::make_shared<UpdaterSetup>(
        UpdaterSetup{UpdateSettings{{kEndpoint}, key_.pubkey(), InstallMode::Passive, {}},
                     "Larkspan", *SemanticVersion::parse("0.2.2"), transport_,
                     std::make_shared<testing::RecordingLauncher>()}));
  }

  // The failure check: no notice, no stored package and no call on the tray item.
  bool nothing_visible_happened() const {
    return runtime_->notices().empty() && !shell_.find_state<PendingUpdate>() &&
           item_->calls.empty();
  }

  testing::TempFolder folder_;
  // Members are built in declaration order, so folder_ exists before the key writes its files
  // there, and runtime_ exists before shell_ takes it.
  testing::MinisignKey key_{folder_.path()};
  const std::string package_ = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 msi bytes";
  std::string signature_;
  std::shared_ptr<FakeTransport> transport_ = std::make_shared<FakeTransport>();
  std::shared_ptr<testing::InMemoryRuntime> runtime_ = std::make_shared<testing::InMemoryRuntime>();
  ShellHandle shell_{runtime_};
  std::shared_ptr<testing::RecordingTrayItem> item_;
};

TEST_F(UpdateTask, AnnouncesAVerifiedReleaseThenOffersItInTheTray) {
  set_up_service();
  // The leading "v" is accepted: the notice and tray label show plain 0.2.3.
  publish("v0.2.3", signature_);
  bool pending_before_tray_change = true;
  // Runs on every tray change; with &= one change seen before the package is stored turns the flag
  // false for good.
  item_->on_change = [&] {
    pending_before_tray_change &= shell_.find_state<PendingUpdate>() != nullptr;
  };

  spawn_update_check(shell_, &offer_update_in_tray);

  ASSERT_EQ(runtime_->notices().size(), 1u);
  EXPECT_EQ(runtime_->notices()[0].title, "Update ready");
  EXPECT_EQ(
      runtime_->notices()[0].body,
      "Version 0.2.3 will install when you choose \u201CRestart to update\u201D in the tray.");
  EXPECT_EQ(item_->calls, (std::vector<std::string>{"label Restart to update (0.2.3)", "enable"}));
  EXPECT_TRUE(pending_before_tray_change);
  // take() hands back the release record paired with the downloaded bytes.
  auto contents = shell_.find_state<PendingUpdate>()->take();
  ASSERT_TRUE(contents.has_value());
  EXPECT_EQ(contents->first.version, "0.2.3");
  EXPECT_EQ(std::string(contents->second.begin(), contents->second.end()), package_);
}

// Each row breaks one step: no UpdaterSetup, setup holding an Error, no transport responses, a 204
// reply, a version equal to the installed one, and package bytes that no longer match the
// signature.
TEST_F(UpdateTask, EndsSilentlyOnEveryFailure) {
  const struct {
    const char* name;
    std::function<void(UpdateTask&)> arrange;
  } cases[] = {
      {"no_service", [](UpdateTask&) {}},
      {"unusable_settings",
       [](UpdateTask& t) {
         t.shell_.register_state(std::make_shared<UpdaterSetup>(
             UpdaterSetup{Error{"no update endpoint is configured"}, "Larkspan",
                          *SemanticVersion::parse("0.2.2"), t.transport_,
                          std::make_shared<testing::RecordingLauncher>()}));
         t.publish("0.2.3", t.signature_);
       }},
      {"no_network", [](UpdateTask& t) { t.set_up_service(); }},
      {"no_update",
       [](UpdateTask& t) {
         t.set_up_service();
         t.transport_->responses[kEndpoint] = {204, "No Content", {}, {}};
       }},
      {"not_newer",
       [](UpdateTask& t) {
         t.set_up_service();
         t.publish("0.2.2", t.signature_);
       }},
      {"bad_signature",
       [](UpdateTask& t) {
         t.set_up_service();
         t.publish("0.2.3", t.signature_);
         t.transport_->responses[kPackageUrl] = FakeTransport::ok("tampered");
       }},
  };
  for (const auto& c : cases) {
    // The fixture is shared across rows, so runtime, shell, transport and tray item are rebuilt
    // before each arrange; folder, key and signature carry over.
    runtime_ = std::make_shared<testing::InMemoryRuntime>();
    shell_ = ShellHandle(runtime_);
    transport_ = std::make_shared<FakeTransport>();
    item_ = std::make_shared<testing::RecordingTrayItem>();
    shell_.register_state(std::make_shared<UpdateItem>(UpdateItem{item_}));
    c.arrange(*this);
    update_task(shell_, &offer_update_in_tray);
    EXPECT_TRUE(nothing_visible_happened()) << c.name;
  }
}

TEST_F(UpdateTask, TrayFailuresAreIgnoredOneByOne) {
  set_up_service();
  publish("0.2.3", signature_);
  // A failing label must not stop the enable call that follows it.
  item_->label_fails = true;
  update_task(shell_, &offer_update_in_tray);
  EXPECT_EQ(item_->calls, (std::vector<std::string>{"label Restart to update (0.2.3)", "enable"}));
}

TEST_F(UpdateTask, WithoutTheTrayItemThePackageIsStillKept) {
  // This shell has no UpdateItem registered, yet the notice and the stored package must still
  // appear.
  runtime_ = std::make_shared<testing::InMemoryRuntime>();
  shell_ = ShellHandle(runtime_);
  set_up_service();
  publish("0.2.3", signature_);
  update_task(shell_, &offer_update_in_tray);
  EXPECT_EQ(runtime_->notices().size(), 1u);
  EXPECT_NE(shell_.find_state<PendingUpdate>(), nullptr);
}

}  // namespace
}  // namespace larkspan
