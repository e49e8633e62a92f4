// Back ends call the forms' handlers through Dispatch, so that no exception
// crosses a toolkit callback: an error that escapes a handler is reported
// through the host, as the platform's application object would, and the
// program goes on.
#pragma once

#include <exception>
#include <utility>

#include "host/RunHost.h"

namespace vesmar {

template <class Handler>
void Dispatch(Host& host, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& e) {
    host.ReportError(e.what());
  }
}

}  // namespace vesmar
