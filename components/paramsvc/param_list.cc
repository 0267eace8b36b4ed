// CParamEngine: reading parameter files into the list, walking it, and the attributes
// of one parameter.
//
// A parameter file is an INI file; each section whose name begins with "parameter:"
// (without regard to case) is one parameter, its keys are the parameter's attributes.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include "components/paramsvc/param_engine_impl.h"
#include "src/ini/ini.h"

namespace {

constexpr std::string_view kParameterPrefix = "parameter:";

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsParameterSection(std::string_view name) {
  return name.size() >= kParameterPrefix.size() &&
         EqualNoCase(name.substr(0, kParameterPrefix.size()), kParameterPrefix);
}

}  // namespace

int CParamEngine::AddParamFile(const char* path, int flags) {
  (void)flags;
  if (path == nullptr) return -1;
  ktvu::ini::Document file;
  if (!file.Load(path)) return -1;
  // A section named twice is one section (its first occurrence), as everywhere in INI
  // files: it gives one parameter. The set keeps the check constant-time per section, so
  // a file of thousands of parameters loads in linear time.
  std::vector<std::string_view> names;
  std::unordered_set<std::string> seen;
  file.ForEachSection([&names, &seen](std::string_view name) {
    if (!IsParameterSection(name)) return;
    if (!seen.insert(LowerAscii(name)).second) return;
    names.push_back(name);
  });
  for (std::string_view name : names) {
    auto param = std::make_unique<paramsvc::Param>();
    file.ForEachKey(name, [&param](std::string_view key, std::string_view value) {
      param->attributes.emplace_back(std::string(key), std::string(value));
    });
    impl_->params.push_back(std::move(param));
  }
  return 0;
}

ParamPos CParamEngine::GetHeadParamPos() {
  impl_->next = 0;
  return &impl_->next;
}

ParamHandle CParamEngine::GetNextParam(ParamPos pos) {
  if (pos != &impl_->next || impl_->next >= impl_->params.size()) return nullptr;
  return impl_->params[impl_->next++].get();
}

int CParamEngine::ClearParamList() {
  impl_->params.clear();
  impl_->next = 0;
  return 0;
}

int CParamEngine::GetAttribExt(ParamHandle param, const char* name, char** value, int* length) {
  if (value != nullptr) *value = nullptr;
  if (length != nullptr) *length = 0;
  if (param == nullptr || name == nullptr || value == nullptr) return -1;
  const auto* p = static_cast<const paramsvc::Param*>(param);
  for (const auto& attribute : p->attributes) {
    if (!EqualNoCase(attribute.first, name)) continue;  // the first of equal names wins
    const std::string& text = attribute.second;
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy == nullptr) return -2;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    *value = copy;
    if (length != nullptr) *length = static_cast<int>(text.size());
    return 0;
  }
  return 1;
}

void CParamEngine::GetAttribFree(char** value) {
  if (value == nullptr) return;
  delete[] * value;
  *value = nullptr;
}
