// The fixture of the wine tests: vesmar.scr and other Windows programs under
// wine on a private Xvfb server per test. The wine prefix is shared, so each
// test waits for the wine server of the last one to go before it starts, and
// ends every wine program of its own when it is done.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XSession.h"

namespace vesmar::xtest {

inline constexpr auto kStillRunning = 2s;  // how long "keeps running" is watched

inline bool IsLit(Colour c) { return !IsBlack(c); }

class WineTest : public ::testing::Test {
 protected:
  explicit WineTest(const XServerOptions& options = {.width = 640, .height = 480})
      : server(options), session(server) {
    Wineserver("-w");
  }
  ~WineTest() override {
    Wineserver("-k");
    Wineserver("-w");
  }

  std::vector<std::string> WineEnvironment() const {
    return {std::string("WINEPREFIX=") + VESMAR_WINEPREFIX, "WINEDEBUG=-all"};
  }

  // A Windows program under wine (StartVesmar runs wine).
  std::unique_ptr<Process> StartWine(const std::string& program,
                                     const std::vector<std::string>& args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    return session.StartVesmar(all, WineEnvironment());
  }
  std::unique_ptr<Process> StartScr(const std::vector<std::string>& args) {
    return StartWine(VESMAR_SCR, args);
  }

  void Wineserver(const std::string& option) {
    Process p({VESMAR_WINESERVER, option}, session.Environment(WineEnvironment()),
              session.Folder() + "/wineserver" + option);
    p.WaitExit();
  }

  // Runs wine's reg tool to its end; true when it succeeded. `output` gets
  // what it printed.
  bool Reg(const std::vector<std::string>& args, std::string* output = nullptr) {
    auto p = StartWine("reg", args);
    const bool ok = p->WaitExit() == 0;
    if (output != nullptr) *output = p->Stdout();
    return ok;
  }

  // wine's Windows folder, and the settings file in it under whatever case
  // of its name wine gave it.
  static std::filesystem::path WindowsFolder() {
    return std::filesystem::path(VESMAR_WINEPREFIX) / "drive_c" / "windows";
  }
  static std::filesystem::path SettingsPath() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(WindowsFolder(), ignored)) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == "control.ini") return entry.path();
    }
    return WindowsFolder() / "control.ini";
  }
  static void RemoveSettings() {
    std::error_code ignored;
    std::filesystem::remove_all(SettingsPath(), ignored);
  }
  static std::string SettingsText() { return ReadWholeFile(SettingsPath().string()); }
  static void WriteSettings(const std::string& text) {
    std::ofstream(WindowsFolder() / "control.ini", std::ios::binary) << text;
  }
  // The path under which wine's programs see `path` (on its drive Z:).
  static std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
  }

  // Waits until grout covers the four corners of the screen.
  void WaitForGroutScreen(Process& scr) {
    ASSERT_TRUE(WaitFor([&] { return !scr.Running() || CornersAreGrout(server.CaptureScreen()); }))
        << "the screen never showed grout";
    ASSERT_TRUE(scr.Running()) << "ended while starting";
  }

  void ExpectEndsWith(Process& p, int code) {
    const std::optional<int> exit = p.WaitExit();
    ASSERT_TRUE(exit.has_value()) << "still running";
    EXPECT_EQ(*exit, code);
  }

  XServer server;
  Session session;
};

}  // namespace vesmar::xtest
