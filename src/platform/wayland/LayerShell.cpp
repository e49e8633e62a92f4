#include "platform/wayland/LayerShell.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>

namespace vesmar {

namespace {

void OnGlobal(void* offered, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(offered) = true;
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {&OnGlobal, &OnGlobalRemoved};

}  // namespace

bool LayerShellOffered(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return false;
  wl_display* wayland = gdk_wayland_display_get_wl_display(display);
  wl_event_queue* queue = wl_display_create_queue(wayland);
  auto* own = static_cast<wl_display*>(wl_proxy_create_wrapper(wayland));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(own), queue);
  wl_registry* registry = wl_display_get_registry(own);
  bool offered = false;
  wl_registry_add_listener(registry, &kListener, &offered);
  wl_display_roundtrip_queue(wayland, queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(own);
  wl_event_queue_destroy(queue);
  return offered;
}

}  // namespace vesmar
