/*
 * Builds the product's texts from the host set at build time, so the web address and the credit
 * line agree on it.
 */
#include "core/forms/ProductInfo.h"

#include "core/base/Strings.h"

#ifndef VESMAR_WEB_HOST
#error "VESMAR_WEB_HOST names the product's host; the build sets it"
#endif

namespace vesmar {

namespace {
// In UTF-8 the sign would take two bytes, which the canvas would draw as two letters.
constexpr const char* kCopyrightSign = "\xA9";  // in the Windows Western code page
}  // namespace

std::string WebHost() { return VESMAR_WEB_HOST; }

std::string WebAddress() { return "https://" + WebHost() + "/e_screensaver.html"; }

std::array<std::string, 3> CreditLines() {
  return {std::string(kCopyrightSign) + " 2026 THE VESMAR AUTHORS", "E-MAIL: VESMAR@EXAMPLE.ORG",
          "WEBSITE: " + UpperCase(WebHost())};
}

}  // namespace vesmar
