// One line per event a server operator should know of: refused logins, throttling, connections
// closed for abuse, refused privileged requests. Each line names the client's address and never
// a password. Lines go to standard error whole, from any of the server's threads; under a flood
// at most 50 a second, with the number left out said before the next one.
#pragma once

#include <string_view>

namespace veld::server {

void logEvent(std::string_view event, std::string_view address, std::string_view detail = {});

}  // namespace veld::server
