// A started session on a sandboxed installation, with message and editor handlers that
// record what the user was shown and answer as the test says.
#ifndef KTVU_TESTS_SETTINGS_SETTINGS_FIXTURE_H_
#define KTVU_TESTS_SETTINGS_SETTINGS_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {

struct ShownMessage {
  std::string text;
  std::string caption;
  unsigned style = 0;
};

// The editor's description, copied out of the handler's call.
struct EditorScript {
  std::string dat_path, usr_path, cfg_path, script_type;
  int script_lang = -1;
  bool has_types = false;
  std::vector<std::string> types;
};
struct EditorCall {
  int setting_kind = 0;
  std::string dat_path, script_type, cfg_path;
  int multi_type = 0;
  bool has_types = false;
  std::vector<std::string> types;
  ktvu_window parent = nullptr;
  int editor_arg = 0;
  int script_lang = -1;
  std::string script_name;
  std::vector<EditorScript> scripts;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ktvu_copy_cfg_and_usp with the fixture's output buffers.
  int Copy(const char* usr, const char* src_cfg, const char* out_cfg, const char* src_usp,
           const char* out_usp);
  // Leaves a known message in the last error, to tell an untouched message from a new one.
  static std::string MarkLastError();
  // One value of an INI file as it is on disk now.
  static std::string DiskValue(const std::string& path, const char* section, const char* key);
  static bool Writable(const std::string& path);

  Sandbox box_;
  std::string install_;
  char dat_path_[KTVU_DAT_PATH_BUFFER_SIZE] = {};
  char type_[KTVU_TYPE_BUFFER_SIZE] = {};
  // What message boxes showed, and the answer to a question.
  std::vector<ShownMessage> messages_;
  int answer_ = KTVU_IDYES;
  // What editors were given, and their end code.
  std::vector<EditorCall> editors_;
  int end_code_ = KTVU_EDITOR_OK;

 private:
  static int RecordMessage(void* user_data, const char* text, const char* caption, unsigned style);
  static int RecordEditor(void* user_data, const ktvu_editor_request* request);
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_SETTINGS_SETTINGS_FIXTURE_H_
