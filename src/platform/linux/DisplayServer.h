// Which X server a display name points at. One X server is one session, so
// what there may be one of per session (the single-instance guard) is kept
// per server, whatever screen of it the name picks.
#pragma once

#include <string>
#include <string_view>

namespace vesmar {

// A tag for the server of the display name `display` (DISPLAY's form,
// "[host]:number[.screen]"), fit for a file name: the display number, after
// the host and "-" when the host is not the local one, the screen left out;
// ":0", ":0.1" and "unix:0" give "0", "host:10.0" gives "host-10". Characters
// other than letters, digits, "." and "-" become "_". Empty for an empty name.
std::string ServerTag(std::string_view display);

}  // namespace vesmar
