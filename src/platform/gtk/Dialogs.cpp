#include "platform/gtk/Dialogs.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "core/base/Files.h"
#include "core/base/Strings.h"
#include "core/codecs/PictureFile.h"
#include "core/gfx/Canvas.h"
#include "platform/gtk/CairoImage.h"
#include "platform/gtk/Monitor.h"
#include "platform/posix/UserFolders.h"

namespace vesmar {

namespace {

constexpr const char* kSaveTitle = "Save As";
constexpr const char* kBitmapFilter = "Bitmaps (*.bmp)";
constexpr const char* kDefaultExtension = ".bmp";
constexpr const char* kOpenTitle = "Open";
// The open dialog's filters, in the order it offers them.
constexpr PictureFilter kPictureFilters[] = {
    {"JPEG Image File (*.jpg, *.jpeg)", PictureFileType::Jpeg},
    {kBitmapFilter, PictureFileType::Bmp},
    {"PNG Image File (*.png)", PictureFileType::Png},
};
// The picture preview beside the file list fits into this box.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 120;

struct WidgetDeleter {
  void operator()(GtkWidget* w) const { gtk_widget_destroy(w); }
};
using DialogPtr = std::unique_ptr<GtkWidget, WidgetDeleter>;

Point CentreOf(const Rect& r) { return Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// The monitor a dialog over `parent` shows on.
GdkMonitor* MonitorOf(GtkWidget* dialog, const DialogParent& parent) {
  GdkDisplay* display = gtk_widget_get_display(dialog);
  if (parent.window != nullptr) {
    if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(parent.window))) {
      return gdk_display_get_monitor_at_window(display, window);
    }
  } else if (parent.xid != 0) {
    const Point centre = CentreOf(parent.area);
    return gdk_display_get_monitor_at_point(display, centre.X, centre.Y);
  }
  return PrimaryMonitor(display);
}

// Where a dialog over a saver window goes: centred on `point`, not above or
// left of the monitor's work area, which starts at `origin`; and the size it
// was last centred at.
struct CentreOn {
  Point point;
  Point origin;
  Size centredAt;
};
constexpr const char* kCentreKey = "vesmar-centre-on";

void MoveToCentre(GtkWindow* dialog, CentreOn& centre, Size size) {
  if (size.Width == centre.centredAt.Width && size.Height == centre.centredAt.Height) return;
  centre.centredAt = size;
  gtk_window_move(dialog, std::max(centre.origin.X, centre.point.X - size.Width / 2),
                  std::max(centre.origin.Y, centre.point.Y - size.Height / 2));
}

void KeepCentred(GtkWidget* dialog, GdkRectangle*, gpointer centre) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
  MoveToCentre(GTK_WINDOW(dialog), *static_cast<CentreOn*>(centre), Size{width, height});
}

// Keeps the dialog within most of the work area of its parent's monitor
// (where the parent is the full-screen saver window, a window manager's
// frame needs room too): a file chooser asks for a size from the font and
// from what it remembers, which may be more than the monitor has, and
// centred on the parent it would then reach above the monitor's top.
void FitOnMonitor(GtkWindow* dialog, const DialogParent& parent) {
  GdkMonitor* monitor = MonitorOf(GTK_WIDGET(dialog), parent);
  if (monitor == nullptr) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  GdkGeometry limits{};
  limits.max_width = std::max(1, area.width * 9 / 10);
  limits.max_height = std::max(1, area.height * 9 / 10);
  gtk_window_set_geometry_hints(dialog, nullptr, &limits, GDK_HINT_MAX_SIZE);
  if (parent.window != nullptr || parent.xid == 0) {
    gtk_window_set_position(
        dialog, parent.window != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    return;
  }
  // GTK centres only on windows of its own: on the saver's, the dialog is
  // centred by hand each time it takes a new size (a file chooser takes the
  // size it remembers as it maps).
  gtk_window_set_position(dialog, GTK_WIN_POS_NONE);
  auto* centre = g_new(CentreOn, 1);
  *centre = CentreOn{CentreOf(parent.area), Point{area.x, area.y}, Size{}};
  g_object_set_data_full(G_OBJECT(dialog), kCentreKey, centre, g_free);
  g_signal_connect(dialog, "size-allocate", G_CALLBACK(&KeepCentred), centre);
  int width = 0;
  int height = 0;
  gtk_window_get_size(dialog, &width, &height);
  MoveToCentre(dialog, *centre, Size{width, height});
}

constexpr const char* kRaiserKey = "vesmar-dialog-raiser";

// The dialog stays over the saver's X window: the window manager keeps a
// transient over the window it belongs to.
void SetTransientForX(GtkWidget* dialog, unsigned long xid) {
  gtk_widget_realize(dialog);
  GdkWindow* own = gtk_widget_get_window(dialog);
  GdkWindow* parent = gdk_x11_window_foreign_new_for_display(gtk_widget_get_display(dialog), xid);
  if (own == nullptr || parent == nullptr) return;  // gone meanwhile
  gdk_window_set_transient_for(own, parent);
  g_object_unref(parent);
}

// A dialog over the full-screen saver window, which stays on top of others.
void RaiseOver(GtkWidget* dialog, const DialogParent& parent) {
  GtkWindow* owner = parent.window;
  if (owner != nullptr) gtk_window_set_transient_for(GTK_WINDOW(dialog), owner);
  if (auto* raise = owner != nullptr ? reinterpret_cast<DialogRaiser>(
                                           g_object_get_data(G_OBJECT(owner), kRaiserKey))
                                     : nullptr) {
    raise(GTK_WINDOW(dialog), owner);
    SetDialogRaiser(GTK_WINDOW(dialog), raise);
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  FitOnMonitor(GTK_WINDOW(dialog), parent);
  if (owner == nullptr && parent.xid != 0) SetTransientForX(dialog, parent.xid);
}

// Runs the dialog modally. A quit of the loop ends it as a closed window
// would, and once a quit was asked for, it does not open at all.
int RunModal(MainLoop& loop, GtkWidget* dialog) {
  if (loop.QuitRequested()) return GTK_RESPONSE_DELETE_EVENT;
  GtkDialog* d = GTK_DIALOG(dialog);
  const MainLoop::ModalScope modal(loop,
                                   [d] { gtk_dialog_response(d, GTK_RESPONSE_DELETE_EVENT); });
  return gtk_dialog_run(d);
}

bool ConfirmReplace(MainLoop& loop, GtkWindow* parent, const std::string& path) {
  DialogPtr box(
      gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                             "%s already exists.\nDo you want to replace it?", path.c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), "Confirm Save As");
  RaiseOver(box.get(), parent);
  return RunModal(loop, box.get()) == GTK_RESPONSE_YES;
}

}  // namespace

bool WaitTakingNoInput(MainLoop& loop, bool toolkitUp, std::chrono::milliseconds time) {
  if (loop.QuitRequested()) return false;
  if (!toolkitUp) {
    std::this_thread::sleep_for(time);
    return true;
  }
  GtkWidget* hold = gtk_invisible_new();
  gtk_grab_add(hold);
  loop.Iterate(static_cast<int>(time.count()));
  gtk_grab_remove(hold);
  gtk_widget_destroy(hold);
  return !loop.QuitRequested();
}

void SetDialogRaiser(GtkWindow* window, DialogRaiser raise) {
  g_object_set_data(G_OBJECT(window), kRaiserKey, reinterpret_cast<gpointer>(raise));
}

std::span<const PictureFilter> PictureOpenFilters() { return kPictureFilters; }

namespace {

// A filter of the open dialog: files of one picture type, whatever the
// letter case of their extension.
gboolean IsPictureOfType(const GtkFileFilterInfo* info, gpointer type) {
  const char* name = info->filename != nullptr ? info->filename : info->display_name;
  return name != nullptr &&
         PictureFileTypeOf(name) == static_cast<PictureFileType>(GPOINTER_TO_INT(type));
}

void AddPictureFilter(GtkFileChooser* chooser, const char* name, PictureFileType type) {
  GtkFileFilter* filter = gtk_file_filter_new();  // owned by the chooser
  gtk_file_filter_set_name(filter, name);
  gtk_file_filter_add_custom(
      filter,
      static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
      &IsPictureOfType, GINT_TO_POINTER(static_cast<int>(type)), nullptr);
  gtk_file_chooser_add_filter(chooser, filter);
}

// The highlighted picture, scaled to fit the preview box.
void UpdatePreview(GtkFileChooser* chooser, gpointer image) {
  char* name = gtk_file_chooser_get_preview_filename(chooser);
  bool shown = false;
  if (name != nullptr) {
    const std::string path = name;
    g_free(name);
    if (FileExists(path) && PictureFileTypeOf(path) != PictureFileType::Other) {
      // A picture that cannot be read simply has no preview; choosing it
      // shows the reason.
      try {
        const Bitmap picture = LoadPictureFile(path);
        const double scale = std::min({1.0, double(kPreviewWidth) / picture.Width(),
                                       double(kPreviewHeight) / picture.Height()});
        Bitmap small(std::max(1, int(picture.Width() * scale)),
                     std::max(1, int(picture.Height() * scale)));
        Canvas(small).StretchDraw(small.Bounds(), picture);
        const CairoImage shownImage(small);
        gtk_image_set_from_surface(GTK_IMAGE(image), shownImage.Surface());
        shown = true;
      } catch (const std::exception&) {
      }
    }
  }
  gtk_file_chooser_set_preview_widget_active(chooser, shown);
}

}  // namespace

namespace {

DialogPtr MakeMessageBox(const DialogParent& parent, const std::string& title,
                         const std::string& text, MessageKind kind) {
  DialogPtr box(
      gtk_message_dialog_new(parent.window, GTK_DIALOG_MODAL,
                             kind == MessageKind::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                             GTK_BUTTONS_OK, "%s", PlainLineEnds(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), title.c_str());
  RaiseOver(box.get(), parent);
  return box;
}

}  // namespace

void RunMessageBox(MainLoop& loop, const DialogParent& parent, const std::string& title,
                   const std::string& text, MessageKind kind) {
  const DialogPtr box = MakeMessageBox(parent, title, text, kind);
  RunModal(loop, box.get());
}

MessageBoxWindow::MessageBoxWindow(const DialogParent& parent, const std::string& title,
                                   const std::string& text, MessageKind kind,
                                   std::function<void()> answered)
    : box_(MakeMessageBox(parent, title, text, kind).release()),
      response_(
          g_signal_connect(box_, "response", G_CALLBACK(&MessageBoxWindow::OnResponse), this)),
      answered_(std::move(answered)) {
  gtk_widget_show(box_);
}

MessageBoxWindow::~MessageBoxWindow() {
  g_signal_handler_disconnect(box_, response_);
  gtk_widget_destroy(box_);
}

void MessageBoxWindow::OnResponse(GtkDialog*, gint, gpointer self) {
  auto* box = static_cast<MessageBoxWindow*>(self);
  gtk_widget_hide(box->box_);
  // Taken out first: running it may destroy the box, and with it the member.
  const std::function<void()> answered = std::exchange(box->answered_, nullptr);
  if (answered) answered();
}

std::optional<std::string> RunBitmapSaveDialog(MainLoop& loop, const DialogParent& parent) {
  DialogPtr dialog(gtk_file_chooser_dialog_new(
      kSaveTitle, parent.window, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
      "_Save", GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  GtkFileFilter* filter = gtk_file_filter_new();  // owned by the chooser
  gtk_file_filter_set_name(filter, kBitmapFilter);
  gtk_file_filter_add_pattern(filter, "*.bmp");
  gtk_file_filter_add_pattern(filter, "*.BMP");
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // Not wherever the program happened to start.
  const std::string pictures = PicturesFolder();
  if (!pictures.empty()) gtk_file_chooser_set_current_folder(chooser, pictures.c_str());
  gtk_window_set_resizable(GTK_WINDOW(dialog.get()), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  RaiseOver(dialog.get(), parent);

  while (RunModal(loop, dialog.get()) == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(chooser);
    if (name == nullptr) continue;
    std::string path = name;
    g_free(name);
    if (!ExtractFileExt(path).empty()) return path;
    // The chooser asked about the name as typed; the name with the default
    // extension is a different file, so ask about that one here.
    path += kDefaultExtension;
    if (!FileExists(path) || ConfirmReplace(loop, GTK_WINDOW(dialog.get()), path)) return path;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> RunOpenPicturesDialog(MainLoop& loop, GtkWindow* parent,
                                                              const std::string& folder) {
  DialogPtr dialog(gtk_file_chooser_dialog_new(kOpenTitle, parent, GTK_FILE_CHOOSER_ACTION_OPEN,
                                               "_Cancel", GTK_RESPONSE_CANCEL, "_Open",
                                               GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!folder.empty() && g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
  for (const PictureFilter& filter : kPictureFilters) {
    AddPictureFilter(chooser, filter.name, filter.type);
  }
  GtkWidget* preview = gtk_image_new();  // owned by the chooser
  // Room for the largest preview from the start: the chooser does not grow.
  gtk_widget_set_size_request(preview, kPreviewWidth + 16, kPreviewHeight + 16);
  gtk_file_chooser_set_preview_widget(chooser, preview);
  gtk_file_chooser_set_use_preview_label(chooser, FALSE);
  g_signal_connect(chooser, "update-preview", G_CALLBACK(&UpdatePreview), preview);
  gtk_window_set_resizable(GTK_WINDOW(dialog.get()), TRUE);
  RaiseOver(dialog.get(), parent);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);

  if (RunModal(loop, dialog.get()) != GTK_RESPONSE_ACCEPT) return std::nullopt;
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* n = names; n != nullptr; n = n->next) {
    paths.emplace_back(static_cast<const char*>(n->data));
  }
  g_slist_free_full(names, g_free);
  if (paths.empty()) return std::nullopt;
  return paths;
}

}  // namespace vesmar
