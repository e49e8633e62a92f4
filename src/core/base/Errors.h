// The core's error types. Each carries a message fit to show to a user; the
// form or loop that owns the operation catches it and reports it through the
// host's message box.
#pragma once

#include <stdexcept>
#include <string>

namespace vesmar {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture that cannot be read or decoded (damaged, truncated, too large).
class DecodeError : public Error {
 public:
  using Error::Error;
};

// A file that cannot be written (settings, screenshot, PNG output).
class WriteError : public Error {
 public:
  using Error::Error;
};

// A file that cannot be opened or read.
class ReadError : public Error {
 public:
  using Error::Error;
};

// The run-time's integer conversion failed: "'%s' is not a valid integer value".
class ConvertError : public Error {
 public:
  using Error::Error;
};

// A command line that cannot be run: an unknown option, a missing or
// malformed value. The message names the option.
class UsageError : public Error {
 public:
  using Error::Error;
};

// No usable font, or another failure of the text renderer.
class FontError : public Error {
 public:
  using Error::Error;
};

}  // namespace vesmar
