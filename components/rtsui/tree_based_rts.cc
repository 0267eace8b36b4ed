// CTreeBasedRTS: the run-time settings editor. It keeps what it was given; its modal run
// describes all of it to the host's editor handler, and writing the application's
// defaults is the only change it makes by itself.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/rtsui/editor_host.h"
#include "src/ini/ini.h"
#include "src/outside/mixtype.h"
#include "src/outside/rtsui.h"
#include "src/platform/env.h"

namespace {

// The C view of a CMultiUser's types: pointers into its strings, valid while it lives
// unchanged.
std::vector<const char*> TypeView(const CMultiUser* multi_user) {
  std::vector<const char*> view;
  if (multi_user == nullptr) return view;
  for (const std::string& type : multi_user->GetTypes()) view.push_back(type.c_str());
  return view;
}

}  // namespace

CTreeBasedRTS::CTreeBasedRTS(EnumTypeOfSetting kind, std::string dat_path, std::string script_type,
                             std::string cfg_path, CWnd* parent, int editor_arg,
                             EnumScriptLang lang)
    : kind_(kind),
      dat_path_(std::move(dat_path)),
      script_type_(std::move(script_type)),
      cfg_path_(std::move(cfg_path)),
      multi_type_(false),
      multi_user_(nullptr),
      parent_(parent),
      editor_arg_(editor_arg),
      lang_(lang) {}

CTreeBasedRTS::CTreeBasedRTS(EnumTypeOfSetting kind, std::string dat_path, std::string script_type,
                             CMultiUser* multi_user, std::string cfg_path, CWnd* parent,
                             int editor_arg, EnumScriptLang lang)
    : kind_(kind),
      dat_path_(std::move(dat_path)),
      script_type_(std::move(script_type)),
      cfg_path_(std::move(cfg_path)),
      multi_type_(true),
      multi_user_(multi_user),
      parent_(parent),
      editor_arg_(editor_arg),
      lang_(lang) {}

CTreeBasedRTS::~CTreeBasedRTS() = default;

void CTreeBasedRTS::SetScriptName(std::string name) { script_name_ = std::move(name); }

int CTreeBasedRTS::SetProductDefault(EnumActiveApplication app, const char* script_type,
                                     const char* cfg_path) {
  (void)script_type;  // every type gets the same defaults
  if (cfg_path == nullptr || cfg_path[0] == '\0') return 0;
  ktvu::ini::Document settings;
  if (!settings.Load(cfg_path)) return 0;
  std::string code = std::to_string(static_cast<int>(app));
  if (!settings.Set("General", "ProductDefaults", code.c_str())) return 0;
  return ktvu::WriteFileAtomic(cfg_path, settings.text()) ? 1 : 0;
}

bool CTreeBasedRTS::InitMultiScriptRTS(int count, scriptData* scripts) {
  if (count < 1 || scripts == nullptr) return false;
  scripts_.assign(scripts, scripts + count);
  return true;
}

int CTreeBasedRTS::DoModal() {
  std::vector<const char*> types = TypeView(multi_user_);
  // One view per distinct types object: scripts loaded into one shared object point at
  // the same view, so the description costs memory linear in the scripts and types.
  std::unordered_map<const CMultiUser*, std::vector<const char*>> views;
  for (const scriptData& script : scripts_) {
    if (script.multi_user != nullptr && views.find(script.multi_user) == views.end()) {
      views.emplace(script.multi_user, TypeView(script.multi_user));
    }
  }
  std::vector<ktvu_editor_script> records;
  records.reserve(scripts_.size());
  for (const scriptData& script : scripts_) {
    ktvu_editor_script record = {};
    record.dat_path = script.dat_path.c_str();
    record.usr_path = script.usr_path.c_str();
    record.cfg_path = script.cfg_path.c_str();
    record.script_type = script.script_type.c_str();
    record.script_lang = script.script_lang;
    if (script.multi_user != nullptr) {
      const std::vector<const char*>& view = views.at(script.multi_user);
      record.multi_type_count = static_cast<int>(view.size());
      record.multi_types = view.data();
    }
    records.push_back(record);
  }

  ktvu_editor_request request = {};
  request.setting_kind = kind_;
  request.dat_path = dat_path_.c_str();
  request.script_type = script_type_.c_str();
  request.cfg_path = cfg_path_.c_str();
  request.multi_type = multi_type_ ? 1 : 0;
  request.multi_type_count = static_cast<int>(types.size());
  request.multi_types = multi_user_ != nullptr ? types.data() : nullptr;
  request.parent = parent_ != nullptr ? parent_->GetSafeHwnd() : nullptr;
  request.editor_arg = editor_arg_;
  request.script_lang = lang_;
  request.script_name = script_name_.c_str();
  request.script_count = static_cast<int>(records.size());
  request.scripts = records.empty() ? nullptr : records.data();
  return rtsui::RunEditor(request);
}
