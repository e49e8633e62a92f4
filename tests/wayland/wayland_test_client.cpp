// A client of the test's own on the headless compositor, in one of two roles:
//   devices  a virtual keyboard and a virtual pointer, as a desk has, so that
//            the seat has both from the start (the headless compositor has
//            none, and tells a surface that got the focus before a keyboard
//            came nothing); prints "ready" once the compositor has them,
//            then holds them until it is ended;
//   key      presses and releases the key of one evdev code on a keyboard
//            of its own, as the desk's keyboard would ("key CODE", or "key
//            CODE LAYOUTS GROUP": a keymap of those layouts, such as
//            "us,ru", with the group of that number locked);
//   locker   an overlay surface over the first output that asks for the
//            keyboard, as a screen locker of the layer shell does; prints
//            "shown" once it is mapped and "ready" once it has the keyboard;
//   window   a toplevel window, as the terminal the user typed in would be;
//            prints "ready" once it has the keyboard focus, "left" when it
//            loses it, and "key NAME" for every key press it receives.
// The two virtual-device protocols are not among the system's protocol
// files; their few requests used here are declared by hand.
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr};

// The pointer's requests are never sent: the device only has to exist.
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface* kPointerCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", kPointerCreateTypes}};
const wl_interface kVirtualPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 1,
                                             kPointerManagerRequests,           0, nullptr};

// The keyboard's first requests give its keymap and press a key.
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes}, {"key", "uuu", kNoTypes}, {"modifiers", "uuuu", kNoTypes}};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 3,
                                       kKeyboardRequests,         0, nullptr};
const wl_interface* kKeyboardCreateTypes[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_message kKeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", kKeyboardCreateTypes}};
const wl_interface kVirtualKeyboardManager = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                              kKeyboardManagerRequests,          0, nullptr};

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* pointers = nullptr;
  wl_proxy* keyboards = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && g->seat == nullptr) {
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kVirtualPointerManager.name) == 0) {
    g->pointers =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kVirtualPointerManager, 1));
  } else if (std::strcmp(interface, kVirtualKeyboardManager.name) == 0) {
    g->keyboards =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kVirtualKeyboardManager, 1));
  }
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {&OnGlobal, &OnGlobalRemoved};

// A keymap of `layouts`, in a sealed memory file, as the compositor maps it.
int KeymapFile(const char* layouts, std::size_t* size) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names = {"evdev", "pc105", layouts, "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return -1;
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  *size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  const bool written = fd >= 0 && write(fd, text, *size) == static_cast<ssize_t>(*size);
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return written ? fd : -1;
}

// The devices; `key`, when not 0, is the evdev code of a key pressed and
// released once they are there, in the group `group` of `layouts`, after
// which it returns.
int RunDevices(uint32_t key, const char* layouts = "us", uint32_t group = 0) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot connect to the compositor\n");
    return 1;
  }
  Globals g;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &g);
  wl_display_roundtrip(display);
  if (g.seat == nullptr || g.pointers == nullptr || g.keyboards == nullptr) {
    std::fprintf(stderr, "the compositor offers no seat or no virtual devices\n");
    return 1;
  }
  wl_proxy* pointer =
      wl_proxy_marshal_constructor(g.pointers, 0, &kVirtualPointer, g.seat, nullptr);
  wl_proxy* keyboard =
      wl_proxy_marshal_constructor(g.keyboards, 0, &kVirtualKeyboard, g.seat, nullptr);
  std::size_t size = 0;
  const int keymap = KeymapFile(layouts, &size);
  if (keymap < 0) {
    std::fprintf(stderr, "cannot make a keymap\n");
    return 1;
  }
  wl_proxy_marshal(keyboard, 0, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap,
                   static_cast<uint32_t>(size));
  if (wl_display_roundtrip(display) < 0) return 1;
  if (key != 0) {
    if (group != 0) wl_proxy_marshal(keyboard, 2, 0u, 0u, 0u, group);
    wl_proxy_marshal(keyboard, 1, 0u, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_proxy_marshal(keyboard, 1, 20u, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    const int code = wl_display_roundtrip(display) < 0 ? 1 : 0;
    for (wl_proxy* proxy :
         {keyboard, pointer, g.keyboards, g.pointers, reinterpret_cast<wl_proxy*>(g.seat),
          reinterpret_cast<wl_proxy*>(registry)}) {
      wl_proxy_destroy(proxy);
    }
    wl_display_disconnect(display);
    return code;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}

gboolean OnFocus(GtkWidget*, GdkEvent*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
  return FALSE;
}

gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer) {
  std::printf("shown\n");
  std::fflush(stdout);
  return FALSE;
}

gboolean OnUnfocus(GtkWidget*, GdkEvent*, gpointer) {
  std::printf("left\n");
  std::fflush(stdout);
  return FALSE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer) {
  const char* name = gdk_keyval_name(event->keyval);
  std::printf("key %s\n", name != nullptr ? name : "?");
  std::fflush(stdout);
  return TRUE;
}

int RunWindow(bool locker) {
  gdk_set_allowed_backends("wayland");
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (locker) {
    GtkWindow* w = GTK_WINDOW(window);
    gtk_layer_init_for_window(w);
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    for (const GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                         GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM}) {
      gtk_layer_set_anchor(w, edge, TRUE);
    }
    gtk_layer_set_keyboard_mode(w, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  }
  gtk_window_set_title(GTK_WINDOW(window), "test window");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(&OnFocus), nullptr);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(&OnUnfocus), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(&OnMapped), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(&OnKey), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(&gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string role = argc > 1 ? argv[1] : "";
  if (role == "devices") return RunDevices(0);
  if (role == "key" && argc == 3) return RunDevices(static_cast<uint32_t>(std::stoul(argv[2])));
  if (role == "key" && argc == 5) {
    return RunDevices(static_cast<uint32_t>(std::stoul(argv[2])), argv[3],
                      static_cast<uint32_t>(std::stoul(argv[4])));
  }
  if (role == "window") return RunWindow(false);
  if (role == "locker") return RunWindow(true);
  std::fprintf(stderr, "usage: %s devices|window|locker|key CODE [LAYOUTS GROUP]\n", argv[0]);
  return 2;
}
