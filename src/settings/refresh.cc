// Keeping a run logic in line with its script: the run logic (.usp) lists action names in
// [Profile Actions] "Profile Actions name"; the script's descriptor (.usr) lists its
// actions as the keys of [Actions]. Names are compared with case.
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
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

// Calls take(name) for each name of the profile list, in order, while it returns true;
// false when take refused one. Each comma ends a name, and the value gets one more comma
// when it is not empty, so "a,b," lists a, b and an empty name.
template <typename Take>
bool EachProfileName(std::string_view value, Take&& take) {
  if (value.empty()) return true;
  for (size_t start = 0;;) {
    const size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) return take(value.substr(start));
    if (!take(value.substr(start, comma - start))) return false;
    start = comma + 1;
  }
}

// The script's actions, out of which the run logic's names are taken: the comma-ended
// text ReadScriptActions gives, split at its commas. Each taking removes one occurrence,
// so a name the run logic lists twice is found only as often as the script lists it.
// Of several occurrences, the one taken is the earliest that is not the first of those
// left, or the first when it is the only one; the names left keep their order.
//
// Everything lives in flat arrays indexed by position in the script, so that a script of
// many actions costs a few allocations, not a few per name: an open-addressing table
// finds a name's first occurrence, and the occurrences of one name are chained in
// ascending order.
class ScriptActions {
 public:
  explicit ScriptActions(std::string text) : text_(std::move(text)) {
    start_.push_back(0);
    for (size_t comma; (comma = text_.find(',', start_.back())) != std::string::npos;) {
      start_.push_back(static_cast<Index>(comma + 1));
    }
    const size_t count = start_.size() - 1;
    taken_.assign(count, 0);
    next_.assign(count, kNone);
    group_.resize(count);
    left_.assign(count, kNone);
    size_t slots = 2;
    while (slots < 2 * count) slots *= 2;
    mask_ = slots - 1;
    slots_.assign(slots, Slot{0, kNone});
    std::vector<Index> last(count, kNone);  // a name's latest occurrence so far
    for (Index i = 0; i < count; ++i) {
      const std::string_view name = Name(i);
      const uint32_t hash = static_cast<uint32_t>(std::hash<std::string_view>()(name));
      Slot* slot = Probe(name, hash);
      if (slot->first == kNone) {
        *slot = Slot{hash, i};
        group_[i] = i;
        left_[i] = i;
      } else {
        group_[i] = slot->first;
        next_[last[slot->first]] = i;
      }
      last[group_[i]] = i;
    }
  }

  bool Take(std::string_view name) {
    while (head_ < taken_.size() && taken_[head_] != 0) ++head_;
    Index group;
    if (head_ < taken_.size() && Name(head_) == name) {
      // A run logic usually lists the script's actions in order: the earliest name left
      // is then the one asked for, and it is the earliest left of its own name too.
      group = group_[head_];
    } else {
      const Slot* slot = Probe(name, static_cast<uint32_t>(std::hash<std::string_view>()(name)));
      if (slot->first == kNone) return false;
      group = slot->first;
    }
    const Index first = left_[group];
    if (first == kNone) return false;
    if (first == head_ && next_[first] != kNone) {
      // The second one goes; the first moves into its place.
      const Index second = next_[first];
      taken_[second] = 1;
      next_[first] = next_[second];
    } else {
      taken_[first] = 1;
      left_[group] = next_[first];
    }
    return true;
  }

  // The names not taken, each followed by a comma.
  std::string Left() const {
    std::string text;
    for (size_t i = head_; i < taken_.size(); ++i) {
      if (taken_[i] == 0) text.append(Name(static_cast<Index>(i))).append(1, ',');
    }
    return text;
  }

 private:
  using Index = uint32_t;
  static constexpr Index kNone = UINT32_MAX;
  struct Slot {
    uint32_t hash;
    Index first;  // the name's first occurrence; kNone for a free slot
  };

  std::string_view Name(Index i) const {
    return std::string_view(text_).substr(start_[i], start_[i + 1] - 1 - start_[i]);
  }

  // The slot holding name, or the free slot where it would go.
  Slot* Probe(std::string_view name, uint32_t hash) {
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.first == kNone || (slot.hash == hash && Name(slot.first) == name)) return &slot;
    }
  }

  std::string text_;
  std::vector<Index> start_;  // where each name starts; one more past the last comma
  std::vector<char> taken_;
  std::vector<Index> next_;   // the same name's next occurrence still in its chain
  std::vector<Index> group_;  // the name's first occurrence in the script
  std::vector<Index> left_;   // by first occurrence: the earliest one not taken
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t head_ = 0;  // no occurrence before it is left
};

// The two working lists: the run logic's names, and the script's actions out of which
// the names found are taken.
struct Comparison {
  std::string profile;  // the profile list's value, as EachProfileName reads it
  ScriptActions actions;
};

// Reads both files afresh from disk, whatever the cache held of them.

Comparison ReadBoth(const char* usp_path, const char* usr_path) {
  ktvu::DropIniFile(usp_path);
  ktvu::DropIniFile(usr_path);
  return Comparison{ReadProfileValue(usp_path), ScriptActions(ReadScriptActions(usr_path))};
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
  // Read whole: a name cut to a buffer would name another file.
  const std::string default_cfg =
      ktvu::ReadIniValue(usr_path, "General", "DefaultCfg", ktvu::Report::kMessage).text;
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
    const bool all_found = EachProfileName(
        both.profile, [&](std::string_view name) { return both.actions.Take(name); });
    return all_found ? 0 : 1;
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
    EachProfileName(both.profile, [&](std::string_view name) {
      if (!both.actions.Take(name)) {
        stale = true;
        quoted.append("\r\n'").append(name).append(1, '\'');
      }
      return true;
    });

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
