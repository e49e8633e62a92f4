/*
 * Open keeps the message and queues an idle callback, so the box is made from the main loop after
 * the failing handler has returned. OpenIdle then asks place_ where to show it and hands the text
 * to the toolkit. A set idle_ means a box is pending and a set box_ means one is up; Open refuses
 * while either holds, and Close undoes both.
 */
#include "platform/linux/ErrorBoxes.h"

#include <cstdio>
#include <utility>

namespace vesmar {

std::string PlainLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '\r' is dropped just before '\n': "a\r\nb" gives "a\nb", while a lone '\r' stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void PrintError(const std::string& message) {
  std::fprintf(stderr, "vesmar: %s\n", PlainLineEnds(message).c_str());
  std::fflush(stderr);
}

ErrorBoxes::ErrorBoxes(MainLoop& loop, std::function<Place()> place)
    : loop_(loop), place_(std::move(place)) {}

bool ErrorBoxes::Open(Toolkit& toolkit, const std::string& message) {
  if (box_ || idle_ != 0) return false;
  toolkit_ = &toolkit;
  pending_ = message;
  idle_ = g_idle_add(&ErrorBoxes::OpenIdle, this);
  return true;
}

gboolean ErrorBoxes::OpenIdle(gpointer self) {
  auto* boxes = static_cast<ErrorBoxes*>(self);
  // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared first; Close would
  // otherwise remove an id that is gone.
  boxes->idle_ = 0;
  // Once the run is ending the message is dropped and no box opens.
  if (boxes->loop_.QuitRequested()) return G_SOURCE_REMOVE;
  const Place place = boxes->place_();
  if (place.opened) place.opened();
  boxes->box_ =
      boxes->toolkit_->ShowMessageBox(place.parent, g_get_application_name(), boxes->pending_,
                                      MessageKind::Error, [boxes, closed = place.closed] {
                                        if (closed) closed();
                                        boxes->box_.reset();
                                      });
  return G_SOURCE_REMOVE;
}

void ErrorBoxes::Close() {
  // The queued source holds a bare pointer to this object, so it must not outlive it.
  if (idle_ != 0) g_source_remove(idle_);
  idle_ = 0;
  box_.reset();
}

}  // namespace vesmar
