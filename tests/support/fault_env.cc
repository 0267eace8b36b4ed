/*
 * Wraps the platform Env so that chosen calls can be made to fail: construction installs this
 * object and destruction reinstalls the Env that was in force before. Each call that can fail
 * first asks ShouldFail, which counts the call in that op's Rule and decides from either an always
 * rule with a path fragment or a skip-then-fail budget; only a call that passes reaches base_.
 * Files opened for writing are wrapped in a FaultFile that asks the same rules for writes, flushes
 * and closes. RandomBytes can be switched to a counter so that temporary names become predictable.
 */
#include "tests/support/fault_env.h"

#include <cstdio>
#include <memory>

namespace ktvu {
namespace test {

// base_ is declared before previous_, so Env::Platform() is read before Install(this) runs; calls
// are forwarded to base_, and previous_ is kept only for the destructor.
FaultEnv::FaultEnv() : base_(Env::Platform()), previous_(Env::Install(this)) {}

FaultEnv::~FaultEnv() { Env::Install(previous_); }

// Replaces any earlier budget for op and leaves the counters alone. Example: FailNext(op, 1, 2)
// lets calls 1 and 2 pass, fails call 3, and lets call 4 and later pass.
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

// A matching always rule wins and uses up no budget; otherwise skip is spent first, one per call,
// and only then does each call take one from fail_next.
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

// A file whose writing steps can be failed; the real file underneath is written as far as
// the steps before the failure went.
class FaultEnv::FaultFile : public WritableFile {
 public:
  // The base class is built before the members, so base->path() is read while base still owns the
  // file, before it is moved into base_.
  FaultFile(FaultEnv* env, std::unique_ptr<WritableFile> base)
      : WritableFile(base->path()), env_(env), base_(std::move(base)) {}
  bool Append(const char* data, size_t size) override {
    if (env_->ShouldFail(kWriteData, path())) {
      // A full disk takes part of the bytes before it refuses the rest.
      base_->Append(data, size / 2);
      // False is returned whatever the partial write answered; for a 7-byte append, 3 bytes are
      // left in the real file.
      return false;
    }
    return base_->Append(data, size);
  }
  bool Truncate(uint64_t size) override {
    // Truncate shares the kWriteData budget with Append, and a failed step never reaches the base.
    return !env_->ShouldFail(kWriteData, path()) && base_->Truncate(size);
  }
  bool SetOwner(uint32_t uid, uint32_t gid) override { return base_->SetOwner(uid, gid); }
  bool SetMode(unsigned mode) override { return base_->SetMode(mode); }
  bool Sync() override { return !env_->ShouldFail(kFlush, path()) && base_->Sync(); }
  bool Close() override {
    // The real file is closed before the rule is asked, so even a failed close leaves it closed
    // with its data written.
    bool closed = base_->Close();
    return !env_->ShouldFail(kClose, path()) && closed;
  }

 private:
  FaultEnv* env_;
  std::unique_ptr<WritableFile> base_;
};

std::unique_ptr<WritableFile> FaultEnv::Wrap(std::unique_ptr<WritableFile> file) {
  if (!file) return file;
  return std::make_unique<FaultFile>(this, std::move(file));
}

std::unique_ptr<WritableFile> FaultEnv::CreateExclusiveFile(const std::string& path,
                                                            bool* existed) {
  if (ShouldFail(kWriteNewFile, path)) {
    if (existed != nullptr) *existed = false;
    return nullptr;
  }
  return Wrap(base_->CreateExclusiveFile(path, existed));
}
std::unique_ptr<WritableFile> FaultEnv::OpenForRewrite(const std::string& path) {
  if (ShouldFail(kWriteNewFile, path)) return nullptr;
  return Wrap(base_->OpenForRewrite(path));
}
bool FaultEnv::RandomBytes(void* out, size_t size) {
  if (!predictable_random_) return base_->RandomBytes(out, size);
  // The counter goes in from the end of out backwards, low byte first, so out reads as n in
  // big-endian order with zeros in front; for size 8 and n = 5 that is seven zero bytes, then 5.
  unsigned n = random_calls_++;
  auto* bytes = static_cast<unsigned char*>(out);
  for (size_t i = 0; i < size; ++i) {
    bytes[size - 1 - i] = static_cast<unsigned char>(i < sizeof n ? (n >> (8 * i)) & 0xFF : 0);
  }
  return true;
}
std::string FaultEnv::PredictableSuffix(unsigned n) {
  char text[17];
  // Sixteen lowercase hex digits, zero-padded: n = 26 gives 000000000000001a, and the 17 bytes
  // hold them and the terminator.
  std::snprintf(text, sizeof text, "%016x", n);
  return text;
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
bool FaultEnv::ResolveWriteTarget(const std::string& path, WriteTarget* target) {
  return base_->ResolveWriteTarget(path, target);
}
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
