/*
 * Table-driven tests of the install plan: detect_package_kind classifies a package by its leading
 * bytes, escape_launch_app_arg quotes one relaunch argument, and build_install_command turns an
 * installer kind, path, mode, extra installer arguments, relaunch arguments and an optional system
 * root into a program and one parameter string. Each row's name feeds both PrintTo and the
 * instantiation's name generator, so a failure is reported by that name.
 */
#include "updates/install_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspan {
namespace {

// Copies the text into the byte vector detect_package_kind is given here.
std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

struct KindCase {
  // gtest prints a row through PrintTo, so a failure shows the row's name rather than its raw
  // bytes.
  friend void PrintTo(const KindCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  std::string_view first_bytes;
  // nullopt stands for bytes that match no known kind.
  std::optional<PackageKind> kind;
};

class PackageKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PackageKinds, AreToldByTheFirstBytes) {
  EXPECT_EQ(detect_package_kind(bytes(GetParam().first_bytes)), GetParam().kind);
}

using namespace std::string_view_literals;

// The sv literals keep embedded zero bytes, such as the one ending the executable row, which a
// plain C string would cut off. The rows show that only a prefix counts: after a full marker
// anything may follow, a marker cut short or a different PK marker gives nothing, and the
// executable marker needs just two bytes.
INSTANTIATE_TEST_SUITE_P(
    Packages, PackageKinds,
    ::testing::Values(KindCase{"zip_local_header", "PK\x03\x04rest"sv, PackageKind::Zip},
                      KindCase{"zip_empty_archive", "PK\x05\x06"sv, PackageKind::Zip},
                      KindCase{"zip_spanned", "PK\x07\x08"sv, PackageKind::Zip},
                      KindCase{"zip_split_marker", "PK00PK\x03\x04"sv, PackageKind::Zip},
                      KindCase{"executable", "MZ\x90\x00"sv, PackageKind::Executable},
                      KindCase{"executable_two_bytes", "MZ"sv, PackageKind::Executable},
                      KindCase{"compound_file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00"sv,
                               PackageKind::CompoundFile},
                      KindCase{"compound_file_cut_short", "\xD0\xCF\x11\xE0\xA1\xB1\x1A"sv,
                               std::nullopt},
                      KindCase{"zip_cut_short", "PK\x03"sv, std::nullopt},
                      KindCase{"other_zip_marker", "PK\x01\x02"sv, std::nullopt},
                      KindCase{"one_byte", "M"sv, std::nullopt},
                      KindCase{"empty", ""sv, std::nullopt},
                      KindCase{"text", "hello"sv, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

struct EscapeCase {
  friend void PrintTo(const EscapeCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  const char* argument;
  const char* escaped;
};

class LaunchAppArgs : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LaunchAppArgs, EscapesOneStartArgument) {
  EXPECT_EQ(escape_launch_app_arg(GetParam().argument), GetParam().escaped);
}

// Rows show the quoting: an argument with a blank or a quote, or an empty one, is wrapped in two
// quote characters on each side and each quote inside becomes four, the doubling the msi rows need
// inside LAUNCHAPPARGS="..."; an argument starting with a dash that holds '=' keeps its text up to
// the first '=' bare and quotes only the rest.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchAppArgs,
    ::testing::Values(EscapeCase{"empty", "", R"("""")"},
                      EscapeCase{"plain", "--minimized", "--minimized"},
                      EscapeCase{"blank", "two words", R"(""two words"")"},
                      EscapeCase{"option_with_value", "--name=two words",
                                 R"(--name=""two words"")"},
                      EscapeCase{"value_first_equals_only", "-a=b=c d", R"(-a=""b=c d"")"},
                      EscapeCase{"equals_without_dash", "a=b c", R"(""a=b c"")"},
                      EscapeCase{"quote", R"(say"hi)", R"(""say""""hi"")"}),
    [](const auto& row) { return std::string(row.param.name); });

struct CommandCase {
  friend void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  InstallerKind kind;
  const char* path;
  InstallMode mode;
  std::vector<std::string> start_args;
  // nullopt leaves the program as bare msiexec.exe; a root makes it <root>\System32\msiexec.exe.
  std::optional<std::string> system_root;
  const char* program;
  const char* parameters;
};

class InstallCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(InstallCommands, BuildProgramAndParameterText) {
  const auto& c = GetParam();
  // The empty braces are the extra installer arguments, empty in every row; their place is tested
  // after the table.
  const auto command =
      build_install_command({c.kind, c.path, c.mode, {}, c.start_args, c.system_root});
  EXPECT_EQ(command.program, c.program);
  EXPECT_EQ(command.parameters, c.parameters);
}

// Paths without blanks, so the rows expect them unquoted after /i; the msi_folder_with_blank row
// shows a path with a blank wrapped in quotes.
constexpr const char* kMsi = "/tmp/Larkspan-0.2.3-updater-aB3xY9/Larkspan-0.2.3-installer.msi";
constexpr const char* kExe = "/tmp/Larkspan-0.2.3-updater-aB3xY9/Larkspan-0.2.3-installer.exe";

// Mode picks the switch: Passive gives /passive or /P, Quiet /quiet, BasicUi /qb+ for msi; the
// nsis BasicUi row has no mode switch and no /R. For nsis the installer itself is the program and
// the relaunch arguments follow /ARGS.
INSTANTIATE_TEST_SUITE_P(
    Plans, InstallCommands,
    ::testing::Values(
        CommandCase{"msi_minimized",
                    InstallerKind::Msi,
                    kMsi,
                    InstallMode::Passive,
                    {"--minimized"},
                    "C:\\Windows",
                    "C:\\Windows\\System32\\msiexec.exe",
                    "/i /tmp/Larkspan-0.2.3-updater-aB3xY9/Larkspan-0.2.3-installer.msi /passive "
                    "/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"--minimized\""},
        CommandCase{"msi_no_arguments_no_systemroot",
                    InstallerKind::Msi,
                    kMsi,
                    InstallMode::Passive,
                    {},
                    std::nullopt,
                    "msiexec.exe",
                    "/i /tmp/Larkspan-0.2.3-updater-aB3xY9/Larkspan-0.2.3-installer.msi /passive "
                    "/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
        CommandCase{"msi_argument_with_blank",
                    InstallerKind::Msi,
                    kMsi,
                    InstallMode::Passive,
                    {"--minimized", "two words"},
                    std::nullopt,
                    "msiexec.exe",
                    "/i /tmp/Larkspan-0.2.3-updater-aB3xY9/Larkspan-0.2.3-installer.msi /passive "
                    "/promptrestart AUTOLAUNCHAPP=True "
                    "LAUNCHAPPARGS=\"--minimized \"\"two words\"\"\""},
        CommandCase{"msi_folder_with_blank",
                    InstallerKind::Msi,
                    "/home/Ann Lee/tmp/Larkspan-0.2.3-installer.msi",
                    InstallMode::Passive,
                    {},
                    std::nullopt,
                    "msiexec.exe",
                    "/i \"/home/Ann Lee/tmp/Larkspan-0.2.3-installer.msi\" /passive "
                    "/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
        CommandCase{"msi_quiet",
                    InstallerKind::Msi,
                    kMsi,
                    InstallMode::Quiet,
                    {},
                    std::nullopt,
                    "msiexec.exe",
                    "/i /tmp/Larkspan-0.2.3-updater-aB3xY9/Larkspan-0.2.3-installer.msi /quiet "
                    "/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
        CommandCase{"nsis_minimized",
                    InstallerKind::Nsis,
                    kExe,
                    InstallMode::Passive,
                    {"--minimized"},
                    std::nullopt,
                    kExe,
                    "/P /UPDATE /R /ARGS --minimized"},
        CommandCase{"nsis_no_arguments",
                    InstallerKind::Nsis,
                    kExe,
                    InstallMode::Passive,
                    {},
                    std::nullopt,
                    kExe,
                    "/P /UPDATE /R /ARGS"},
        CommandCase{"nsis_basic_ui_has_no_restart_switch",
                    InstallerKind::Nsis,
                    kExe,
                    InstallMode::BasicUi,
                    {"--minimized"},
                    std::nullopt,
                    kExe,
                    "/UPDATE /ARGS --minimized"}),
    [](const auto& row) { return std::string(row.param.name); });

// The same extra arguments in both kinds also show Quiet giving /S for nsis, still with /R.
TEST(InstallCommands, InstallerArgsGoBeforeTheRelaunchGroupForMsiAndLastForNsis) {
  const std::vector<std::string> extra{"/L*V", "log.txt"};
  EXPECT_EQ(build_install_command(
                {InstallerKind::Msi, "/t/a.msi", InstallMode::BasicUi, extra, {}, std::nullopt})
                .parameters,
            "/i /t/a.msi /qb+ /promptrestart /L*V log.txt AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
  EXPECT_EQ(build_install_command(
                {InstallerKind::Nsis, "/t/a.exe", InstallMode::Quiet, extra, {"-x"}, std::nullopt})
                .parameters,
            "/S /UPDATE /R /ARGS -x /L*V log.txt");
}

}  // namespace
}  // namespace larkspan
