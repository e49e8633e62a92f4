// The window a test hands to "vesmar.scr /P": a black top-level window at a
// given place, standing for the preview box of the display settings. It
// prints its handle in decimal on standard output, then polls a command
// file: "hide" hides the box, "destroy" destroys it (with the windows that
// others made inside it), "quit" ends the program. Each command is done once
// and the file removed.
//   vesmar_preview_box X Y WIDTH HEIGHT COMMAND-FILE
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 0;  // only the command file ends it
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string TakeCommand(const std::string& file) {
  std::ifstream in(file);
  std::string command;
  if (!in || !(in >> command)) return {};
  in.close();
  std::remove(file.c_str());
  return command;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc != 6) return 2;
  const int x = std::atoi(__argv[1]);
  const int y = std::atoi(__argv[2]);
  const int width = std::atoi(__argv[3]);
  const int height = std::atoi(__argv[4]);
  const std::string commands = __argv[5];

  WNDCLASSA c = {};
  c.lpfnWndProc = BoxProcedure;
  c.hInstance = instance;
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  c.lpszClassName = "VesmarTestPreviewBox";
  RegisterClassA(&c);
  HWND box =
      CreateWindowExA(0, c.lpszClassName, "preview box", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x,
                      y, width, height, nullptr, nullptr, instance, nullptr);
  if (box == nullptr) return 3;
  std::printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(box)));
  std::fflush(stdout);

  SetTimer(nullptr, 0, 50, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
      const std::string command = TakeCommand(commands);
      if (command == "hide") ShowWindow(box, SW_HIDE);
      if (command == "destroy") DestroyWindow(box);
      if (command == "quit") break;
    }
    DispatchMessageA(&msg);
  }
  return 0;
}
