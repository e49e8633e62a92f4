// Reports each message once: one that comes again after it was shown (a
// picture that fails each time it comes round, and on every monitor) is
// dropped. The owner says how a message is shown.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace vesmar {

class OnceReporter {
 public:
  // Shows a message; false when it could not be shown now, so that it is
  // shown when it comes again.
  using Show = std::function<bool(const std::string& message)>;

  explicit OnceReporter(Show show) : show_(std::move(show)) {}

  void Report(const std::string& message) {
    if (shown_.contains(message)) return;
    if (show_(message)) shown_.insert(message);
  }
  // From now on every message is new again.
  void Forget() { shown_.clear(); }

 private:
  Show show_;
  std::set<std::string> shown_;
};

}  // namespace vesmar
