// Points upward: the platform seam includes the frame.
#include "include/kt_pellam.h"
#include "src/frame/session.h"
