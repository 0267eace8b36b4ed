// CParamEngine: construction from param.dat, the parameter braces, copy and release.
#include <cstring>
#include <new>
#include <string_view>

#include "components/paramsvc/param_engine_impl.h"
#include "src/ini/ini.h"

namespace {

// Copies text into a brace field, cut to the field and always terminated. An absent or
// empty value gives the default: a parameter brace is never empty.
void SetBrace(const ktvu::ini::Document& param_dat, const char* key, const char* default_value,
              char* field, size_t field_size) {
  std::string_view value;
  if (!param_dat.Get("Braces", key, &value) || value.empty()) value = default_value;
  const size_t length = value.size() < field_size - 1 ? value.size() : field_size - 1;
  std::memcpy(field, value.data(), length);
  field[length] = '\0';
}

}  // namespace

CParamEngine::Impl::Impl(const Impl& other) : next(other.next) {
  params.reserve(other.params.size());
  for (const auto& param : other.params) {
    params.push_back(std::make_unique<paramsvc::Param>(*param));
  }
}

CParamEngine::CParamEngine(const char* param_dat_path, int flags) : impl_(new Impl()) {
  (void)flags;
  ktvu::ini::Document param_dat;
  if (param_dat_path != nullptr) param_dat.Load(param_dat_path);  // unreadable: defaults
  SetBrace(param_dat, "Left", "{", left_brace_, sizeof left_brace_);
  SetBrace(param_dat, "Right", "}", right_brace_, sizeof right_brace_);
}

CParamEngine::~CParamEngine() { delete impl_; }

// A byte-for-byte copy would leave two engines owning one parameter list (and freeing
// it twice): the copy takes the braces and a list of its own.
CParamEngine& CParamEngine::operator=(const CParamEngine& other) {
  if (this == &other) return *this;
  Impl* copy = new Impl(*other.impl_);
  delete impl_;
  impl_ = copy;
  std::memcpy(left_brace_, other.left_brace_, sizeof left_brace_);
  std::memcpy(right_brace_, other.right_brace_, sizeof right_brace_);
  return *this;
}

std::string CParamEngine::GetLeftBrace() const { return left_brace_; }

std::string CParamEngine::GetRightBrace() const { return right_brace_; }
