// How long a program takes from its exec to the first frame that is not
// black: starts the program given after "--" on $DISPLAY, watches the middle
// row of the screen until a pixel there is not black, prints the time in
// milliseconds on standard output, then ends the program with SIGTERM.
//
//   vesmar_first_frame [--deadline SECONDS] -- PROGRAM ARGS...
//
// Exit code 0 with the figure; 1 when the screen stayed black until the
// deadline (default 10 s) or the program ended first; 2 for a bad command
// line or no display. The screen must be black before: a fresh server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool RowHasColour(Display* x, Window root, int width, int y) {
  XImage* row = XGetImage(x, root, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (row == nullptr) return false;
  bool colour = false;
  for (int i = 0; i < width && !colour; ++i) colour = (XGetPixel(row, i, 0) & 0xFFFFFFu) != 0;
  XDestroyImage(row);
  return colour;
}

}  // namespace

int main(int argc, char** argv) {
  double deadline = 10;
  int first = 1;
  if (first + 1 < argc && std::strcmp(argv[first], "--deadline") == 0) {
    deadline = std::atof(argv[first + 1]);
    first += 2;
  }
  if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
    std::fprintf(stderr, "usage: %s [--deadline SECONDS] -- PROGRAM ARGS...\n", argv[0]);
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 2;
  }
  const Window root = DefaultRootWindow(x);
  const int width = DisplayWidth(x, DefaultScreen(x));
  const int middle = DisplayHeight(x, DefaultScreen(x)) / 2;

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[first + 1], argv + first + 1);
    std::_Exit(127);
  }
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadline));
  int code = 1;
  int status = 0;
  while (Clock::now() < end) {
    if (RowHasColour(x, root, width, middle)) {
      const std::chrono::duration<double, std::milli> took = Clock::now() - start;
      std::printf("%.1f\n", took.count());
      code = 0;
      break;
    }
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "%s: the program ended before it showed a frame\n", argv[0]);
      XCloseDisplay(x);
      return 1;
    }
    // A sample every half millisecond: finer than the figure needs, light
    // enough to leave the program and the server their processor.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (code != 0) std::fprintf(stderr, "%s: the screen stayed black\n", argv[0]);
  kill(child, SIGTERM);
  waitpid(child, &status, 0);
  XCloseDisplay(x);
  return code;
}
