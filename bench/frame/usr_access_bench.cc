// Cached reads of a script descriptor against re-reading the file at every call: the
// cached ktvu_get_usr_param answers from the store's hashed index, the profile-file
// function parses the whole file each time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/ini/profile.h"

namespace {

constexpr int kKeys = 10000;

// A descriptor of kKeys keys in [General], written once per process.
class Descriptor {
 public:
  Descriptor() {
    char dir[] = "/tmp/ktvu-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    dir_ = dir;
    path_ = dir_ + "/big.usr";
    std::ofstream out(path_);
    out << "[General]\n";
    for (int i = 0; i < kKeys; ++i) {
      keys_.push_back("Key" + std::to_string(i));
      out << keys_.back() << "=value of key " << i << "\n";
    }
  }
  ~Descriptor() {
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  const std::string& path() const { return path_; }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  std::string dir_;
  std::string path_;
  std::vector<std::string> keys_;
};

const Descriptor& TheDescriptor() {
  static Descriptor descriptor;
  return descriptor;
}

void BM_CachedUsrParam(benchmark::State& state) {
  setenv("KTVU_PROGRAM_DIR", KTVU_SAMPLE_INSTALL_DIR "/bin", 1);
  if (ktvu_start() != 0) {
    state.SkipWithError("ktvu_start failed");
    return;
  }
  const Descriptor& d = TheDescriptor();
  char out[260];
  size_t i = 0;
  for (auto _ : state) {
    const std::string& key = d.keys()[i];
    benchmark::DoNotOptimize(
        ktvu_get_usr_param(d.path().c_str(), "General", key.c_str(), "", out, sizeof out));
    if (++i == d.keys().size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  ktvu_end();
}
BENCHMARK(BM_CachedUsrParam);

void BM_UncachedProfileString(benchmark::State& state) {
  const Descriptor& d = TheDescriptor();
  char out[260];
  size_t i = 0;
  for (auto _ : state) {
    const std::string& key = d.keys()[i];
    benchmark::DoNotOptimize(
        ktvu::GetProfileString("General", key.c_str(), "", out, sizeof out, d.path().c_str()));
    if (++i == d.keys().size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncachedProfileString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
