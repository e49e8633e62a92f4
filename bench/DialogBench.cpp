// Opening the settings dialog with a long picture list: 10,000 and 100,000
// entries. The form loads the settings and fills its list box, and the view
// takes the list as a back end's list does: a copy of every entry (the
// headless view), or the GTK dialog's list store and tree view, with the
// events the opening brings handled (where there is an X display). Only
// the opening is timed, not the making of the form and its artwork.
// "vs_memset" is its time over that of a memset of the settings file's bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Memset.h"
#include "SettingsFile.h"
#include "core/app/DialogRun.h"
#include "core/app/Startup.h"
#include "platform/headless/HeadlessDialog.h"
#include "platform/headless/HeadlessHost.h"
#ifdef VESMAR_BENCH_GTK
#include <gtk/gtk.h>

#include "platform/gtk/ConfigDialog.h"
#include "platform/linux/GlibLoop.h"
#endif

namespace vesmar {
namespace {

using Clock = std::chrono::steady_clock;

// A dialog window whose list keeps its own copy of the entries.
class ListCopyView : public HeadlessDialogView {
 public:
  void SetListItems(const std::vector<std::string>& items) override { items_ = items; }
  size_t Count() const { return items_.size(); }

 private:
  std::vector<std::string> items_;
};

// Opens a fresh dialog each iteration, in a view that `makeView` makes, with
// `open`, which returns the entries its list shows; only `open` is timed.
template <class View, class MakeView, class Open>
void OpenDialogs(benchmark::State& state, MakeView&& makeView, Open&& open) {
  const int pictures = static_cast<int>(state.range(0));
  const SettingsFile file(pictures);
  HeadlessHost host(640, 480, file.Path());
  host.SetEchoToStderr(false);
  Clock::duration timed{};
  for (auto _ : state) {
    state.PauseTiming();
    Program program(host);
    program.Mode = rmConfigure;
    StartProgram(program, 7u);
    const std::unique_ptr<View> view = makeView();
    DialogRun dialog(program, *view);
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    const size_t shown = open(*view, dialog);
    timed += Clock::now() - start;
    if (shown != static_cast<size_t>(pictures)) state.SkipWithError("the list lost entries");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
  ReportVsMemset(state, std::chrono::duration<double>(timed).count(), file.Bytes());
}

void BM_OpenDialog(benchmark::State& state) {
  OpenDialogs<ListCopyView>(
      state, [] { return std::make_unique<ListCopyView>(); },
      [](ListCopyView& view, DialogRun& dialog) {
        dialog.Start();
        return view.Count();
      });
}
BENCHMARK(BM_OpenDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef VESMAR_BENCH_GTK
// The rows of the first tree view in `widget`, or -1 when it holds none.
int TreeRows(GtkWidget* widget) {
  if (GTK_IS_TREE_VIEW(widget)) {
    return gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)), nullptr);
  }
  int rows = -1;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr && rows < 0; c = c->next) {
      rows = TreeRows(GTK_WIDGET(c->data));
    }
    g_list_free(children);
  }
  return rows;
}

void BM_OpenGtkDialog(benchmark::State& state) {
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no X display for the GTK dialog");
    return;
  }
  MainLoop loop;
  OpenDialogs<ConfigDialog>(
      state, [&] { return std::make_unique<ConfigDialog>(loop); },
      [](ConfigDialog& view, DialogRun& dialog) {
        view.Attach(dialog);
        view.Show();
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        return static_cast<size_t>(TreeRows(GTK_WIDGET(view.Window())));
      });
}
BENCHMARK(BM_OpenGtkDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace vesmar
