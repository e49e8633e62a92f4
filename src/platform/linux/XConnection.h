// A connection to the X server as the saver's Xlib pieces (the presenter,
// shared-memory images, other programs' windows) use it: the Display, X
// errors that are expected (a window of another program vanishing under us,
// a server that will not share memory) trapped and ignored, and the events
// the GLib main loop reads handed to whoever listens.
//
// The saver's own connection, without GTK (OwnXConnection), is the one it
// draws on everywhere on X11: its own windows, a screen locker's window and
// the preview in a settings program's box. GTK may start beside it for a
// dialog, on a connection of GDK's.
#pragma once

#include <X11/Xlib.h>
#include <glib.h>

#include <memory>
#include <string>
#include <vector>

namespace vesmar {

class XConnection {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnXEvent(const XEvent& event) = 0;
  };

  virtual ~XConnection() = default;
  virtual Display* X() const = 0;
  // From TrapErrors to its Untrap, an X error is no fault of the program's.
  // Traps nest. UntrapErrors waits for the server and says whether one came;
  // UntrapErrorsIgnored does not wait (what is still on its way is ignored
  // too).
  virtual void TrapErrors() = 0;
  virtual bool UntrapErrors() = 0;
  virtual void UntrapErrorsIgnored() = 0;
  // Every event the main loop reads from the connection goes to each
  // listener, in the order they came.
  virtual void AddListener(Listener& listener) = 0;
  virtual void RemoveListener(Listener& listener) = 0;
};

// A lost connection ends the program with a plain message, as in every
// mode; Xlib ends the process after its handler in any case.
void EndOnLostDisplay();

class OwnXConnection : public XConnection {
 public:
  // Opens the display named by DISPLAY; throws Error when it cannot.
  OwnXConnection();
  ~OwnXConnection() override;
  OwnXConnection(const OwnXConnection&) = delete;
  OwnXConnection& operator=(const OwnXConnection&) = delete;

  Display* X() const override { return x_; }
  void TrapErrors() override;
  bool UntrapErrors() override;
  void UntrapErrorsIgnored() override;
  void AddListener(Listener& listener) override { listeners_.push_back(&listener); }
  // GTK has started and set Xlib's error handler: the connection's comes
  // back in front of it, and hands on the errors of GDK's connection.
  void TakeErrorHandlerBack();
  void RemoveListener(Listener& listener) override;

 private:
  // A trap that holds: from request `first` on, errors are expected.
  struct OpenTrap {
    unsigned long first;
    bool failed;
  };
  // The requests of a trap let go while their errors may still come.
  struct Range {
    unsigned long first;
    unsigned long last;
  };
  struct Source;

  // Whether the error of request `serial` was expected.
  bool Expected(unsigned long serial);
  void Dispatch();

  // Xlib's error handler, for the whole process while the connection is
  // open (the one before comes back when it closes); the errors of other
  // connections go to the one before.
  static int OnError(Display* x, XErrorEvent* error);
  // That handler before, as Xlib keeps one handler for the whole process.
  static inline XErrorHandler outer_ = nullptr;

  Display* x_;
  std::vector<OpenTrap> open_;
  std::vector<Range> ignored_;
  std::vector<Listener*> listeners_;
  GSource* source_ = nullptr;
};

}  // namespace vesmar
