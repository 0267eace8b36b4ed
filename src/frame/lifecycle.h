// The session lifecycle behind the exports: opening and closing the session
// (Start / End) and the data scope on top of it (Init / Close). Each returns 0 or a
// KTVU_E_* code, having written the code's message when it has one.
#ifndef KTVU_FRAME_LIFECYCLE_H_
#define KTVU_FRAME_LIFECYCLE_H_

namespace ktvu {

// Opens the session; 0 when it is already open. A failure leaves it closed and
// releases what the earlier steps made.
int Start();
// Releases the parameter engine, the INI cache and the protocol reader, then removes
// the temporary directory. When the removal fails the session stays open (without
// store, engine or reader) and a later End tries the removal again.
int End();
// Opens one level of the data scope, starting the session when needed. dir null or
// empty: the data directory is read from the profile file that pellam.cfg names.
int Init(const char* dir);
// Closes one level; the last releases the row-count table.
int Close();
// Replaces the global data directory; refuses null and text of 520 bytes or more.
int SetGlobalDataDir(const char* dir);
// Derives the installation from the program's directory and fills pellam_dat_path,
// param_dat_path and protocols_dir, checking that the two files exist.
int FindDatFiles();

}  // namespace ktvu

#endif  // KTVU_FRAME_LIFECYCLE_H_
