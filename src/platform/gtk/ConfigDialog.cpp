/*
 * Shows the settings dialog in a GTK window and carries calls both ways between its widgets and
 * run_. What the run sets goes through Mirror, which raises mirroring_ so that the signals GTK
 * emits for such a change are not sent back as the user's. What the user does reaches the static
 * handlers, which pass it to run_ while Running() holds. The form's own pixels come through
 * Present into pixels_, and OnDraw paints them later. The constructor builds the widgets; Show
 * does nothing until there is a run.
 */
#include "platform/gtk/ConfigDialog.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "core/base/Rounding.h"
#include "platform/gtk/Dialogs.h"
#include "platform/linux/KeyMap.h"

namespace vesmar {

namespace {

constexpr const char* kWindowName = "vesmar-config";
constexpr const char* kPanelClass = "vesmar-panel";

// The controls keep the sizes of the form's rectangles: the theme's minimum
// sizes, paddings and margins go, and scroll bars get their arrows.
constexpr const char* kStyle = R"css(
#vesmar-config button {
  min-height: 0; min-width: 0; padding: 0 2px; margin: 0;
  border-radius: 2px; box-shadow: none; text-shadow: none;
}
#vesmar-config button label { padding: 0; margin: 0; }
#vesmar-config scrollbar {
  -GtkScrollbar-has-backward-stepper: true; -GtkScrollbar-has-forward-stepper: true;
  padding: 0; margin: 0; border-width: 1px;
}
#vesmar-config scrollbar contents { padding: 0; margin: 0; }
#vesmar-config scrollbar trough { min-height: 14px; min-width: 0; margin: 0; }
#vesmar-config scrollbar slider {
  min-width: 14px; min-height: 14px; margin: 0; border-radius: 0; border-width: 1px;
}
#vesmar-config scrollbar button {
  min-width: 14px; min-height: 14px; padding: 0; border-radius: 0; border-width: 1px;
}
#vesmar-config radiobutton { min-height: 0; padding: 0; margin: 0; }
#vesmar-config radiobutton radio { min-width: 11px; min-height: 11px; margin: 0 4px 0 1px; }
#vesmar-config radiobutton label { padding: 0; margin: 0; }
#vesmar-config treeview {
  padding: 0; -GtkTreeView-vertical-separator: 0; -GtkTreeView-horizontal-separator: 0;
  -GtkTreeView-expander-size: 0;  /* else the expander's size is the rows' least height */
}
#vesmar-config scrolledwindow { border-width: 1px; }
#vesmar-config frame > border { border-width: 1px; border-style: solid; }
#vesmar-config .vesmar-panel { background-color: @theme_bg_color; }
)css";

// The rule has two selectors, the control by its name and everything inside it, because the text
// of a button is drawn by a label within it. A control named B gives "#vesmar-config #B,
// #vesmar-config #B *". The font's height goes in as pixels, not points.
std::string FontRule(const WindowedControlLayout& layout) {
  std::ostringstream css;
  css << "#" << kWindowName << " #" << layout.name << ", #" << kWindowName << " #" << layout.name
      << " * { font-family: \"" << layout.font.Name << "\"; font-size: " << layout.font.Height
      << "px; font-weight: " << (layout.font.Bold ? "bold" : "normal") << "; }\n";
  return css.str();
}

// Only controls that show text get a font rule. The list box is named apart because it has text
// but may have no caption.
std::string StyleSheet() {
  std::string css = kStyle;
  for (const WindowedControlLayout& layout : WindowedControls()) {
    if (!layout.caption.empty() || layout.kind == ControlKind::ListBox) css += FontRule(layout);
  }
  return css;
}

// GDK numbers the buttons 1 left, 2 middle, 3 right. Further ones, such as a side button 8, count
// as left.
MouseButton ButtonOf(guint button) {
  switch (button) {
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return MouseButton::Left;
  }
}

Point At(double x, double y) { return Point{Round(x), Round(y)}; }

// Shift alone leaves a key what it is; with Control or Alt it is a shortcut
// of someone else's.
bool Plain(const GdkEventKey* event) {
  return (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) == 0;
}

// The id is kept in the pointer itself, so there is nothing to free. A widget without the tag
// would read as the control with value 0, so a widget whose handler calls this must have gone
// through Tag.
DialogControl IdOf(gpointer widget) {
  return static_cast<DialogControl>(
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "vesmar-control")));
}

void Tag(GtkWidget* widget, DialogControl id) {
  g_object_set_data(G_OBJECT(widget), "vesmar-control", GINT_TO_POINTER(static_cast<int>(id)));
}

GtkWidget* Framed(int width, int height) {
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
  gtk_style_context_add_class(gtk_widget_get_style_context(frame), kPanelClass);
  gtk_widget_set_size_request(frame, width, height);
  return frame;
}

// Controls without a parent sit in the client's GtkLayout and those in a panel in its GtkFixed.
// GTK has separate calls for the two, here and in Move.
void Place(GtkWidget* container, GtkWidget* widget, int x, int y) {
  if (GTK_IS_LAYOUT(container)) {
    gtk_layout_put(GTK_LAYOUT(container), widget, x, y);
  } else {
    gtk_fixed_put(GTK_FIXED(container), widget, x, y);
  }
}

void Move(GtkWidget* container, GtkWidget* widget, int x, int y) {
  if (GTK_IS_LAYOUT(container)) {
    gtk_layout_move(GTK_LAYOUT(container), widget, x, y);
  } else {
    gtk_fixed_move(GTK_FIXED(container), widget, x, y);
  }
}

}  // namespace

ConfigDialog::ConfigDialog(MainLoop& loop)
    : loop_(loop),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      client_(gtk_layout_new(nullptr, nullptr)),
      area_(gtk_drawing_area_new()),
      css_(gtk_css_provider_new()) {
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_widget_set_name(window_, kWindowName);
  gtk_window_set_resizable(w, FALSE);
  gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_css_provider_load_from_data(css_, StyleSheet().c_str(), -1, nullptr);
  // Its rules all name this window, so no other window changes.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window_),
                                            GTK_STYLE_PROVIDER(css_),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  gtk_container_add(GTK_CONTAINER(window_), client_);
  gtk_widget_show(client_);
  // At 0, 0 the area's coordinates are the client's, so the handlers pass pointer positions on
  // without an offset.
  gtk_layout_put(GTK_LAYOUT(client_), area_, 0, 0);
  // A drawing area gets no pointer events unless it asks for them.
  gtk_widget_add_events(area_,
                        GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(area_, "draw", G_CALLBACK(&ConfigDialog::OnDraw), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(&ConfigDialog::OnMotion), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(&ConfigDialog::OnButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(&ConfigDialog::OnButton), this);
  gtk_widget_show(area_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&ConfigDialog::OnDelete), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&ConfigDialog::OnKey), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(&ConfigDialog::OnMapped), this);

  // The order of the table matters: Build looks up a control's parent, and RadioButton1 for the
  // other radio buttons, so these must come before the controls that need them.
  for (const WindowedControlLayout& layout : WindowedControls()) Build(layout);
  // The GdkWindow exists only once the widget is realized, and the hints below need it before the
  // window is first shown.
  gtk_widget_realize(window_);
  // Of the window's functions only moving and closing.
  GdkWindow* gdk = gtk_widget_get_window(window_);
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(
      gdk, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

ConfigDialog::~ConfigDialog() {
  // The screen is asked of the window, so the provider goes before the window is destroyed. The
  // screen holds a reference of its own, which this call ends; the unref below ends ours.
  gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(window_),
                                               GTK_STYLE_PROVIDER(css_));
  g_object_unref(css_);
  gtk_widget_destroy(window_);
  // The tree view took its own reference to the store, so the one from its creation is still ours
  // to drop. Without a list box there is no store.
  if (items_ != nullptr) g_object_unref(items_);
}

// Makes the widget for one entry of the layout table, connects its signals and places it. The
// layout's bounds are relative to the parent control, while GTK wants a place in the container
// that really holds the widget; origin is the difference between the two.
void ConfigDialog::Build(const WindowedControlLayout& layout) {
  Control c;
  if (layout.parent) {
    const Control& parent = Of(*layout.parent);
    c.container = parent.holder;
    c.origin = parent.childOrigin;
  } else {
    c.container = client_;
  }
  const int width = layout.bounds.Width();
  const int height = layout.bounds.Height();
  switch (layout.kind) {
    case ControlKind::ScrollBar: {
      // The empty range is a placeholder until SetScrollRange gives the real one.
      GtkAdjustment* range = gtk_adjustment_new(0, 0, 0, 1, 1, 0);
      c.widget = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, range);
      // The thumb stops at whole positions only.
      gtk_range_set_round_digits(GTK_RANGE(c.widget), 0);
      gtk_widget_set_can_focus(c.widget, TRUE);
      g_signal_connect(c.widget, "value-changed", G_CALLBACK(&ConfigDialog::OnScrolled), this);
      // At whole positions GTK's own arrows and wheel move nothing and a
      // click in the trough jumps to the pointer: these step through the
      // run, before GTK's handlers. Dragging the thumb stays GTK's.
      gtk_widget_add_events(c.widget, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
      g_signal_connect(c.widget, "button-press-event", G_CALLBACK(&ConfigDialog::OnBarButton),
                       this);
      g_signal_connect(c.widget, "key-press-event", G_CALLBACK(&ConfigDialog::OnBarKey), this);
      g_signal_connect(c.widget, "scroll-event", G_CALLBACK(&ConfigDialog::OnBarWheel), this);
      break;
    }
    case ControlKind::Panel:
      if (layout.parent) {
        // A panel in a panel: a frame, with what it holds laid over it.
        c.widget = Framed(width, height);
        // The frame holds no children: they go into the same container as the frame, moved by its
        // position. With an origin of 8, 8 and a panel at 10, 20, childOrigin is 18, 28, and a
        // child at 5, 5 lands at 23, 33.
        c.holder = c.container;
        c.childOrigin = Point{c.origin.X + layout.bounds.Left, c.origin.Y + layout.bounds.Top};
      } else {
        // An outer panel is a container of its own, with the frame as its first child for the
        // border and background. What the panel holds is placed relative to the panel, so it needs
        // no offset.
        c.widget = gtk_fixed_new();
        GtkWidget* frame = Framed(width, height);
        gtk_fixed_put(GTK_FIXED(c.widget), frame, 0, 0);
        gtk_widget_show(frame);
        c.holder = c.widget;
      }
      break;
    case ControlKind::ListBox: {
      items_ = gtk_list_store_new(1, G_TYPE_STRING);
      list_ = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(items_)));
      gtk_tree_view_set_headers_visible(list_, FALSE);
      gtk_tree_view_set_enable_search(list_, FALSE);
      GtkCellRenderer* text = gtk_cell_renderer_text_new();
      gtk_cell_renderer_set_padding(text, 2, 0);
      // The fixed height keeps the rows at the form's item height whatever the font would ask for.
      gtk_cell_renderer_set_fixed_size(text, -1, ListItemHeight);
      gtk_tree_view_insert_column_with_attributes(list_, -1, "", text, "text", 0, nullptr);
      GtkTreeSelection* selection = gtk_tree_view_get_selection(list_);
      gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
      g_signal_connect(selection, "changed", G_CALLBACK(&ConfigDialog::OnSelectionChanged), this);
      c.widget = gtk_scrolled_window_new(nullptr, nullptr);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(c.widget), GTK_SHADOW_IN);
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(c.widget), GTK_POLICY_AUTOMATIC,
                                     GTK_POLICY_AUTOMATIC);
      // Without overlay scrolling the scroll bars take space of their own instead of lying over
      // the entries.
      gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(c.widget), FALSE);
      gtk_container_add(GTK_CONTAINER(c.widget), GTK_WIDGET(list_));
      gtk_widget_show(GTK_WIDGET(list_));
      break;
    }
    case ControlKind::RadioButton: {
      // RadioButton1 starts the group and the others join it, which is what makes GTK clear one
      // when another is checked.
      GtkRadioButton* first = layout.id == DialogControl::RadioButton1
                                  ? nullptr
                                  : GTK_RADIO_BUTTON(Of(DialogControl::RadioButton1).widget);
      c.widget =
          gtk_radio_button_new_with_label_from_widget(first, std::string(layout.caption).c_str());
      g_signal_connect(c.widget, "toggled", G_CALLBACK(&ConfigDialog::OnToggled), this);
      break;
    }
    case ControlKind::Button:
      c.widget = gtk_button_new_with_label(std::string(layout.caption).c_str());
      g_signal_connect(c.widget, "clicked", G_CALLBACK(&ConfigDialog::OnClicked), this);
      break;
    case ControlKind::Image: c.widget = gtk_image_new(); break;
  }
  gtk_widget_set_name(c.widget, std::string(layout.name).c_str());
  // The handlers learn from this tag which control a signal came from.
  Tag(c.widget, layout.id);
  gtk_widget_set_size_request(c.widget, width, height);
  Place(c.container, c.widget, c.origin.X + layout.bounds.Left, c.origin.Y + layout.bounds.Top);
  // Controls built later find their container and offset here. The widget is still hidden, as GTK
  // creates it, until SetVisible shows it.
  controls_[layout.id] = c;
}

// Runs a change that comes from the run with mirroring_ set, so that OnScrolled,
// OnSelectionChanged and OnToggled ignore the signals it raises. The former value is put back
// rather than false, so a change made within another one does not end the outer one's silence.
template <class Change>
void ConfigDialog::Mirror(Change&& change) {
  const bool was = std::exchange(mirroring_, true);
  std::forward<Change>(change)();
  mirroring_ = was;
}

void ConfigDialog::SetSaver(std::function<void()> show) { showSaver_ = std::move(show); }

// As SetSaver, but also watches the saver's window: when that hides, SaverHidden brings the dialog
// back.
void ConfigDialog::SetSaverWindow(GtkWindow* window, std::function<void()> show) {
  showSaver_ = std::move(show);
  g_signal_connect(window, "hide", G_CALLBACK(&ConfigDialog::OnSaverHidden), this);
}

void ConfigDialog::Show() {
  if (run_ == nullptr) return;
  // The run starts before the window shows, so that what it sets by then is in place at first
  // sight.
  run_->Start();
  gtk_widget_show(window_);
}

void ConfigDialog::SetCaption(const std::string& caption) {
  gtk_window_set_title(GTK_WINDOW(window_), caption.c_str());
}

// The window cannot be resized by the user, so it takes the size its content requests. The new
// pixels_ starts black and keeps nothing of the old picture; Present has to fill it again.
void ConfigDialog::SetClientSize(int width, int height) {
  gtk_widget_set_size_request(client_, width, height);
  gtk_layout_set_size(GTK_LAYOUT(client_), static_cast<guint>(width), static_cast<guint>(height));
  gtk_widget_set_size_request(area_, width, height);
  pixels_ = CairoImage(width, height);
}

void ConfigDialog::SetBounds(DialogControl control, const Rect& bounds) {
  Control& c = Of(control);
  Mirror([&] {
    // The bounds are relative to the parent control, so the same origin is added as in Build.
    Move(c.container, c.widget, c.origin.X + bounds.Left, c.origin.Y + bounds.Top);
    gtk_widget_set_size_request(c.widget, bounds.Width(), bounds.Height());
  });
}

void ConfigDialog::SetVisible(DialogControl control, bool visible) {
  Mirror([&] { gtk_widget_set_visible(Of(control).widget, visible); });
}

void ConfigDialog::SetEnabled(DialogControl control, bool enabled) {
  Mirror([&] { gtk_widget_set_sensitive(Of(control).widget, enabled); });
}

void ConfigDialog::SetScrollRange(DialogControl bar, int min, int max, int smallChange,
                                  int largeChange) {
  GtkAdjustment* range = gtk_range_get_adjustment(GTK_RANGE(Of(bar).widget));
  Mirror([&] {
    // The page size stays 0 because GTK lets the value go only up to the maximum less the page
    // size: with 1 to 100 and a page of 10 the bar would stop at 90. The value is kept if it lies
    // in the new range.
    gtk_adjustment_configure(range, gtk_adjustment_get_value(range), min, max, smallChange,
                             largeChange, 0);
  });
}

void ConfigDialog::SetScrollPosition(DialogControl bar, int position) {
  // GTK clamps the value to the bar's range, so the range has to be set before a position that
  // needs it.
  Mirror([&] { gtk_range_set_value(GTK_RANGE(Of(bar).widget), position); });
}

void ConfigDialog::SetChecked(DialogControl radio, bool checked) {
  // The group clears the other button when one is checked.
  if (!checked) return;
  Mirror([&] { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Of(radio).widget), TRUE); });
}

// Replaces all entries. The selection goes with the old rows, and Mirror keeps that from reaching
// the run as the user's doing, so a selection that should last must be set again.
void ConfigDialog::SetListItems(const std::vector<std::string>& items) {
  Mirror([&] {
    gtk_list_store_clear(items_);
    for (const std::string& item : items) {
      GtkTreeIter row;
      gtk_list_store_insert_with_values(items_, &row, -1, 0, item.c_str(), -1);
    }
  });
}

// An index below 0 selects nothing.
void ConfigDialog::SetListSelection(int index) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(list_);
  Mirror([&] {
    if (index < 0) {
      gtk_tree_selection_unselect_all(selection);
      return;
    }
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    // The cursor follows, so that the keys go on from the selected entry.
    gtk_tree_view_set_cursor(list_, path, nullptr, FALSE);
    gtk_tree_selection_select_path(selection, path);
    // The view and the selection do not keep the path, so it is freed here.
    gtk_tree_path_free(path);
  });
}

void ConfigDialog::SetPreview(const Bitmap& picture) {
  const CairoImage image(picture);
  // GtkImage takes its own reference to the surface, so the picture outlives the local image. It
  // is a copy, and later changes to the bitmap do not show until the next call.
  gtk_image_set_from_surface(GTK_IMAGE(Of(DialogControl::Image2).widget), image.Surface());
}

std::optional<std::vector<std::string>> ConfigDialog::RunOpenPictureDialog(
    const std::string& initialFolder) {
  return RunOpenPicturesDialog(loop_, Window(), initialFolder);
}

void ConfigDialog::OpenUrl(const std::string& url) {
  GError* error = nullptr;
  // The desktop's handler for the address (GIO's default for its scheme).
  if (!gtk_show_uri_on_window(Window(), url.c_str(), GDK_CURRENT_TIME, &error)) {
    // What becomes of the address is the desktop's business; say why
    // nothing opened, and go on.
    std::fprintf(stderr, "vesmar: cannot open %s: %s\n", url.c_str(),
                 error != nullptr ? error->message : "no handler");
    if (error != nullptr) g_error_free(error);
  }
}

void ConfigDialog::ShowSaverWindow() {
  if (!showSaver_) return;
  showSaver_();
  // A window manager keeps a dialog above its application's other windows,
  // the saver's included: the dialog goes while the saver shows.
  gtk_window_get_position(Window(), &hiddenX_, &hiddenY_);
  gtk_widget_hide(window_);
}

void ConfigDialog::OnSaverHidden(GtkWidget*, gpointer self) {
  static_cast<ConfigDialog*>(self)->SaverHidden();
}

void ConfigDialog::SaverHidden() {
  // A dialog that is still visible was not put away by ShowSaverWindow, and one whose run is over
  // must not come back.
  if (!Running() || gtk_widget_get_visible(window_)) return;
  // A window manager may place a window anew when it shows again, so the old position is asked for
  // first. OnMapped does not interfere, as it centres only the first time.
  gtk_window_move(Window(), hiddenX_, hiddenY_);
  gtk_window_present(Window());
}

void ConfigDialog::EndApplication() {
  ended_ = true;
  // The window is hidden, not destroyed: this can be called from within one of its own signal
  // handlers, which still returns into GTK. The destructor destroys it.
  gtk_widget_hide(window_);
  loop_.Quit();
}

void ConfigDialog::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  for (const Rect& r : changed) {
    // The pixels are copied now because OnDraw runs later from the main loop, when the core may
    // already have drawn on. Only the changed rectangles are queued for repainting.
    pixels_.Copy(pixels, r);
    gtk_widget_queue_draw_area(area_, r.Left, r.Top, r.Width(), r.Height());
  }
}

gboolean ConfigDialog::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  // There is no image until SetClientSize has made one. GTK clips the context to the queued areas,
  // so painting the whole image touches no more than those.
  if (view->pixels_) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, view->pixels_.Surface(), 0, 0);
    cairo_paint(cr);
  }
  return TRUE;
}

gboolean ConfigDialog::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (view->Running()) view->run_->PointerMoved(At(event->x, event->y));
  return TRUE;
}

gboolean ConfigDialog::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (!view->Running()) return TRUE;
  // For a double click GDK sends an extra event of another type after the second press. It matches
  // neither branch, so the run sees two presses and two releases, not three presses.
  if (event->type == GDK_BUTTON_PRESS) {
    view->run_->ButtonPressed(At(event->x, event->y), ButtonOf(event->button));
  } else if (event->type == GDK_BUTTON_RELEASE) {
    view->run_->ButtonReleased(At(event->x, event->y), ButtonOf(event->button));
  }
  return TRUE;
}

gboolean ConfigDialog::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (view->Running()) view->run_->CloseBox();
  // TRUE keeps GTK from destroying the window; the run decides what the close box does, and
  // EndApplication takes the window away.
  return TRUE;
}

gboolean ConfigDialog::OnMapped(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  // Only the first showing is centred. After a test run the dialog returns to where the user had
  // it.
  if (std::exchange(view->placed_, true)) return FALSE;
  // GTK centres the window without the frame, whose size it learns only
  // now: the frame, title bar included, goes to the monitor's centre.
  GdkWindow* window = gtk_widget_get_window(view->window_);
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  GdkRectangle monitor;
  gdk_monitor_get_geometry(
      gdk_display_get_monitor_at_window(gdk_window_get_display(window), window), &monitor);
  // The monitor's own offset counts on a desk with several. On a monitor of 1920 x 1080 that
  // starts at 1920, 0, a frame of 500 x 400 goes to 1920 + 710 = 2630, 340.
  const int x = monitor.x + (monitor.width - frame.width) / 2;
  const int y = monitor.y + (monitor.height - frame.height) / 2;
  if (x != frame.x || y != frame.y) gtk_window_move(view->Window(), x, y);
  return FALSE;
}

gboolean ConfigDialog::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  const Key key = KeyFromKeysym(event->keyval);
  // FALSE leaves the key to GTK's usual handling, so a key the form does not answer still works in
  // the focused control.
  if (!view->Running() || !Plain(event) || !Tconfigscreen::AnswersKey(key)) return FALSE;
  // The focused control takes its own keys first (the list takes Return),
  // and a focused button takes Return as its click, which GTK's window
  // does for it.
  if (gtk_window_propagate_key_event(view->Window(), event)) return TRUE;
  GtkWidget* focus = gtk_window_get_focus(view->Window());
  if (key == Key::Return && focus != nullptr && GTK_IS_BUTTON(focus)) return FALSE;
  // Reached only when neither the focused control nor a focused button wants the key.
  view->run_->KeyPressed(key);
  return TRUE;
}

// Turns a press on the arrows or the trough into a step of the run. FALSE passes the event on to
// GTK, as for the thumb and the other buttons; TRUE ends it here.
gboolean ConfigDialog::OnBarButton(GtkWidget* bar, GdkEventButton* event, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (!view->Running() || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // The thumb is GTK's to drag.
  int thumbStart = 0;
  int thumbEnd = 0;
  gtk_range_get_slider_range(GTK_RANGE(bar), &thumbStart, &thumbEnd);
  GtkAllocation area;
  gtk_widget_get_allocation(bar, &area);
  const double x = event->x;
  if (x >= thumbStart && x < thumbEnd) return FALSE;
  // The extra event of a double click is swallowed, since each plain press has already made its
  // step.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  // GTK's own handling of the press is cut off, so the bar takes the focus here; the keys then go
  // to OnBarKey.
  gtk_widget_grab_focus(bar);
  // The style sheet makes the arrows square at the ends; between them and
  // the thumb lies the trough.
  const int arrow = area.height;
  // The trough's answer comes first and the arrows override it. In a bar of 200 x 16 with the
  // thumb from 60 to 74, x = 40 pages back and 100 pages forward, while 10 (below 16) and 190
  // (from 184 on) step by a line.
  ScrollStep step = x < thumbStart ? ScrollStep::PageBack : ScrollStep::PageForward;
  if (x < arrow) step = ScrollStep::LineBack;
  if (x >= area.width - arrow) step = ScrollStep::LineForward;
  view->run_->ScrollBarStepped(IdOf(bar), step);
  return TRUE;
}

gboolean ConfigDialog::OnBarKey(GtkWidget* bar, GdkEventKey* event, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  // A key that stands for no step, or comes with Control or Alt, goes on to the other handlers.
  const std::optional<ScrollStep> step = ScrollStepOfKey(KeyFromKeysym(event->keyval));
  if (!view->Running() || !Plain(event) || !step) return FALSE;
  view->run_->ScrollBarStepped(IdOf(bar), *step);
  return TRUE;
}

gboolean ConfigDialog::OnBarWheel(GtkWidget* bar, GdkEventScroll* event, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (!view->Running()) return TRUE;
  // A notch is an arrow's step: down and right forward, up and left back.
  double notches = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
    case GDK_SCROLL_LEFT: notches = -1; break;
    case GDK_SCROLL_DOWN:
    case GDK_SCROLL_RIGHT: notches = 1; break;
    case GDK_SCROLL_SMOOTH: {
      double dx = 0;
      double dy = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
      // Smooth scrolling comes in fractions, which add up in wheel_ until they make a whole notch.
      // Three events of 0.4 reach 1.2: one step forward, and 0.2 stays for the next event. The
      // vertical part wins when there is one.
      view->wheel_ += dy != 0 ? dy : dx;
      // Cutting toward zero treats both directions alike: -1.2 gives one step back and leaves
      // -0.2.
      notches = std::trunc(view->wheel_);
      view->wheel_ -= notches;
      break;
    }
  }
  // At most one of the two loops runs, as the sign of notches decides; a value of 0 makes no step.
  for (; notches <= -1; ++notches) view->run_->ScrollBarStepped(IdOf(bar), ScrollStep::LineBack);
  for (; notches >= 1; --notches) view->run_->ScrollBarStepped(IdOf(bar), ScrollStep::LineForward);
  return TRUE;
}

void ConfigDialog::OnScrolled(GtkRange* range, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  // Without the mirroring_ test a position set by SetScrollPosition would come back to the run as
  // a move by the user.
  if (view->mirroring_ || !view->Running()) return;
  const auto position = static_cast<int64_t>(std::llround(gtk_range_get_value(range)));
  view->run_->ScrollBarMoved(IdOf(range), position);
}

void ConfigDialog::OnSelectionChanged(GtkTreeSelection* selection, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (view->mirroring_ || !view->Running()) return;
  GtkTreeModel* model = nullptr;
  GtkTreeIter row;
  // Ctrl+click unselects the entry; then nothing is selected for REMOVE.
  if (!gtk_tree_selection_get_selected(selection, &model, &row)) {
    view->run_->ListSelectionChanged(-1);
    return;
  }
  GtkTreePath* path = gtk_tree_model_get_path(model, &row);
  // The list is flat, so the path has a single number, the row's index. The array belongs to the
  // path and must be read before the path is freed.
  const int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  view->run_->ListSelectionChanged(index);
}

void ConfigDialog::OnToggled(GtkToggleButton* button, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  // A change in the group raises this signal for the button that goes off as well as for the one
  // that goes on; only the latter is reported.
  if (view->mirroring_ || !view->Running() || !gtk_toggle_button_get_active(button)) return;
  view->run_->RadioButtonClicked(IdOf(button));
}

// There is no mirroring_ test here because none of the setters clicks a push button.
void ConfigDialog::OnClicked(GtkButton* button, gpointer self) {
  auto* view = static_cast<ConfigDialog*>(self);
  if (view->Running()) view->run_->ButtonClicked(IdOf(button));
}

}  // namespace vesmar
