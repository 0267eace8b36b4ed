// Keeping a run logic in line with its script: the run logic (.usp) lists action names in
// [Profile Actions] "Profile Actions name"; the script's descriptor (.usr) lists its
// actions as the keys of [Actions]. Names are compared with case.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "include/kt_pellam.h"
#include "src/containers/enh_str.h"
#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/frame/usr_access.h"
#include "src/outside/cfgstore.h"
#include "src/outside/ossvc32.h"
#include "src/platform/message.h"
#include "src/platform/path.h"
#include "src/settings/settings.h"

namespace {

constexpr char kProfileSection[] = "Profile Actions";
constexpr char kProfileKey[] = "Profile Actions name";
constexpr char kActionsSection[] = "Actions";
// The question asked before a stale run logic is replaced.
constexpr unsigned kInvalidActionsMessage = 46004;
constexpr char kInvalidActionsCaption[] = "Invalid action";
// Size of the [General] DefaultCfg value read from the descriptor.
constexpr unsigned kValueSize = 260;

// The profile list's value, whole; empty when it cannot be read.
std::string ReadProfileValue(const char* usp_path) {
  return ktvu::ReadIniValue(usp_path, kProfileSection, kProfileKey, ktvu::Report::kMessage).text;
}

// The script's actions, each followed by a comma ("," for none): the text the run
// logic's names are taken out of.
std::string ReadScriptActions(const char* usr_path) {
  ktvu::IniList keys = ktvu::ReadIniKeys(usr_path, kActionsSection, ktvu::Report::kMessage);
  std::string text;
  for (const char* key = keys.items.c_str(); *key != '\0'; key += std::strlen(key) + 1) {
    text += key;
    text += ',';
  }
  return text.empty() ? "," : text;
}

// The names of the profile list: each comma ends one, and the value gets one more comma
// when it is not empty, so "a,b," lists a, b and an empty name.
std::vector<std::string> ProfileNames(const std::string& value) {
  std::vector<std::string> names;
  if (value.empty()) return names;
  std::string list = value + ',';
  for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
       start = comma + 1) {
    names.push_back(list.substr(start, comma - start));
  }
  return names;
}

// The script's actions, out of which the run logic's names are taken: the comma-ended
// text ReadScriptActions gives, split at its commas. Each taking removes one occurrence,
// so a name the run logic lists twice is found only as often as the script lists it.
// Of several occurrences, the one taken is the earliest that is not the first of those
// left, or the first when it is the only one; the names left keep their order.
class ScriptActions {
 public:
  explicit ScriptActions(const std::string& text) {
    for (size_t start = 0, comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
      names_.push_back(text.substr(start, comma - start));
    }
    taken_.assign(names_.size(), false);
    for (size_t i = 0; i < names_.size(); ++i) left_[names_[i]].at.push_back(i);
  }
  // The index holds views into names_: a copy would point into the original.
  ScriptActions(const ScriptActions&) = delete;
  ScriptActions& operator=(const ScriptActions&) = delete;
  ScriptActions(ScriptActions&&) = default;
  ScriptActions& operator=(ScriptActions&&) = default;

  bool Take(const std::string& name) {
    auto found = left_.find(name);
    if (found == left_.end() || found->second.first == found->second.at.size()) return false;
    Occurrences& left = found->second;
    while (head_ < names_.size() && taken_[head_]) ++head_;
    size_t first = left.at[left.first];
    if (first == head_ && left.first + 1 < left.at.size()) {
      // The second one goes; the first moves into its place.
      taken_[left.at[left.first + 1]] = true;
      left.at[left.first + 1] = first;
    } else {
      taken_[first] = true;
    }
    ++left.first;
    return true;
  }

  // The names not taken, each followed by a comma.
  std::string Left() const {
    std::string text;
    for (size_t i = head_; i < names_.size(); ++i) {
      if (!taken_[i]) text.append(names_[i]).append(1, ',');
    }
    return text;
  }

 private:
  std::vector<std::string> names_;  // in the script's order
  std::vector<bool> taken_;
  // A name's occurrences in ascending order; those from `first` on are not taken.
  struct Occurrences {
    std::vector<size_t> at;
    size_t first = 0;
  };
  std::unordered_map<std::string_view, Occurrences> left_;  // views into names_
  size_t head_ = 0;                                         // no occurrence before it is left
};

// The two working lists: the run logic's names, and the script's actions out of which
// the names found are taken.
struct Comparison {
  std::vector<std::string> profile;
  ScriptActions actions;
};

// Reads both files afresh from disk, whatever the cache held of them.

Comparison ReadBoth(const char* usp_path, const char* usr_path) {
  ktvu::DropIniFile(usp_path);
  ktvu::DropIniFile(usr_path);
  return Comparison{ProfileNames(ReadProfileValue(usp_path)),
                    ScriptActions(ReadScriptActions(usr_path))};
}

// The checks both exports make first: -81012 for a null path, -81002 for a missing
// descriptor, then for a missing run logic; no message.
int CheckFiles(const char* usp_path, const char* usr_path) {
  if (usp_path == nullptr || usr_path == nullptr) return KTVU_E_INTERNAL;
  if (!os_is_file_exist(usr_path)) return KTVU_E_USR_MISSING;
  if (!os_is_file_exist(usp_path)) return KTVU_E_USR_MISSING;
  return 0;
}

// Asks whether the run logic naming the invalid actions may be replaced.
bool UserAgrees(const char* usr_path, const std::string& quoted) {
  std::string text;
  format_resource_string(&text, kInvalidActionsMessage, usr_path, quoted.c_str());
  return ktvu::ShowMessage(text.c_str(), kInvalidActionsCaption,
                           KTVU_MB_YESNO | KTVU_MB_ICONQUESTION) == KTVU_IDYES;
}

// Copies the script's default run logic (the one its default settings name) over
// usp_path. A script without a default run logic leaves usp_path as it is (0); a copy
// that fails gives -81040 with its message.
int ReplaceWithDefault(const char* usp_path, const char* usr_path) {
  char default_cfg[kValueSize];
  default_cfg[0] = '\0';
  ktvu::FitUsrValue(ktvu::PeekIniValue(usr_path, "General", "DefaultCfg", ktvu::Report::kMessage),
                    "", default_cfg, sizeof default_cfg);
  std::string settings = ktvu::JoinPath(ktvu::DirName(usr_path), default_cfg);
  char default_usp[kUspPathSize];
  usp_path_from_file(settings.c_str(), default_usp, sizeof default_usp);
  if (default_usp[0] == '\0') return 0;
  int copied = os_copy_file(default_usp, usp_path, 1);
  // What the cache held of the old run logic may no longer be on disk.
  ktvu::DropIniFile(usp_path);
  if (copied != OS_SUCCESS) {
    return ktvu::SetLastError(KTVU_E_COPY_FILE, KTVU_MSG_COPY_USP, default_usp, usp_path);
  }
  return 0;
}

}  // namespace

int ktvu_is_need_refresh_runlogic(const char* usp_path, const char* usr_path) {
  return ktvu::Guarded("ktvu_is_need_refresh_runlogic", [&] {
    if (int failed = CheckFiles(usp_path, usr_path); failed != 0) return failed;
    Comparison both = ReadBoth(usp_path, usr_path);
    for (const std::string& name : both.profile) {
      if (!both.actions.Take(name)) return 1;
    }
    return 0;
  });
}

int ktvu_refresh_runlogic(const char* usp_path, void* /*unused*/, const char* usr_path,
                          int ask_user) {
  return ktvu::Guarded("ktvu_refresh_runlogic", [&] {
    if (usp_path == nullptr || usr_path == nullptr) return KTVU_E_INTERNAL;
    if (usp_path[0] == '\0' || !ktvu_ini_has_sections(usp_path)) return 0;
    if (int failed = CheckFiles(usp_path, usr_path); failed != 0) return failed;

    Comparison both = ReadBoth(usp_path, usr_path);
    std::string quoted;  // CR LF 'name' for each name the script no longer has
    bool stale = false;
    for (const std::string& name : both.profile) {
      if (both.actions.Take(name)) continue;
      stale = true;
      quoted += "\r\n'" + name + "'";
    }

    int result = 0;
    bool replaced = false;
    if (stale) {
      if (ask_user != 0 && !UserAgrees(usr_path, quoted)) {
        result = KTVU_E_USER_DECLINED;
      } else {
        if (int failed = ReplaceWithDefault(usp_path, usr_path); failed < 0) return failed;
        result = 1;
        replaced = true;
      }
    }
    // The script's actions the run logic does not list yet go at its end; also after
    // the user kept a stale run logic.
    std::string missing = both.actions.Left();
    if (!replaced && !missing.empty()) {
      if (missing.back() == ',') missing.pop_back();
      if (!missing.empty()) {
        int appended =
            ktvu_append_profile_actions(usp_path, kProfileSection, kProfileKey, missing.c_str());
        if (appended < 0) return appended;
      }
    }
    return result;
  });
}

namespace {

// Appends the non-empty comma-separated entries of text to *list (a comma-separated
// list without empty entries).
void AppendEntries(std::string* list, const std::string& text) {
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) {
      if (!list->empty()) *list += ',';
      list->append(text, start, comma - start);
    }
    start = comma + 1;
  }
}

}  // namespace

int ktvu_append_profile_actions(const char* usp_path, const char* section, const char* key,
                                const char* text) {
  constexpr char kAppendOp[] = "ktvu_append_profile_actions";
  if (usp_path == nullptr || section == nullptr || key == nullptr || text == nullptr) {
    return ktvu::InternalError(KTVU_E_INTERNAL, kAppendOp);
  }
  ktvu::SessionState& session = ktvu::Session();
  config_store* store = session.started ? session.store.get() : nullptr;
  if (store == nullptr) return ktvu::InternalError(KTVU_E_NOT_STARTED, kAppendOp);
  int result = 1;
  try {
    if (config_add_ini_file_source(store, usp_path) < 0) {
      result = ktvu::SetLastError(KTVU_E_OPEN_CFG, KTVU_MSG_OPEN_CFG, usp_path);
    } else {
      // The whole list is written again so that it stays one list without empty entries,
      // whatever the old value ended with; every other line of the file is kept.
      std::string list;
      if (const char* old = config_get_attrib_val(store, usp_path, section, key)) {
        AppendEntries(&list, old);
      }
      AppendEntries(&list, text);
      if (config_set_attrib(store, usp_path, section, key, list.c_str()) < 0) {
        result = ktvu::SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, usp_path);
      } else if (config_save(store, usp_path, 1) < 0) {
        result = ktvu::SetLastError(KTVU_E_SAVE_CFG, KTVU_MSG_SAVE_CFG, usp_path);
      }
    }
  } catch (const std::bad_alloc&) {
    result = ktvu::SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  }
  // An edit that never reached the disk must not stay in the cache.
  config_delete_source(store, usp_path);
  return result;
}
