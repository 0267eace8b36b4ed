// ossvc32 path services: lexical, both separators read.
#include <string>
#include <string_view>

#include "components/ossvc32/bounded.h"
#include "src/outside/ossvc32.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

namespace {

// Reads only the first two bytes and needs an ASCII letter followed by a colon, as in "C:";
// os_split_path checks that there are two bytes before it calls this.
bool HasDrive(const char* path) {
  return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':';
}

// The last byte that ktvu::IsSeparator accepts, or null when there is none; in "a/b\c" it points
// at the backslash.
const char* LastSeparator(const char* path) {
  const char* last = nullptr;
  for (const char* p = path; *p != '\0'; ++p) {
    if (ktvu::IsSeparator(*p)) last = p;
  }
  return last;
}

}  // namespace

char* os_get_dir_name(const char* path, char* buffer) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  if (path == nullptr) return buffer;
  // A directory that is too long is cut rather than refused, so the buffer still holds a
  // terminated prefix; a null path gives the empty text.
  ossvc32::StoreCut(ktvu::DirName(path), buffer, OS_PATH_BUFFER);
  return buffer;
}

const char* os_extract_file_name(const char* path) {
  if (path == nullptr) return nullptr;
  const char* last = LastSeparator(path);
  // Points into path itself and copies nothing: "dir/x.txt" gives "x.txt", "x.txt" gives itself,
  // and "dir/" gives the empty text after the slash.
  return last != nullptr ? last + 1 : path;
}

// drive "X:", dir up to and including the last separator, name, and ext from the
// file name's last dot on; each part that is asked for is written, cut to fit.
void os_split_path(const char* path, char* drive, char* dir, char* name, char* ext) {
  std::string_view rest = path != nullptr ? path : "";
  std::string_view drive_part;
  // Only a letter and a colon at the very start count as a drive; they are taken off before the
  // separator search.
  if (rest.size() >= 2 && HasDrive(rest.data())) {
    drive_part = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  // For "C:\a\b.tar.gz", rest is "\a\b.tar.gz", so dir is "\a\" and file is "b.tar.gz"; the last
  // dot then gives name "b.tar" and ext ".gz", and ".profile" gives an empty name.
  size_t cut = rest.find_last_of("/\\");
  std::string_view dir_part =
      cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut + 1);
  std::string_view file = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  size_t dot = file.rfind('.');
  std::string_view ext_part = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  std::string_view name_part = file.substr(0, file.size() - ext_part.size());
  // Each output that is passed in is taken to hold OS_PATH_BUFFER bytes.
  if (drive != nullptr) ossvc32::StoreCut(drive_part, drive, OS_PATH_BUFFER);
  if (dir != nullptr) ossvc32::StoreCut(dir_part, dir, OS_PATH_BUFFER);
  if (name != nullptr) ossvc32::StoreCut(name_part, name, OS_PATH_BUFFER);
  if (ext != nullptr) ossvc32::StoreCut(ext_part, ext, OS_PATH_BUFFER);
}

char* os_full_path(char* out, const char* path, size_t size) {
  if (out == nullptr || size == 0) return nullptr;
  out[0] = '\0';
  if (path == nullptr) return nullptr;
  std::string full = ktvu::Env::Default()->AbsolutePath(path);
  if (full.empty()) return nullptr;
  // A path too long for size leaves out empty and returns null, never a cut path.
  return ossvc32::StoreWhole(full, out, size) ? out : nullptr;
}

int os_is_absolute_path_name(const char* path) { return ktvu::IsAbsolutePath(path) ? 1 : 0; }
