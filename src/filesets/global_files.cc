// ktvu_get_global_files: the files a script needs that lie outside its directory: the
// data files of its global and directory parameters, its global parameter file and
// the components its descriptor names.
#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/filesets/filesets.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/session.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

constexpr char kOp[] = "ktvu_get_global_files";

// The "Components" key list is read once into a buffer of this size; a list that does
// not fit is reported with -81027 and what fitted is listed.
constexpr size_t kComponentsSize = 2048;

int GetGlobalFiles(const char* usr_path, const char* run_settings, FileNameList** out) {
  KTVU_CHECK_ARG(usr_path != nullptr && run_settings != nullptr && out != nullptr, kOp);
  PendingList pending(out);
  if (int rc = pending.Create(); rc != 0) return rc;
  FileNameList* list = pending.get();

  const int info_code = ListDataFiles(usr_path, run_settings, /*local=*/false, list);
  if (!IsCompleteInfo(info_code)) return info_code;  // the list goes, *out is null

  // The global data directory as it stands: a relative name is taken under it, even
  // though the test information loads the file from the working directory.
  const char* data_dir = Session().data_dir;
  std::string value;
  ReadUsrValue(usr_path, "General", "GlobalParameterFile", "", &value, Report::kQuiet);
  if (!value.empty()) {
    int rc = os_is_absolute_path_name(value.c_str()) != 0
                 ? AddFile(list, nullptr, value.c_str(), KTVU_FILE_GLOBAL_PARAM_ABS)
                 : AddFile(list, data_dir, value.c_str(), KTVU_FILE_GLOBAL_PARAM);
    if (rc != 0) return rc;
  }

  IniList components = ReadIniKeys(usr_path, "Components", Report::kQuiet);
  Fitted fitted = FitText(components.items, Cut::kEntries, nullptr, kComponentsSize);
  const bool cut = !fitted.whole;
  components.items.resize(fitted.length);
  for (const char* key = components.items.c_str(); *key != '\0'; key += std::strlen(key) + 1) {
    int rc = os_is_absolute_path_name(key) != 0
                 ? AddFile(list, nullptr, key, KTVU_FILE_GLOBAL_COMPONENT_ABS)
                 : AddFile(list, data_dir, key, KTVU_FILE_GLOBAL_COMPONENT);
    if (rc != 0) return rc;
  }

  pending.Keep();
  return ListingResult(info_code, cut);
}

}  // namespace
}  // namespace ktvu

extern "C" int ktvu_get_global_files(const char* usr_path, const char* run_settings,
                                     FileNameList** list) {
  return ktvu::Guarded(ktvu::kOp,
                       [&] { return ktvu::GetGlobalFiles(usr_path, run_settings, list); });
}
