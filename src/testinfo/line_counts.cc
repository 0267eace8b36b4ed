// Line counts of parameter data files, kept across calls in two session caches:
//
//   line_count_cache  count key "path:delimiter:start_row" -> last count, with the
//                     modification time its file had then. A count is used only while
//                     its file still has that time: a file that changed is counted
//                     again, and the counts of files that did not change stay good
//                     however new the changed one is. line_count_cache_time still
//                     follows the newest data-file time seen.
//   row_count_table   table key "delimiter:start_row:path" -> a ParamDataFile whose
//                     line_count_copy is the last good count. It lives for one data
//                     scope (ktvu_init to ktvu_close) and lets a file that cannot be read
//                     now keep the count it had.
#include <string>

#include "src/containers/hash.h"
#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/outside/gridio32.h"
#include "src/outside/ossvc32.h"
#include "src/testinfo/param_common.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

LineCounter g_line_counter = nullptr;

int CallLineCounter(const char* path, const char* delimiter, int* start_row) {
  LineCounter counter = g_line_counter != nullptr ? g_line_counter : &GetNumberOfLinesEx;
  return counter(path, delimiter, start_row);
}

void SetCounts(ParamDataFile* record, int count) {
  record->line_count = count;
  record->line_count_copy = count;
}

}  // namespace

LineCounter SetLineCounter(LineCounter counter) {
  LineCounter previous = g_line_counter != nullptr ? g_line_counter : &GetNumberOfLinesEx;
  g_line_counter = counter;
  return previous;
}

int CountDataFileLines(ParamDataFile* record, const std::string& table_key,
                       const std::string& count_key) {
  SessionState& session = Session();
  int mod_time = os_get_file_last_mod_time32(record->path);

  int result = 0;
  int count;
  auto cached = session.line_count_cache.find(count_key);
  if (cached != session.line_count_cache.end() && cached->second.mod_time == mod_time) {
    count = cached->second.count;
  } else {
    int start_row = record->start_row;  // the counter may change its copy
    count = CallLineCounter(record->path, record->delimiter, &start_row);
    if (count < 0) {
      // Not a failure of the reader: the entry is still listed, with what is known.
      result = ReportUnloadable(KTVU_E_DATA_FILE, record->path);
    } else {
      session.line_count_cache[count_key] = {count, mod_time};
      if (mod_time > session.line_count_cache_time) session.line_count_cache_time = mod_time;
    }
  }

  // A session opened by ktvu_start alone has no table: nothing is remembered then.
  HashTable* table = session.row_count_table.get();
  auto* known =
      table != nullptr ? static_cast<ParamDataFile*>(hash_find(table, table_key.c_str())) : nullptr;
  if (known != nullptr) {
    if (count >= 0) known->line_count_copy = count;
    SetCounts(record, known->line_count_copy);
  } else if (count > 0) {
    SetCounts(record, count);
    if (table != nullptr) {
      // Only line_count_copy of the remembered record is used; the table frees it.
      DataFilePtr item = NewParamDataFile();
      if (item != nullptr) {
        item->line_count_copy = count;
        if (hash_insert(table, table_key.c_str(), item.get()) == 0) item.release();
      }
    }
  } else {
    // An empty file seen for the first time, or one never counted: unknown.
    SetCounts(record, -1);
  }
  return result;
}

}  // namespace ktvu
