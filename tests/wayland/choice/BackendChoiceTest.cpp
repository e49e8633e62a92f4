/*
 * Tests how a run on Linux settles on its X11 or Wayland backend. The steps are tested apart: the
 * option is taken off the front of the arguments, a backend is chosen from that option and the
 * displays there are, and a compositor is probed through its socket. The first two run as tables
 * of cases. The probe meets real Unix sockets in a temporary folder, so no compositor is needed.
 * The last test pins the exact wording for a run that draws into an X window.
 */
#include "platform/linux/BackendChoice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/base/Errors.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

struct OptionCase {
  std::vector<std::string> args;
  // Empty when no option stands at the front, which is no error; `left` then equals `args`.
  std::optional<Backend> backend;
  std::vector<std::string> left;
};

class BackendOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(BackendOptionTest, IsTakenOffTheFront) {
  // A copy, because the call removes what it takes from the vector it is given.
  std::vector<std::string> args = GetParam().args;
  EXPECT_EQ(TakeBackendOption(args), GetParam().backend);
  EXPECT_EQ(args, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Options, BackendOptionTest,
    ::testing::Values(OptionCase{{"--backend", "wayland", "/S"}, Backend::Wayland, {"/S"}},
                      OptionCase{{"--backend=x11", "/c"}, Backend::X11, {"/c"}},
                      OptionCase{{"-backend", "x11"}, Backend::X11, {}},
                      OptionCase{
                          {"/S", "--backend", "x11"}, std::nullopt, {"/S", "--backend", "x11"}},
                      OptionCase{{"--backendx", "x11"}, std::nullopt, {"--backendx", "x11"}},
                      OptionCase{{"--root"}, std::nullopt, {"--root"}},
                      OptionCase{{}, std::nullopt, {}}));

// Names are case sensitive: "x11" is taken in the cases above, while "X11" throws.
TEST(BackendOption, AMissingOrUnknownNameIsAUsageError) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--backend"}, std::vector<std::string>{"--backend", "X11"},
        std::vector<std::string>{"--backend="}}) {
    EXPECT_THROW(TakeBackendOption(args), UsageError) << args.size();
  }
}

struct ChoiceCase {
  std::optional<Backend> forced;
  bool compositor;
  bool xDisplay;
  // Tips the choice to X11 only where there is an X display too; with a compositor alone the
  // result stays Wayland.
  bool needsXWindow;
  Backend chosen;
};

class ChooseBackendTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseBackendTest, Chooses) {
  const ChoiceCase& c = GetParam();
  // The braces fill two bools by position, so swapping them would still compile.
  EXPECT_EQ(ChooseBackend(c.forced, {c.compositor, c.xDisplay}, c.needsXWindow), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseBackendTest,
                         ::testing::Values(
                             // A live compositor wins over an X display, unless the run draws
                             // into an X window.
                             ChoiceCase{std::nullopt, true, true, false, Backend::Wayland},
                             ChoiceCase{std::nullopt, true, false, false, Backend::Wayland},
                             ChoiceCase{std::nullopt, true, true, true, Backend::X11},
                             ChoiceCase{std::nullopt, true, false, true, Backend::Wayland},
                             ChoiceCase{std::nullopt, false, true, false, Backend::X11},
                             ChoiceCase{std::nullopt, false, false, false, Backend::X11},
                             // The option decides, whatever there is.
                             ChoiceCase{Backend::X11, true, false, false, Backend::X11},
                             ChoiceCase{Backend::Wayland, false, true, true, Backend::Wayland}));

// A listening socket of the test's own, as a compositor has.
class Listener {
 public:
  explicit Listener(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed struct keeps the last byte as the terminator; `path` has to fit in what is left.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Once it listens, the kernel queues connections, so a client's connect succeeds though
    // nothing here accepts.
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  // Closing does not unlink the socket file, which the test below relies on.
  ~Listener() { ::close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  int fd_;
};

TEST(CompositorListens, ByNameInTheRuntimeFolderOrByPathAndNotOnceItHasGone) {
  const TempFolder folder;
  const std::string runtime = folder.Path().string();
  {
    // Lives only to the end of this block, so the checks after it meet a dead socket.
    const Listener live(runtime + "/wayland-7");
    EXPECT_TRUE(CompositorListens("wayland-7", runtime.c_str()));
    EXPECT_TRUE(CompositorListens((runtime + "/wayland-7").c_str(), nullptr));
    EXPECT_FALSE(CompositorListens("wayland-8", runtime.c_str()));
    EXPECT_FALSE(CompositorListens("wayland-7", nullptr));
    EXPECT_FALSE(CompositorListens("wayland-7", "relative"));
    EXPECT_FALSE(CompositorListens("", runtime.c_str()));
    EXPECT_FALSE(CompositorListens(nullptr, runtime.c_str()));
  }
  // The socket file stays behind a compositor that has gone.
  ASSERT_TRUE(std::filesystem::exists(runtime + "/wayland-7"));
  // The name still resolves, but nothing listens behind it, so finding the file is not enough.
  EXPECT_FALSE(CompositorListens("wayland-7", runtime.c_str()));
  // Not a socket at all.
  EXPECT_FALSE(CompositorListens(runtime.c_str(), nullptr));
}

TEST(NoXWindowMessage, NamesTheArgumentAndWhatWouldDo) {
  // The flag says whether DISPLAY is set: without it the message reports that, with it the message
  // suggests the option.
  EXPECT_EQ(NoXWindowMessage("/P", false),
            "/P draws into an X window, which a Wayland compositor does not have; it needs an X "
            "display (DISPLAY is not set).");
  EXPECT_EQ(NoXWindowMessage("--root", true),
            "--root draws into an X window, which a Wayland compositor does not have; run it "
            "with --backend x11.");
}

}  // namespace
}  // namespace vesmar
