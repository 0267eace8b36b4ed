// The library's version query. It needs no session and touches no state, so callers
// may ask before ktvu_start to check that the library they loaded matches their header.
#include "include/kt_pellam.h"

extern "C" const char* ktvu_version(void) { return KTVU_VERSION_STRING; }
