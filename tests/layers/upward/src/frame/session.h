// Allowed: the frame includes lower layers and its own folder.
#include "src/frame/errors.h"
#include "src/ini/ini.h"
#include "src/platform/env.h"
