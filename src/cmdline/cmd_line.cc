// The options a script's driver gets from the script's settings: the emulated modem
// speed (with the socket extension that emulates it) and the non-working days of
// date parameters. Every option begins with a blank, so the caller appends the text
// to the driver's command line unchanged.
#include "src/cmdline/cmd_line.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/ini/profile.h"
#include "src/outside/ossvc32.h"
#include "src/protocol/protocol.h"

namespace {

constexpr char kOp[] = "ktvu_get_script_cmd_line";
// The smallest cmd_line buffer accepted.
constexpr int kSmallestBuffer = 143;
// Buffer sizes of the reads; they bound each value, and so the whole text.
constexpr unsigned kValueSize = 2048;
constexpr unsigned kSpeedTextSize = 100;
constexpr size_t kDaysSize = 128;

constexpr const char* kWebTypes[] = {"VXWeb",      "WinSockWeb", "VoiceXML", "WAP",
                                     "as_web",     "VB-Web",     "Wendal",   "General-Vbs",
                                     "General-Js", "General-Vba"};

bool EqualsNoCase(const char* a, const char* b) { return os_stricmp(a, b) == 0; }

bool IsWebType(const char* type) {
  for (const char* web : kWebTypes) {
    if (EqualsNoCase(type, web)) return true;
  }
  return false;
}

// The value of the leading decimal digits (with an optional sign) of text; 0 when
// there are none. Values beyond int are held at its limits.
int LeadingInt(const std::string& text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Reads of the script descriptor; a descriptor that cannot be read gives empty texts.
class Descriptor {
 public:
  explicit Descriptor(const char* usr_path) : usr_path_(usr_path) {}
  std::string Get(const char* section, const char* key, const char* default_value,
                  unsigned size = kValueSize) const {
    // One fixed buffer of size bytes: a longer value is cut to size - 1 characters,
    // which bounds every option and so the whole command line.
    std::vector<char> buffer(size, '\0');
    ktvu::IniValueView value = ktvu::PeekIniValue(usr_path_, section, key, ktvu::Report::kMessage);
    if (ktvu::FitUsrValue(value, default_value, buffer.data(), size) < 0) return std::string();
    return std::string(buffer.data());
  }
  // The speed of speed_key when enable_key begins with '1' and the speed text does not
  // begin with '0', else 0. *enable receives the enable text.
  int EnabledSpeed(const char* section, const char* enable_key, const char* enable_default,
                   const char* speed_key, std::string* enable) const {
    *enable = Get(section, enable_key, enable_default);
    if ((*enable)[0] != '1') return 0;
    std::string speed = Get(section, speed_key, "0");
    return speed[0] == '0' ? 0 : LeadingInt(speed);
  }

 private:
  const char* usr_path_;
};

bool DecidesSpeed(const std::string& enable) { return enable[0] == '0' || enable[0] == '1'; }

// Mode 0: one speed. The script's own [ModemSpeed] section decides when it says so
// (and always for a test case without automation); otherwise the protocol's section.
int SingleSpeed(const Descriptor& usr, const char* type) {
  std::string enable;
  bool decided = false;
  int speed = usr.EnabledSpeed("ModemSpeed", "EnableModemSpeed", "#", "ModemSpeed", &enable);
  decided = DecidesSpeed(enable);
  if (speed == 0) {
    speed =
        usr.EnabledSpeed("ModemSpeed", "EnableCustomModemSpeed", "#", "CustomModemSpeed", &enable);
    decided = decided || DecidesSpeed(enable);
  }
  if (EqualsNoCase(type, "Wendal") && usr.Get("RtsConfigfuration", "AutMode", "0")[0] == '0') {
    decided = true;
  }
  if (decided) return speed;

  const char* section = nullptr;
  if (IsWebType(type)) {
    section = "Web";
  } else if (EqualsNoCase(type, "Real") || EqualsNoCase(type, "WinSock")) {
    section = "Real";
  } else if (EqualsNoCase(type, "Oracle_NCA")) {
    if (!EqualsNoCase(usr.Get("MSS", "EnableModemSpeed", "False").c_str(), "True")) return speed;
    std::string bps = usr.Get("MSS", "ModemSpeedBps", "0");
    return bps[0] == '0' ? 0 : LeadingInt(bps);
  } else {
    return speed;
  }
  speed = usr.EnabledSpeed(section, "EnableModemSpeed", "0", "ModemSpeed", &enable);
  if (speed == 0) {
    speed = usr.EnabledSpeed(section, "EnableCustomModemSpeed", "0", "CustomModemSpeed", &enable);
  }
  return speed;
}

// Other modes, for mobile protocols: separate download and upload speeds. Empty when
// the mode emulates nothing.
std::string DownloadUploadOption(const Descriptor& usr, int mode) {
  std::string download;
  std::string upload;
  if (mode == 2) {
    std::string both = usr.Get("ModemSpeed", "ModemSpeedDownloadAndUpload", "", kSpeedTextSize);
    size_t comma = both.find(',');
    if (comma != std::string::npos) {
      download = both.substr(0, comma);
      upload = both.substr(comma + 1);
    }
  } else if (mode == 3) {
    // Stored with '-' between the values of a range; the driver reads commas.
    download = usr.Get("ModemSpeed", "ModemSpeedDownload", "", kSpeedTextSize);
    upload = usr.Get("ModemSpeed", "ModemSpeedUpload", "", kSpeedTextSize);
    for (std::string* text : {&download, &upload}) {
      for (char& c : *text) {
        if (c == '-') c = ',';
      }
    }
    if (download.empty() && upload.empty()) mode = 1;
  }
  if (mode == 1) return std::string();
  return " -ModemDownloadSpeed " + download + " -ModemUploadSpeed " + upload +
         " -extra_ext kt_socks";
}

// Result of the protocol check of a combined type string.
enum class Protocols { kEmulate, kNoOptions, kNoReader };

// A combined type gets options only when every protocol but the mobile ones shows the
// modem speed page; *mobile tells whether a mobile protocol is among them.
Protocols CheckProtocols(const char* type, bool* mobile) {
  std::string rest = std::string(type + kMultiPrefixLength) + "+";
  size_t start = 0;
  for (size_t plus; (plus = rest.find('+', start)) != std::string::npos && plus != start;
       start = plus + 1) {
    std::string name = rest.substr(start, plus - start);
    if (ktvu_is_mobile_type(name.c_str())) {
      *mobile = true;
      continue;
    }
    KtpReader* reader = ktvu::Session().protocol_reader.get();
    if (reader == nullptr) return Protocols::kNoReader;
    ktvu_spaces_to_underscores(&name);
    reader->AddProtocol(name);
    std::string tabs = reader->GetSectionKey(name, "Pellam", "CFG_TAB_DLL", "");
    for (char& c : tabs) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tabs.find("modemspeedtab") == std::string::npos) return Protocols::kNoOptions;
  }
  return Protocols::kEmulate;
}

}  // namespace

bool ktvu_is_mobile_type(const char* name) {
  return name != nullptr && (EqualsNoCase(name, "Mobile") || EqualsNoCase(name, "Web2UIMob") ||
                             EqualsNoCase(name, "Web2UI"));
}

int ktvu_get_script_cmd_line(const char* type, const char* usr_path, char* cmd_line,
                             int* cmd_line_len) {
  return ktvu::Guarded(kOp, [&]() -> int {
    if (type == nullptr || usr_path == nullptr || cmd_line == nullptr || cmd_line_len == nullptr ||
        *cmd_line_len < kSmallestBuffer) {
      return -1;
    }
    std::string text;
    bool mobile = false;
    if (ktvu_is_combined_type(type)) {
      switch (CheckProtocols(type, &mobile)) {
        case Protocols::kNoReader:
          return ktvu::InternalError(KTVU_E_NO_READER, kOp);
        case Protocols::kNoOptions:
          cmd_line[0] = '\0';
          *cmd_line_len = 0;
          return 0;
        case Protocols::kEmulate:
          break;
      }
    }

    Descriptor usr(usr_path);
    int mode = LeadingInt(usr.Get("ModemSpeed", "ModemSpeedMode", "0"));
    if (mode == 0) {
      int speed = SingleSpeed(usr, type);
      if (speed > 0) text = " -ModemSpeed " + std::to_string(speed) + " -extra_ext kt_socks";
    } else if (mobile || ktvu_is_mobile_type(type)) {
      text = DownloadUploadOption(usr, mode);
    }

    char days[kDaysSize] = {};
    ktvu::GetProfileString("Misc", "NonWorkingDays", "6,7", days, sizeof days, "pellam.ini");
    if (days[0] != '\0') text += std::string(" -param_non_working_days \"") + days + "\"";

    // The text and its terminator must fit the caller's buffer; otherwise nothing of
    // it is written.
    if (text.size() + 1 > static_cast<size_t>(*cmd_line_len)) return -1;
    std::memcpy(cmd_line, text.c_str(), text.size() + 1);
    *cmd_line_len = static_cast<int>(text.size());
    return 0;
  });
}
