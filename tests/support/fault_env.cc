#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {

FaultEnv::FaultEnv() : base_(Env::Platform()), previous_(Env::Install(this)) {}

FaultEnv::~FaultEnv() { Env::Install(previous_); }

void FaultEnv::FailNext(Op op, int count, int skip) {
  rules_[op].fail_next = count;
  rules_[op].skip = skip;
}

void FaultEnv::FailAlways(Op op, const std::string& fragment) {
  rules_[op].always = true;
  rules_[op].fragment = fragment;
}

void FaultEnv::Clear(Op op) {
  Rule& rule = rules_[op];
  rule.skip = rule.fail_next = 0;
  rule.always = false;
  rule.fragment.clear();
}

bool FaultEnv::ShouldFail(Op op, const std::string& path) {
  Rule& rule = rules_[op];
  ++rule.calls;
  bool fail = false;
  if (rule.always && path.find(rule.fragment) != std::string::npos) {
    fail = true;
  } else if (rule.fail_next > 0) {
    if (rule.skip > 0) {
      --rule.skip;
    } else {
      --rule.fail_next;
      fail = true;
    }
  }
  if (fail) ++rule.failures;
  return fail;
}

bool FaultEnv::WriteNewFile(const std::string& path, const char* data, size_t size) {
  return !ShouldFail(kWriteNewFile, path) && base_->WriteNewFile(path, data, size);
}
bool FaultEnv::RenameFile(const std::string& from, const std::string& to) {
  // A fragment may name either end of the rename.
  return !ShouldFail(kRenameFile, from + "\n" + to) && base_->RenameFile(from, to);
}
bool FaultEnv::CreateDirs(const std::string& path) {
  return !ShouldFail(kCreateDirs, path) && base_->CreateDirs(path);
}
bool FaultEnv::RemoveTree(const std::string& path) {
  return !ShouldFail(kRemoveTree, path) && base_->RemoveTree(path);
}
bool FaultEnv::AllowAllocation(size_t size) {
  return !ShouldFail(kAllocation, std::string()) && base_->AllowAllocation(size);
}

// Everything else passes straight through.
bool FaultEnv::ReadFile(const std::string& path, std::string* contents) {
  return base_->ReadFile(path, contents);
}
bool FaultEnv::RemoveFile(const std::string& path) { return base_->RemoveFile(path); }
bool FaultEnv::FileExists(const std::string& path) { return base_->FileExists(path); }
bool FaultEnv::DirExists(const std::string& path) { return base_->DirExists(path); }
bool FaultEnv::Access(const std::string& path, int mode) { return base_->Access(path, mode); }
bool FaultEnv::GetMode(const std::string& path, unsigned* mode) {
  return base_->GetMode(path, mode);
}
bool FaultEnv::SetMode(const std::string& path, unsigned mode) {
  return base_->SetMode(path, mode);
}
bool FaultEnv::ModTime(const std::string& path, int64_t* seconds) {
  return base_->ModTime(path, seconds);
}
bool FaultEnv::SameFile(const std::string& a, const std::string& b) {
  return base_->SameFile(a, b);
}
bool FaultEnv::ListDir(const std::string& dir, std::vector<std::string>* names) {
  return base_->ListDir(dir, names);
}
std::string FaultEnv::ProgramDir() { return base_->ProgramDir(); }
std::string FaultEnv::ExecutablePath() { return base_->ExecutablePath(); }
std::string FaultEnv::TempDir() { return base_->TempDir(); }
std::string FaultEnv::AbsolutePath(const std::string& path) { return base_->AbsolutePath(path); }
std::string FaultEnv::GetEnv(const char* name) { return base_->GetEnv(name); }

}  // namespace test
}  // namespace ktvu
