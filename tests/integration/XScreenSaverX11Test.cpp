// XScreenSaver's own settings tool on the hack description as installed: it
// shows the description (its text fills the panel where a hack without one
// says that it has none), and every command line that the description's
// sliders, menu and folder can make is one that vesmar takes.
//
// The tool reads descriptions from one fixed folder, so the test runs it in
// a mount namespace of its own where the installed folder stands in for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "InstalledTree.h"
#include "XSession.h"

namespace vesmar::xtest {
namespace {

constexpr const char* kToolConfigFolder = "/usr/share/xscreensaver/config";

// The attributes of each element `tag` in `xml`, in file order.
std::vector<std::map<std::string, std::string>> Elements(const std::string& xml,
                                                         const std::string& tag) {
  std::vector<std::map<std::string, std::string>> found;
  const std::regex element("<" + tag + "\\b([^>]*)>");
  const std::regex attribute("([A-Za-z_][-A-Za-z_]*)=\"([^\"]*)\"");
  for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e) {
    std::map<std::string, std::string> attributes;
    const std::string text = (*e)[1];
    for (std::sregex_iterator a(text.begin(), text.end(), attribute); a != end; ++a) {
      attributes[(*a)[1]] = (*a)[2];
    }
    found.push_back(attributes);
  }
  return found;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Replace(std::string text, const std::string& value) {
  const size_t at = text.find('%');
  if (at != std::string::npos) text.replace(at, 1, value);
  return text;
}

bool IsText(Colour c) { return RedOf(c) < 110 && GreenOf(c) < 110 && BlueOf(c) < 110; }

class XScreenSaverSettings : public ::testing::Test {
 protected:
  XScreenSaverSettings() : server({.width = 1024, .height = 768}), session(server) {}

  std::string InstalledDescription() const {
    return tree / (VESMAR_XSCREENSAVER_CONFIG_FULL "/vesmar.xml");
  }

  // Runs the tool with `configFolder` as its folder of descriptions until its
  // main window has settled with vesmar selected; the rows of the
  // description panel that hold text.
  int DescriptionRows(const std::string& configFolder) {
    const std::string mount = getuid() == 0 ? "-m" : "-rm";
    std::ofstream(session.Folder() + "/.xscreensaver")
        << "mode:\t\tone\nselected:\t0\nprograms:\t\t\\\n\t\t\t\tvesmar --root\t\\n\\\n";
    Process tool({"unshare", mount, "sh", "-c",
                  "mount --bind \"$0\" " + std::string(kToolConfigFolder) +
                      " && exec xscreensaver-settings --debug",
                  configFolder},
                 session.Environment({"PATH=" + tree / VESMAR_INSTALL_BINDIR + ":/usr/bin:/bin",
                                      "DBUS_SESSION_BUS_ADDRESS"}),
                 session.Folder() + "/tool" + std::to_string(++runs));
    EXPECT_TRUE(WaitFor([&] {
      return !tool.Running() ||
             tool.Stderr().find("scheduling preview \"vesmar --root\"") != std::string::npos;
    })) << tool.Stderr();
    EXPECT_TRUE(tool.Running()) << tool.Stderr();
    // The right part of the panel under the preview, clear of the warning
    // that the daemon is not running; measured until two looks agree on
    // some text.
    int rows = -1;
    WaitFor(
        [&] {
          std::this_thread::sleep_for(500ms);
          const Bitmap shot = server.CaptureScreen();
          int now = 0;
          for (int y = 350; y < 495; ++y) {
            if (CountPixels(shot, Rect{570, y, 757, y + 1}, IsText) > 0) ++now;
          }
          const bool settled = now > 0 && now == rows;
          rows = now;
          return settled;
        },
        20s);
    // What the tool said of the description in its diagnostics, by now.
    const std::string path = std::string(kToolConfigFolder) + "/vesmar.xml";
    said = tool.Stderr().find(path + " does not exist") != std::string::npos ? Found::Missing
           : tool.Stderr().find("reading " + path) != std::string::npos      ? Found::Read
                                                                             : Found::Unsaid;
    tool.Signal(SIGTERM);
    tool.WaitExit();
    return rows;
  }

  enum class Found { Unsaid, Missing, Read };
  Found said = Found::Unsaid;
  InstalledTree tree;
  XServer server;
  Session session;
  int runs = 0;
};

TEST_F(XScreenSaverSettings, ShowsTheDescriptionItFindsInItsFolder) {
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  ASSERT_TRUE(std::filesystem::exists(InstalledDescription()));
  TempDir empty;
  const int without = DescriptionRows(empty.Path());
  EXPECT_EQ(said, Found::Missing);
  const int with = DescriptionRows(std::filesystem::path(InstalledDescription()).parent_path());
  EXPECT_EQ(said, Found::Read);
  // Six lines of description or more, against the one line that says there
  // is none.
  EXPECT_GE(with, 50) << "without the description: " << without;
  EXPECT_GE(with, without + 40) << "without the description: " << without;
}

TEST_F(XScreenSaverSettings, EveryCommandLineOfTheDescriptionIsOneVesmarTakes) {
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  const std::string xml = ReadWholeFile(InstalledDescription());
  ASSERT_FALSE(xml.empty());
  const auto command = Elements(xml, "command");
  ASSERT_EQ(command.size(), 1u);
  EXPECT_EQ(command[0].at("arg"), "--root");

  std::vector<std::string> variants;  // each one control's settings
  std::string all;                    // every control away from its default
  for (const auto& number : Elements(xml, "number")) {
    for (const char* value : {"low", "high", "default"}) {
      variants.push_back(Replace(number.at("arg"), number.at(value)));
    }
    all += " " + Replace(number.at("arg"), number.at("high"));
  }
  for (const auto& option : Elements(xml, "option")) {
    if (option.contains("arg-set")) variants.push_back(option.at("arg-set"));
  }
  all += " " + variants.back();
  TempDir pictures;
  for (const auto& file : Elements(xml, "file")) {
    variants.push_back(Replace(file.at("arg"), pictures.Path()));
    all += " " + variants.back();
  }
  for (const auto& box : Elements(xml, "boolean")) {
    variants.push_back(box.at("arg-set"));
    all += " " + variants.back();
  }
  variants.push_back(all);
  ASSERT_GE(variants.size(), 2u * 3 + 4 + 1 + 1 + 1)
      << "two sliders, four patterns, the folder, the proportions";

  // Without a display: a line vesmar takes goes on to look for one (exit 1),
  // a line it refuses ends with 2.
  for (const std::string& variant : variants) {
    std::vector<std::string> argv{tree / (VESMAR_INSTALL_BINDIR "/vesmar"), "--root"};
    for (const std::string& w : Words(variant)) argv.push_back(w);
    std::string said;
    EXPECT_EQ(RunToEnd(argv, session.Environment({"DISPLAY"}),
                       session.Folder() + "/line" + std::to_string(++runs), &said),
              1)
        << variant << ": " << said;
    EXPECT_NE(said.find("DISPLAY is not set"), std::string::npos) << variant << ": " << said;
  }
}

}  // namespace
}  // namespace vesmar::xtest
