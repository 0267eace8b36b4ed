// The process-wide session state. Only the lifecycle calls create and release it;
// every query reads it, and the parameter readers update its caches.
#ifndef KTVU_FRAME_SESSION_H_
#define KTVU_FRAME_SESSION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "src/outside/cfgstore.h"

class CParamEngine;
class KtpReader;

namespace ktvu {

struct HashTable;

constexpr int kFieldSize = 520;  // size of every text field of the session

// Owning handles of the session's parts, each released the way it was made.
struct StoreDeleter {
  void operator()(config_store* store) const;  // delete_config
};
struct ParamEngineDeleter {
  void operator()(CParamEngine* engine) const;  // the destructor, then maw_free of its block
};
struct ProtocolReaderDeleter {
  void operator()(KtpReader* reader) const;  // delete
};
struct HashTableDeleter {
  void operator()(HashTable* table) const;  // hash_destroy, values included
};
using StorePtr = std::unique_ptr<config_store, StoreDeleter>;
using ParamEnginePtr = std::unique_ptr<CParamEngine, ParamEngineDeleter>;
using ProtocolReaderPtr = std::unique_ptr<KtpReader, ProtocolReaderDeleter>;
using HashTablePtr = std::unique_ptr<HashTable, HashTableDeleter>;

// A parameter engine constructed in a block of memsvc (maw_malloc) with
// param_dat_path and 1; null when the block cannot be had or the constructor throws.
ParamEnginePtr NewParamEngine(const char* param_dat_path);

struct SessionState {
  int started = 0;     // the session is open
  int init_count = 0;  // ktvu_init levels not yet matched by ktvu_close
  StorePtr store;
  ParamEnginePtr param_engine;
  ProtocolReaderPtr protocol_reader;
  char pellam_dat_path[kFieldSize] = {};
  char param_dat_path[kFieldSize] = {};
  char protocols_dir[kFieldSize] = {};  // with a trailing separator
  char last_error[kFieldSize] = {};
  char data_dir[kFieldSize] = {};  // may hold "None"
  char temp_dir[kFieldSize] = {};
  int skip_validate = 0;
  int active_app = 0;  // survives ktvu_end
  // Line counts of parameter data files by count key, each with the modification time
  // its file had when counted; emptied by ktvu_init.
  struct LineCount {
    int count;
    int32_t mod_time;
  };
  std::unordered_map<std::string, LineCount> line_count_cache;
  int32_t line_count_cache_time = 0;  // newest data-file time seen; never reset
  HashTablePtr row_count_table;       // made by ktvu_init, destroyed by ktvu_close
};

// The one session of the process.
SessionState& Session();

// Copies text into a session field when it fits with its terminator; false (field
// unchanged) otherwise.
bool SetField(char (&field)[kFieldSize], const char* text);

}  // namespace ktvu

#endif  // KTVU_FRAME_SESSION_H_
