// paramsvc: CParamEngine, the parameter-file engine. Its memory comes from memsvc
// (the session constructs it in place in a maw_malloc block).
#ifndef KTVU_OUTSIDE_PARAMSVC_H_
#define KTVU_OUTSIDE_PARAMSVC_H_

#include <string>

#include "include/kt_pellam.h"

// A parameter of the engine's list, as GetNextParam hands it out.
typedef void* ParamHandle;
// A position of a walk over the list.
typedef void* ParamPos;

class CParamEngine {
 public:
  // Reads the parameter braces from param.dat ([Braces] Left and Right, defaults "{"
  // and "}").
  CParamEngine(const char* param_dat_path, int flags);
  virtual ~CParamEngine();
  CParamEngine(const CParamEngine&) = delete;
  KTVU_EXPORT CParamEngine& operator=(const CParamEngine& other);

  // Appends the parameters of one parameter file (INI sections "parameter:<...>").
  int AddParamFile(const char* path, int flags);
  ParamPos GetHeadParamPos();
  // The next parameter, advancing pos; null at the end.
  ParamHandle GetNextParam(ParamPos pos);
  int ClearParamList();
  // 0 and a heap copy of the value in *value (also of an empty value) when the
  // parameter has the attribute; nonzero when it does not.
  int GetAttribExt(ParamHandle param, const char* name, char** value, int* length);
  void GetAttribFree(char** value);

  KTVU_EXPORT std::string GetLeftBrace() const;
  KTVU_EXPORT std::string GetRightBrace() const;

 private:
  struct Impl;
  char left_brace_[16];
  char right_brace_[16];
  Impl* impl_;
};

#endif  // KTVU_OUTSIDE_PARAMSVC_H_
