// The wildcard directory scan on a directory of 20,000 files (10,000 "extra_N.txt" and
// 10,000 "action_N.c", as a large script directory holds), and the compiled pattern
// alone on the same names in memory:
//   ScanDirectory     "*.inf" matches nothing (a protocol's pattern in a script
//                     directory), "*.c" half the names, "*" every name (all sorted);
//   PatternMatch      the matching alone, with an end-compared pattern ("*.c") and
//                     one that needs the general pass ("action_?*.c").
// Counters: "names/s" directory entries examined per second and "time/name".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/platform/path.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;

class Directory {
 public:
  Directory() {
    root_ = (fs::temp_directory_path() / ("ktvu-bench-scan-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (int i = 0; i < kFiles / 2; ++i) {
      names_.push_back("extra_" + std::to_string(i) + ".txt");
      names_.push_back("action_" + std::to_string(i) + ".c");
    }
    for (const std::string& name : names_) std::ofstream(root_ + "/" + name);
  }
  ~Directory() { fs::remove_all(root_); }

  const std::string& root() const { return root_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::string root_;
  std::vector<std::string> names_;
};

Directory& TheDirectory() {
  static Directory directory;
  return directory;
}

void SetCounters(benchmark::State& state, size_t names) {
  const double total = static_cast<double>(names) * static_cast<double>(state.iterations());
  state.counters["names/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
  state.counters["time/name"] =
      benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const char* const kScanPatterns[] = {"*.inf", "*.c", "*"};

void BM_ScanDirectory(benchmark::State& state) {
  const char* pattern = kScanPatterns[state.range(0)];
  const std::string search = TheDirectory().root() + "/" + pattern;
  std::vector<std::string> names;
  for (auto _ : state) {
    ktvu::ScanDirectory(search, &names);
    benchmark::DoNotOptimize(names.data());
  }
  state.SetLabel(pattern);
  state.counters["matches"] = static_cast<double>(names.size());
  SetCounters(state, TheDirectory().names().size());
}
BENCHMARK(BM_ScanDirectory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

const char* const kMatchPatterns[] = {"*.c", "action_?*.c"};

void BM_PatternMatch(benchmark::State& state) {
  const char* text = kMatchPatterns[state.range(0)];
  const std::vector<std::string>& names = TheDirectory().names();
  size_t matches = 0;
  for (auto _ : state) {
    const ktvu::WildcardPattern pattern(text);
    matches = 0;
    for (const std::string& name : names) matches += pattern.Matches(name) ? 1 : 0;
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(text);
  state.counters["matches"] = static_cast<double>(matches);
  SetCounters(state, names.size());
}
BENCHMARK(BM_PatternMatch)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
