// libFuzzer entry point for the settings reader: every input is read as a
// settings file. Any outcome but a clean read (a crash, a sanitizer report,
// an exception, a broken invariant of CheckSettingsReader) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "fuzz/SettingsReaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vesmar::CheckSettingsReader(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settings reader: %s\n", e.what());
    std::abort();
  }
  return 0;
}
