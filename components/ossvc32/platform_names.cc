// Platform names by platform code, as used in descriptor keys and messages.
#include "src/outside/ossvc32.h"

const char* os_get_os_str_from_type(int platform) {
  static const char* const kNames[] = {
      "Unknown",  "SunOS",   "HP-UX",  "AIX",     "Linux",     "IRIX",         "OSF1",
      "UnixWare", "FreeBSD", "NetBSD", "OpenBSD", "Darwin",    "zOS",          "Tru64",
      "SCO",      "QNX",     "Unix",   "Windows", "Windows64", "WindowsARM64", "WindowsContainer"};
  constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  return platform >= 0 && platform < kCount ? kNames[platform] : "Unknown";
}
