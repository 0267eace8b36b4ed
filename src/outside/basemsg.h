// CBaseMessage: the base of the suite's message objects. The library exports its
// assignment, which keeps the target as it is.
#ifndef KTVU_OUTSIDE_BASEMSG_H_
#define KTVU_OUTSIDE_BASEMSG_H_

#include "include/kt_pellam.h"

class CBaseMessage {
 public:
  CBaseMessage() = default;
  CBaseMessage(const CBaseMessage&) = default;
  // Copies nothing and returns the object itself.
  KTVU_EXPORT CBaseMessage& operator=(const CBaseMessage& other);
};

#endif  // KTVU_OUTSIDE_BASEMSG_H_
