// The product's own texts in the configuration dialog: its caption, the
// three credit lines of its artwork and the web address that VISIT WEBSITE
// opens. The host is one build setting (VESMAR_WEB_HOST), which names the
// site on the third credit line and in the address.
#pragma once

#include <array>
#include <string>

namespace vesmar {

inline constexpr const char* DialogCaption = "Vesmar v1.1b";

// The product's host name, e.g. "vesmar.example.org".
std::string WebHost();
// "https://" + host + "/e_screensaver.html".
std::string WebAddress();
// The notice, the contact and the site, in capitals, top to bottom. Letters
// are single bytes of the Windows Western code page, as the canvas takes them.
std::array<std::string, 3> CreditLines();

}  // namespace vesmar
