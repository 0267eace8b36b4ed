/*
 * Implements the settings fixture. SetUp installs the sandbox, starts the session and registers
 * both recording handlers with the fixture itself as user data, and TearDown clears them before
 * ending the session. RecordMessage appends each message box to messages_ and answers yes/no
 * questions with answer_, while RecordEditor copies each editor request into editors_ and returns
 * end_code_.
 */
#include "tests/settings/settings_fixture.h"

#include "src/ini/ini.h"
#include "src/platform/env.h"

namespace ktvu {
namespace test {
namespace {

// A null array gives an empty list whatever count says, and a count of zero or less also gives an
// empty list.
std::vector<std::string> Types(int count, const char* const* types) {
  std::vector<std::string> list;
  for (int i = 0; types != nullptr && i < count; ++i) list.push_back(types[i]);
  return list;
}

}  // namespace

void SettingsTest::SetUp() {
  install_ = box_.Install();
  // If the start fails, SetUp returns here and the handlers are never registered.
  ASSERT_KTVU(0, ktvu_start());
  ktvu_set_message_handler(RecordMessage, this);
  ktvu_set_settings_editor_handler(RecordEditor, this);
}

void SettingsTest::TearDown() {
  // Both handlers are cleared before ktvu_end, so none is still registered with this fixture once
  // the test is over.
  ktvu_set_message_handler(nullptr, nullptr);
  ktvu_set_settings_editor_handler(nullptr, nullptr);
  ktvu_end();
}

int SettingsTest::Copy(const char* usr, const char* src_cfg, const char* out_cfg,
                       const char* src_usp, const char* out_usp) {
  return ktvu_copy_cfg_and_usp(usr, src_cfg, out_cfg, src_usp, out_usp, dat_path_, type_);
}

std::string SettingsTest::MarkLastError() {
  // Tests compare the returned text with LastError after the call under test, and equal text means
  // that call left the last error alone.
  ktvu_set_global_data_dir(nullptr);
  return LastError();
}

std::string SettingsTest::DiskValue(const std::string& path, const char* section, const char* key) {
  ini::Document doc;
  std::string_view value;
  // A file that fails to load and a missing key both give "<absent>", so a test cannot tell the
  // two apart.
  if (!doc.Load(path) || !doc.Get(section, key, &value)) return "<absent>";
  return std::string(value);
}

bool SettingsTest::Writable(const std::string& path) { return Env::Default()->Access(path, 2); }

int SettingsTest::RecordMessage(void* user_data, const char* text, const char* caption,
                                unsigned style) {
  auto* self = static_cast<SettingsTest*>(user_data);
  self->messages_.push_back({text, caption, style});
  // Only the low four bits are compared. For example, KTVU_MB_YESNO | KTVU_MB_ICONQUESTION still
  // matches a yes/no box and gets answer_, while any other button set gets KTVU_IDOK.
  return (style & 0xFu) == KTVU_MB_YESNO ? self->answer_ : KTVU_IDOK;
}

int SettingsTest::RecordEditor(void* user_data, const ktvu_editor_request* request) {
  auto* self = static_cast<SettingsTest*>(user_data);
  EditorCall call;
  call.setting_kind = request->setting_kind;
  // Each field is copied into an owned member, so the record stays readable after the handler
  // returns.
  call.dat_path = request->dat_path;
  call.script_type = request->script_type;
  call.cfg_path = request->cfg_path;
  call.multi_type = request->multi_type;
  // has_types records whether the array pointer was null, because Types turns a null array into an
  // empty list, just as it does a zero count.
  call.has_types = request->multi_types != nullptr;
  call.types = Types(request->multi_type_count, request->multi_types);
  call.parent = request->parent;
  call.editor_arg = request->editor_arg;
  call.script_lang = request->script_lang;
  call.script_name = request->script_name;
  // Reads script_count entries, and a count of zero or less reads none.
  for (int i = 0; i < request->script_count; ++i) {
    const ktvu_editor_script& s = request->scripts[i];
    call.scripts.push_back({s.dat_path, s.usr_path, s.cfg_path, s.script_type, s.script_lang,
                            s.multi_types != nullptr, Types(s.multi_type_count, s.multi_types)});
  }
  self->editors_.push_back(call);
  return self->end_code_;
}

}  // namespace test
}  // namespace ktvu
