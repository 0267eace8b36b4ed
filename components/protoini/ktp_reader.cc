// KtpReader: finding and loading descriptors, and the single-type lookup.
#include <climits>
#include <cstring>

#include "components/protoini/ktp_reader_impl.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

namespace {

// The descriptors of the installation that holds the running program: the parent of
// the program's directory, then dat/protocols (as the session finds the installation).
std::string InstalledProtocolsDir() {
  const std::string installation = ktvu::DirName(ktvu::Env::Default()->ProgramDir());
  // An empty installation leaves dir empty, and then no descriptor is loaded.
  if (installation.empty()) return std::string();
  return ktvu::JoinPath(installation, {"dat", "protocols"});
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

namespace protoini {

int ToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // Only one sign is taken, so "--5" reads 0 because the byte after the sign is not a digit.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits stop accumulating once value passes INT_MAX+1, so a long run cannot overflow long
    // long and is clamped below. Keeping INT_MAX+1 lets "-2147483648" reach INT_MIN exactly.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ToBool(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t end = text.size();
  while (end > i && IsBlank(text[end - 1])) --end;
  std::string_view word = text.substr(i, end - i);
  auto equals = [word](const char* name) {
    if (word.size() != std::strlen(name)) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      char c = word[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != name[k]) return false;
    }
    return true;
  };
  // Blanks are trimmed and letters folded, so " Yes " reads 1; anything else goes through ToInt,
  // so "2abc" reads 1 and "no" or "false" read 0.
  if (equals("true") || equals("yes")) return 1;
  return ToInt(word) != 0 ? 1 : 0;
}

}  // namespace protoini

const KtpReader::Impl::Loaded& KtpReader::Impl::Descriptor(const std::string& type) {
  auto it = descriptors.find(type);
  if (it != descriptors.end()) return it->second;
  // The entry is made before the load is tried, so a missing or refused descriptor is cached as
  // not found and never looked for again. The returned reference survives later insertions because
  // unordered_map does not move its elements.
  Loaded& loaded = descriptors[type];
  // A name that climbs out of the directory names no descriptor.
  const bool plain = !type.empty() && type.find_first_of("\\/") == std::string::npos &&
                     type != "." && type != "..";
  if (plain && !dir.empty()) {
    // The type "tcp" loads JoinPath(dir, "tcp.ktp"); found records whether that load succeeded.
    loaded.found = loaded.document.Load(ktvu::JoinPath(dir, type + ".ktp"));
  }
  return loaded;
}

bool KtpReader::Impl::Lookup(const std::string& type, const char* section, const char* key,
                             std::string_view* value) {
  // A null section or key reads as absent, so the callers fall back to the default.
  if (section == nullptr || key == nullptr) return false;
  return Descriptor(type).document.Get(section, key, value);
}

std::string KtpReader::Impl::ValueOrDefault(const std::string& type, const char* section,
                                            const char* key, const char* default_value) {
  std::string_view value;
  if (Lookup(type, section, key, &value)) return std::string(value);
  return std::string(protoini::View(default_value));
}

KtpReader::KtpReader(const std::string& protocols_dir) : impl_(new Impl()) {
  // Trailing separators go, but a lone separator stays, so "/p//" becomes "/p" while "/" stays the
  // root.
  impl_->dir = protocols_dir.empty() ? InstalledProtocolsDir() : protocols_dir;
  while (impl_->dir.size() > 1 && ktvu::IsSeparator(impl_->dir.back())) impl_->dir.pop_back();
}

KtpReader::~KtpReader() = default;

int KtpReader::AddProtocol(const std::string& type) {
  // Loads the descriptor or reuses the cached one; a missing one gives 0 and stays cached.
  return impl_->Descriptor(type).found ? 1 : 0;
}

const char* KtpReader::GetSectionKey(const std::string& type, const char* section, const char* key,
                                     const char* default_value) {
  // Always returns a pointer: the empty text when the key is absent and the default is null.
  return impl_->Hand(impl_->ValueOrDefault(type, section, key, default_value));
}
