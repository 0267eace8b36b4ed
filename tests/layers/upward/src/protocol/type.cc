// Allowed: a layer includes the frame below it.
#include "src/frame/session.h"
