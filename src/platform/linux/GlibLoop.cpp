/*
 * Brings signals, timeouts and nested dialogs together on GLib's default context. OnSignal notes
 * the signal and calls Quit, which sets a flag that is never cleared, ends the open modal scopes
 * from the innermost outwards and stops the loop. TimerSource keeps one GLib source while enabled
 * and times its callback for TickStats, which writes its file in its destructor.
 */
#include "platform/linux/GlibLoop.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vesmar {

MainLoop::MainLoop() : loop_(g_main_loop_new(nullptr, FALSE)) {
  term_.signal = SIGTERM;
  interrupt_.signal = SIGINT;
  hangup_.signal = SIGHUP;
  // GLib calls OnSignal from the loop's dispatch, not inside the signal handler, so it may run
  // ordinary code.
  sigterm_ = g_unix_signal_add(SIGTERM, &MainLoop::OnSignal, &term_);
  sigint_ = g_unix_signal_add(SIGINT, &MainLoop::OnSignal, &interrupt_);
  // A closed terminal or a session that ends asks as SIGTERM does.
  sighup_ = g_unix_signal_add(SIGHUP, &MainLoop::OnSignal, &hangup_);
}

MainLoop::~MainLoop() {
  g_source_remove(sigterm_);
  g_source_remove(sigint_);
  g_source_remove(sighup_);
  g_main_loop_unref(loop_);
}

gboolean MainLoop::OnSignal(gpointer watch) {
  const auto* w = static_cast<const SignalWatch*>(watch);
  // The first signal is kept: SIGTERM followed by SIGINT still reports SIGTERM.
  if (w->loop->signal_ == 0) w->loop->signal_ = w->signal;
  w->loop->Quit();
  return G_SOURCE_CONTINUE;
}

void MainLoop::Run() {
  // g_main_loop_quit does nothing to a loop that has not started, so an earlier Quit has to be
  // caught here.
  if (quit_) return;
  g_main_loop_run(loop_);
}

void MainLoop::Quit() {
  quit_ = true;
  for (ModalScope* m = modal_; m != nullptr; m = m->outer_) {
    // Emptying end_ before the call keeps a second Quit, even one from inside the callback, from
    // ending the same dialog twice.
    if (m->end_) std::exchange(m->end_, nullptr)();
  }
  g_main_loop_quit(loop_);
}

MainLoop::ModalScope::ModalScope(MainLoop& loop, std::function<void()> end)
    : loop_(loop), end_(std::move(end)), outer_(loop.modal_) {
  loop_.modal_ = this;
}

// Restores the outer scope, so scopes must be destroyed in the reverse order of their creation.
MainLoop::ModalScope::~ModalScope() { loop_.modal_ = outer_; }

void EndBySignal(int signal) {
  // With a handler still installed, raise would run that handler instead of ending the process.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void MainLoop::Iterate(int milliseconds) {
  bool due = false;
  const guint timeout = g_timeout_add(
      static_cast<guint>(milliseconds),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &due);
  while (!due && !quit_) g_main_context_iteration(nullptr, TRUE);
  // A timeout that fired has removed itself; one cut short by Quit still points at the local flag
  // and must go before this returns.
  if (!due) g_source_remove(timeout);
}

TickStats::TickStats(const char* path) : path_(path != nullptr ? path : "") {}

TickStats::~TickStats() {
  if (!Active()) return;
  FILE* f = std::fopen(path_.c_str(), "w");
  if (f == nullptr) return;
  using Ms = std::chrono::duration<double, std::milli>;
  const double mean = count_ > 0 ? Ms(total_).count() / static_cast<double>(count_) : 0.0;
  std::fprintf(f, "ticks %ld\nmax_ms %.3f\nmean_ms %.3f\nchange_ticks %ld\nchange_max_ms %.3f\n",
               count_, Ms(max_).count(), mean, changeCount_, Ms(changeMax_).count());
  std::fclose(f);
}

void TickStats::Record(std::chrono::steady_clock::duration tick, bool pictureChange) {
  if (tick > max_) max_ = tick;
  if (pictureChange) {
    if (tick > changeMax_) changeMax_ = tick;
    ++changeCount_;
  }
  total_ += tick;
  ++count_;
}

TimerSource::TimerSource(std::function<void()> tick)
    : tick_(std::move(tick)), stats_(std::getenv("VESMAR_TICK_STATS")) {}

void TimerSource::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (enabled_) {
    Stop();
    Start();
  }
}

void TimerSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    Start();
  } else {
    Stop();
  }
}

void TimerSource::Start() {
  // Zero or a negative interval becomes 1 ms; the cast would turn -1 into a wait of weeks.
  id_ =
      g_timeout_add(static_cast<guint>(interval_ > 0 ? interval_ : 1), &TimerSource::OnTick, this);
}

void TimerSource::Stop() {
  if (id_ != 0) g_source_remove(id_);
  id_ = 0;
}

gboolean TimerSource::OnTick(gpointer self) {
  auto* timer = static_cast<TimerSource*>(self);
  // Read before the callback, which may change id_: if source 7 restarts the timer as 9, the
  // comparison below drops 7.
  const guint running = g_source_get_id(g_main_current_source());
  const auto start = std::chrono::steady_clock::now();
  timer->changeTick_ = false;
  timer->tick_();
  if (timer->stats_.Active()) {
    timer->stats_.Record(std::chrono::steady_clock::now() - start, timer->changeTick_);
  }
  // The tick may have stopped or restarted the timer; a stopped source has
  // already been removed, and a restarted one is a different source.
  return running == timer->id_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace vesmar
