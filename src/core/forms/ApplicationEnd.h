// Whether the saver has ended: kept here once for every form of one saver
// (a run per monitor shares one), never by the back end. The first main form
// that closes ends it, and the back end hears of it once, to quit its loop;
// from then on every run sharing it has ended.
#pragma once

#include "host/SaverWindowView.h"

namespace vesmar {

class ApplicationEnd {
 public:
  // `window` is told once, when the saver ends.
  explicit ApplicationEnd(SaverWindowView& window) : window_(window) {}
  ApplicationEnd(const ApplicationEnd&) = delete;
  ApplicationEnd& operator=(const ApplicationEnd&) = delete;

  void Terminate() {
    if (terminated_) return;
    terminated_ = true;
    window_.EndApplication();
  }
  bool Terminated() const { return terminated_; }

 private:
  SaverWindowView& window_;
  bool terminated_ = false;
};

}  // namespace vesmar
