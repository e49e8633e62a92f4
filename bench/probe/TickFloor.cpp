// The least a saver at speed 12 can cost, for saver_soak.sh to print beside
// the saver's own figure: a window of the screen's size and, on a GLib
// timer every 40 ms, nine 27 x 27 squares (a tick's tiles at the default
// size) put from shared memory (MIT-SHM) and one flush. Nothing is drawn or
// converted and nothing is read back, so what this costs is the timer's
// wake-up and the write that wakes the X server.
//
//   vesmar_tick_floor SECONDS      (DISPLAY names the server)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <glib.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTile = 27;
constexpr int kTilesPerTick = 9;
constexpr guint kIntervalMs = 40;

struct Floor {
  Display* x = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  int tick = 0;
};

gboolean Tick(gpointer data) {
  auto* f = static_cast<Floor*>(data);
  const int width = f->image->width;
  for (int n = 0; n < kTilesPerTick; ++n) {
    const int at = (f->tick * kTilesPerTick + n) * kTile % (width - kTile);
    XShmPutImage(f->x, f->window, f->gc, f->image, at, 0, at, kTile * (f->tick % 8), kTile, kTile,
                 False);
  }
  ++f->tick;
  XFlush(f->x);
  return G_SOURCE_CONTINUE;
}

gboolean Quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: vesmar_tick_floor SECONDS\n");
    return 2;
  }
  Floor f;
  f.x = XOpenDisplay(nullptr);
  if (f.x == nullptr || XShmQueryExtension(f.x) == False) {
    std::fprintf(stderr, "error: no X server with MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(f.x);
  const int width = DisplayWidth(f.x, screen);
  const int height = DisplayHeight(f.x, screen);
  f.window = XCreateSimpleWindow(f.x, RootWindow(f.x, screen), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(f.x, f.window);
  f.gc = XCreateGC(f.x, f.window, 0, nullptr);
  f.image = XShmCreateImage(f.x, DefaultVisual(f.x, screen),
                            static_cast<unsigned>(DefaultDepth(f.x, screen)), ZPixmap, nullptr,
                            &f.segment, static_cast<unsigned>(width), kTile);
  if (f.image == nullptr) return 1;
  f.segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(f.image->bytes_per_line) * kTile, IPC_CREAT | 0600);
  if (f.segment.shmid < 0) return 1;
  f.segment.shmaddr = static_cast<char*>(shmat(f.segment.shmid, nullptr, 0));
  f.image->data = f.segment.shmaddr;
  f.segment.readOnly = True;
  XShmAttach(f.x, &f.segment);
  XSync(f.x, False);
  shmctl(f.segment.shmid, IPC_RMID, nullptr);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_timeout_add(kIntervalMs, &Tick, &f);
  g_timeout_add_seconds(static_cast<guint>(seconds), &Quit, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);

  XShmDetach(f.x, &f.segment);
  f.image->data = nullptr;
  XDestroyImage(f.image);
  shmdt(f.segment.shmaddr);
  XCloseDisplay(f.x);
  return 0;
}
