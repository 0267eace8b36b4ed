// What a CParamEngine holds behind its pointer: the parameter list and its walk.
#ifndef KTVU_COMPONENTS_PARAMSVC_PARAM_ENGINE_IMPL_H_
#define KTVU_COMPONENTS_PARAMSVC_PARAM_ENGINE_IMPL_H_

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/outside/paramsvc.h"

namespace paramsvc {

// One parameter: the keys of its section with their values, in file order. A handle
// (ParamHandle) is the address of one of these.
struct Param {
  std::vector<std::pair<std::string, std::string>> attributes;
};

}  // namespace paramsvc

struct CParamEngine::Impl {
  // Owned one by one so that handles stay valid while files are appended.
  std::vector<std::unique_ptr<paramsvc::Param>> params;
  // The walk: the index of the parameter GetNextParam hands out next. A position
  // (ParamPos) is the address of this field.
  size_t next = 0;

  Impl() = default;
  // A deep copy: the copy owns parameters of its own.
  Impl(const Impl& other);
};

#endif  // KTVU_COMPONENTS_PARAMSVC_PARAM_ENGINE_IMPL_H_
