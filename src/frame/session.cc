#include "src/frame/session.h"

#include <cstring>
#include <new>

#include "src/containers/hash.h"
#include "src/outside/cfgstore.h"
#include "src/outside/memsvc.h"
#include "src/outside/paramsvc.h"
#include "src/outside/protoini.h"

namespace ktvu {

SessionState& Session() {
  // Built on first use and never destroyed: exports may run from other objects'
  // destructors at process exit.
  static SessionState* state = new SessionState();
  return *state;
}

void StoreDeleter::operator()(config_store* store) const { delete_config(store); }

void ParamEngineDeleter::operator()(CParamEngine* engine) const {
  engine->~CParamEngine();
  maw_free(engine);
}

void ProtocolReaderDeleter::operator()(KtpReader* reader) const { delete reader; }

void HashTableDeleter::operator()(HashTable* table) const { hash_destroy(table); }

ParamEnginePtr NewParamEngine(const char* param_dat_path) {
  void* block = maw_malloc(sizeof(CParamEngine));
  if (block == nullptr) return nullptr;
  try {
    return ParamEnginePtr(new (block) CParamEngine(param_dat_path, 1));
  } catch (...) {
    maw_free(block);
    return nullptr;
  }
}

bool SetField(char (&field)[kFieldSize], const char* text) {
  if (text == nullptr) return false;
  size_t length = std::strlen(text);
  if (length >= kFieldSize) return false;
  // memmove: text may be (part of) another field, or this one.
  std::memmove(field, text, length + 1);
  return true;
}

}  // namespace ktvu
