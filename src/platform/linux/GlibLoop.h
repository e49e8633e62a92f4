// The GLib pieces every run mode shares: the main loop (which SIGTERM and
// SIGINT end cleanly), the form's timer as a GLib timeout, and the optional
// record of tick durations that the CPU benchmark reads.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <string>

namespace vesmar {

class MainLoop {
 public:
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs until Quit, or until the process gets SIGTERM or SIGINT.
  void Run();
  void Quit();
  bool QuitRequested() const { return quit_; }
  // Handles the pending events and timers for `milliseconds`, or less when
  // Quit or a signal comes; for loops that are not event driven (the preview).
  void Iterate(int milliseconds);

 private:
  static gboolean OnSignal(gpointer self);
  GMainLoop* loop_;
  guint sigterm_ = 0;
  guint sigint_ = 0;
  bool quit_ = false;
};

// The longest and the mean duration of the timer ticks, written to a file
// when the run ends. Inactive (and free) unless a file name is given.
class TickStats {
 public:
  // `path` null or empty: inactive.
  explicit TickStats(const char* path);
  ~TickStats();
  TickStats(const TickStats&) = delete;
  TickStats& operator=(const TickStats&) = delete;

  bool Active() const { return !path_.empty(); }
  void Record(std::chrono::steady_clock::duration tick);

 private:
  std::string path_;
  std::chrono::steady_clock::duration max_{};
  std::chrono::steady_clock::duration total_{};
  long count_ = 0;
};

// A repeating GLib timeout standing for the form's Timer1. When the
// environment variable VESMAR_TICK_STATS names a file, the durations of the
// ticks are recorded there (for the CPU benchmark).
class TimerSource {
 public:
  explicit TimerSource(std::function<void()> tick);
  ~TimerSource() { Stop(); }
  TimerSource(const TimerSource&) = delete;
  TimerSource& operator=(const TimerSource&) = delete;

  // A new interval restarts a running timer, as a VCL timer does.
  void SetInterval(int milliseconds);
  void SetEnabled(bool enabled);

 private:
  static gboolean OnTick(gpointer self);
  void Start();
  void Stop();

  std::function<void()> tick_;
  TickStats stats_;
  int interval_ = 1000;
  bool enabled_ = false;
  guint id_ = 0;
};

}  // namespace vesmar
