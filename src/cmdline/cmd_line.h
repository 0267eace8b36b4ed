// The driver options that come from a script's settings.
#ifndef KTVU_CMDLINE_CMD_LINE_H_
#define KTVU_CMDLINE_CMD_LINE_H_

// True when name is a mobile protocol ("Mobile", "Web2UIMob", "Web2UI", any case):
// such scripts emulate separate download and upload speeds. Null gives false.
bool ktvu_is_mobile_type(const char* name);

#endif  // KTVU_CMDLINE_CMD_LINE_H_
