#include "platform/linux/XConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/base/Errors.h"

namespace vesmar {

namespace {

// Marks the entry of the display's extension list that names its
// OwnXConnection; there is nothing of Xlib's to free in it.
int KeepConnection(XExtData*) { return 0; }

OwnXConnection* ConnectionOf(Display* x) {
  XEDataObject object;
  object.display = x;
  for (XExtData* d = *XEHeadOfExtensionList(object); d != nullptr; d = d->next) {
    if (d->free_private == &KeepConnection) {
      return reinterpret_cast<OwnXConnection*>(d->private_data);
    }
  }
  return nullptr;
}

}  // namespace

void EndOnLostDisplay() {
  XSetIOErrorHandler([](::Display*) -> int {
    std::fprintf(stderr, "vesmar: lost the connection to the display\n");
    std::fflush(stderr);
    std::_Exit(1);
  });
}

// The main loop's source of the connection's events: ready when Xlib holds
// events or the socket has some.
struct OwnXConnection::Source {
  GSource base;
  OwnXConnection* connection;
  GPollFD fd;
};

OwnXConnection::OwnXConnection() : x_(XOpenDisplay(nullptr)) {
  if (x_ == nullptr) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
      throw Error("No X display to run on: DISPLAY is not set.");
    }
    throw Error(std::string("Cannot open the X display \"") + name + "\".");
  }
  EndOnLostDisplay();
  // Xlib's error handler serves the whole process; it finds this object on
  // the display's extension list (which Xlib frees with the display).
  auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
  if (data == nullptr) throw std::bad_alloc();
  data->number = XAddExtension(x_)->extension;
  data->private_data = reinterpret_cast<XPointer>(this);
  data->free_private = &KeepConnection;
  XEDataObject object;
  object.display = x_;
  XAddToExtensionList(XEHeadOfExtensionList(object), data);
  TakeErrorHandlerBack();

  // Reads the socket only when poll says it has something: a read of an
  // empty socket before and after every poll is a system call each.
  static GSourceFuncs funcs = {
      [](GSource* s, gint* timeout) -> gboolean {
        *timeout = -1;
        // Sends what is queued; events already read
        // (by a round trip) wait for no poll.
        Display* x = reinterpret_cast<Source*>(s)->connection->x_;
        XFlush(x);
        return XEventsQueued(x, QueuedAlready) > 0;
      },
      [](GSource* s) -> gboolean {
        auto* source = reinterpret_cast<Source*>(s);
        Display* x = source->connection->x_;
        const bool readable = (source->fd.revents & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0;
        return XEventsQueued(x, readable ? QueuedAfterReading : QueuedAlready) > 0;
      },
      [](GSource* s, GSourceFunc, gpointer) -> gboolean {
        reinterpret_cast<Source*>(s)->connection->Dispatch();
        return G_SOURCE_CONTINUE;
      },
      nullptr,
      nullptr,
      nullptr};
  source_ = g_source_new(&funcs, sizeof(Source));
  // A modal dialog that a handler runs in a loop of its own (the save
  // dialog over the saver) must not stop the connection's events; and GLib
  // takes a source that cannot recurse out of its poll and back in around
  // every dispatch, two wake-ups of the loop a tick.
  g_source_set_can_recurse(source_, TRUE);
  auto* source = reinterpret_cast<Source*>(source_);
  source->connection = this;
  source->fd.fd = ConnectionNumber(x_);
  source->fd.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
  g_source_add_poll(source_, &source->fd);
  g_source_attach(source_, nullptr);
}

OwnXConnection::~OwnXConnection() {
  g_source_destroy(source_);
  g_source_unref(source_);
  XCloseDisplay(x_);
  XSetErrorHandler(outer_);
  outer_ = nullptr;
}

void OwnXConnection::TakeErrorHandlerBack() {
  const XErrorHandler previous = XSetErrorHandler(&OwnXConnection::OnError);
  if (previous != &OwnXConnection::OnError) outer_ = previous;
}

void OwnXConnection::RemoveListener(Listener& listener) { std::erase(listeners_, &listener); }

void OwnXConnection::Dispatch() {
  // What came meanwhile wakes the next poll.
  while (XEventsQueued(x_, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(x_, &event);
    // A listener may go while the event is handed round, also in a modal
    // loop that one of them runs.
    const std::vector<Listener*> listeners = listeners_;
    for (Listener* l : listeners) {
      if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) {
        l->OnXEvent(event);
      }
    }
  }
}

void OwnXConnection::TrapErrors() { open_.push_back(OpenTrap{NextRequest(x_), false}); }

bool OwnXConnection::UntrapErrors() {
  XSync(x_, False);
  const bool failed = open_.back().failed;
  open_.pop_back();
  return failed;
}

void OwnXConnection::UntrapErrorsIgnored() {
  // The errors still on their way are ignored when they come; the range
  // goes once the server is past it.
  ignored_.push_back(Range{open_.back().first, NextRequest(x_) - 1});
  open_.pop_back();
  const unsigned long done = LastKnownRequestProcessed(x_);
  std::erase_if(ignored_, [done](const Range& r) { return r.last <= done; });
}

bool OwnXConnection::Expected(unsigned long serial) {
  bool expected = false;
  for (OpenTrap& t : open_) {
    if (serial >= t.first) t.failed = expected = true;
  }
  return expected || std::any_of(ignored_.begin(), ignored_.end(), [serial](const Range& r) {
           return serial >= r.first && serial <= r.last;
         });
}

int OwnXConnection::OnError(Display* x, XErrorEvent* error) {
  OwnXConnection* self = ConnectionOf(x);
  if (self == nullptr && outer_ != nullptr) return outer_(x, error);
  if (self == nullptr || !self->Expected(error->serial)) {
    // A fault of ours, which does not end the run.
    std::fprintf(stderr, "vesmar: X error %d of request %d.%d\n", error->error_code,
                 error->request_code, error->minor_code);
  }
  return 0;
}

}  // namespace vesmar
