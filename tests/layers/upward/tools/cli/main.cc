// The tool sees only the public header.
#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "tools/cli/registry.h"
