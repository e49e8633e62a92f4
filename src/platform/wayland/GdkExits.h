// The messages with which GDK's Wayland back end ends the process (exit
// code 1, straight after the message) when the compositor has gone: which
// one comes depends on what GDK was doing at the time (flushing its
// requests, reading or dispatching events).
#pragma once

#include <string_view>

namespace vesmar {

inline bool IsLostCompositorMessage(std::string_view message) {
  return message.starts_with("Error flushing display") ||
         message.starts_with("Error reading events from display") ||
         message.starts_with("Lost connection to Wayland compositor") ||
         (message.starts_with("Error ") &&
          message.find("dispatching to Wayland display") != std::string_view::npos);
}

}  // namespace vesmar
