// The GLib pieces every run mode shares: the main loop (which SIGTERM, SIGHUP and
// SIGINT end cleanly, also while a modal dialog runs), the form's timer as a
// GLib timeout, and the optional record of tick durations that the CPU
// benchmark reads.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <string>

namespace vesmar {

// The program's one main loop, from start-up to the end: SIGTERM, SIGHUP and SIGINT
// are watched for the whole run, so that a locker or a session manager that
// asks the program to end gets that in every state.
class MainLoop {
 public:
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs until Quit, or until the process gets SIGTERM, SIGHUP or SIGINT.
  void Run();
  // Ends Run and the modal dialog that runs, if any; no modal runs after it.
  void Quit();
  bool QuitRequested() const { return quit_; }
  // The signal that asked the program to end, or 0.
  int QuitSignal() const { return signal_; }

  // While one lives, a modal dialog runs in a loop of its own, and `end`
  // ends it when Quit comes. Scopes nest; the innermost is the one that runs.
  class ModalScope {
   public:
    ModalScope(MainLoop& loop, std::function<void()> end);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    friend class MainLoop;
    MainLoop& loop_;
    std::function<void()> end_;
    ModalScope* outer_;
  };

  // Handles the pending events and timers for `milliseconds`, or less when
  // Quit or a signal comes; for a wait inside a handler (a save that waits
  // for the settings lock).
  void Iterate(int milliseconds);

 private:
  struct SignalWatch {
    MainLoop* loop;
    int signal;
  };
  static gboolean OnSignal(gpointer watch);

  GMainLoop* loop_;
  SignalWatch term_{this, 0};
  SignalWatch interrupt_{this, 0};
  SignalWatch hangup_{this, 0};
  guint sigterm_ = 0;
  guint sigint_ = 0;
  guint sighup_ = 0;
  bool quit_ = false;
  int signal_ = 0;
  ModalScope* modal_ = nullptr;
};

// Ends the process by `signal` with its default action, as a process that
// the signal killed: lockers tell a saver they stopped from one that failed.
// Returns only when the signal does not end the process.
void EndBySignal(int signal);

// The longest and the mean duration of the timer ticks, and the longest of
// the ticks of a picture change (the tick that finishes a picture and the
// ticks of the pause after it), written to a file when the run ends.
// Inactive (and free) unless a file name is given.
class TickStats {
 public:
  // `path` null or empty: inactive.
  explicit TickStats(const char* path);
  ~TickStats();
  TickStats(const TickStats&) = delete;
  TickStats& operator=(const TickStats&) = delete;

  bool Active() const { return !path_.empty(); }
  void Record(std::chrono::steady_clock::duration tick, bool pictureChange);

 private:
  std::string path_;
  std::chrono::steady_clock::duration max_{};
  std::chrono::steady_clock::duration changeMax_{};
  long changeCount_ = 0;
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

  // Counts the tick that runs now among the ticks of a picture change.
  void MarkPictureChange() { changeTick_ = true; }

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
  bool changeTick_ = false;
  guint id_ = 0;
};

}  // namespace vesmar
