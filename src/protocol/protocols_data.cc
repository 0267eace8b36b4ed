// A script's recorded and regenerated protocols, and its script language.
#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/protocol/protocol.h"

namespace {

// Size of the buffer the first action's name is read from.
constexpr size_t kActionKeysSize = 1024;

// Copies text into dst when it fits with its terminator.
int CopyIfFits(const std::string& text, char* dst, int dst_size) {
  if (!ktvu::FitText(text, ktvu::Cut::kNothing, dst, static_cast<size_t>(dst_size)).whole) {
    return KTVU_E_TOO_SMALL;
  }
  return 0;
}

}  // namespace

int ktvu_get_protocols_data(const char* usr_path, const char* key, int common_names, char* dst,
                            int dst_size) {
  constexpr char kOp[] = "ktvu_get_protocols_data";
  KTVU_CHECK_ARG(usr_path != nullptr && key != nullptr && dst != nullptr && dst_size > 0, kOp);
  dst[0] = '\0';
  std::string text;
  int count = ktvu::ReadUsrValue(usr_path, "General", "Type", "", &text);
  if (count < 0) return count;
  // Only a multi-protocol script keeps its protocols in a key of their own; the type
  // of any other script is its one protocol.
  if (os_stricmp(text.c_str(), "multi") == 0) {
    count = ktvu::ReadUsrValue(usr_path, "General", key, "", &text);
    if (count < 0) return count;
  }
  if (!common_names) return CopyIfFits(text, dst, dst_size);

  KtpReader* reader = ktvu::Session().protocol_reader.get();
  if (reader == nullptr) return ktvu::InternalError(KTVU_E_NO_READER, kOp);
  // Every protocol's common name is followed by a comma, the last one too.
  std::string names;
  if (!text.empty()) {
    text += ',';
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
      std::string name = text.substr(start, comma - start);
      reader->AddProtocol(name);
      names += reader->GetSectionKey(name, "Protocol", "CommonName", "");
      names += ',';
    }
  }
  return CopyIfFits(names, dst, dst_size);
}

int ktvu_get_regenerate_protocols(const char* usr_path, int common_names, char* dst, int dst_size) {
  return ktvu::Guarded("ktvu_get_regenerate_protocols", [&] {
    return ktvu_get_protocols_data(usr_path, "GenerateTypes", common_names, dst, dst_size);
  });
}

int ktvu_get_recoreded_protocols(const char* usr_path, int common_names, char* dst, int dst_size) {
  return ktvu::Guarded("ktvu_get_recoreded_protocols", [&] {
    return ktvu_get_protocols_data(usr_path, "RecordedProtocols", common_names, dst, dst_size);
  });
}

int ktvu_get_script_language(const char* usr_path) {
  if (usr_path == nullptr || usr_path[0] == '\0') return -1;
  // The first key of [Actions] names the first action; its value is the action's file.
  // The key list as a 1024-byte buffer holds it: a first key too long for it is none.
  ktvu::IniList keys = ktvu::ReadIniKeys(usr_path, "Actions", ktvu::Report::kMessage);
  if (keys.code != 0) return -1;
  char first[kActionKeysSize];
  ktvu::FitText(keys.items, ktvu::Cut::kEntries, first, sizeof first);
  if (first[0] == '\0') return -1;
  std::string file;
  if (ktvu::ReadUsrValue(usr_path, "Actions", first, "", &file) < 0) return -1;
  size_t dot = file.find('.');
  if (dot == std::string::npos) return -1;
  const char* ext = file.c_str() + dot + 1;
  if (ext[0] == 'c') return 0;
  static const char* const kNames[] = {"vb", "vbs", "java", "js"};
  for (int code = 1; code <= 4; ++code) {
    if (os_stricmp(ext, kNames[code - 1]) == 0) return code;
  }
  return -1;
}
