// The message of the error a piece of code throws, for comparing whole
// messages in one expectation.
#pragma once

#include <string>

namespace vesmar {

// What the E that `action` throws says, or "(no error)" when it throws none.
template <class E, class F>
std::string MessageOf(F&& action) {
  try {
    action();
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace vesmar
