// ktvu_get_test_info on a script with 10,000 table parameters over 100 data files
// (1,000 lines of 50 bytes each):
//   Cold  each call in a fresh data scope (ktvu_close + ktvu_init empty both line-count
//         caches), so every data file is counted;
//   Warm  repeated calls in one data scope, answered from the caches.
// Counters: the line counter's calls per ktvu_get_test_info ("counts") and the distinct
// files it was asked about ("files"), which show each data file counted once however
// many parameters share it; "cached" is the size of the count cache after the call.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/session.h"
#include "src/outside/gridio32.h"
#include "src/testinfo/testinfo.h"

namespace {

namespace fs = std::filesystem;

constexpr int kParams = 10000;
constexpr int kFiles = 100;
constexpr int kLinesPerFile = 1000;

long g_counts = 0;
std::set<std::string> g_files;

int CountingCounter(const char* path, const char* delimiter, int* start_row) {
  ++g_counts;
  g_files.insert(path);
  return GetNumberOfLinesEx(path, delimiter, start_row);
}

// The installation and the script, made once in a temporary directory.
struct Fixture {
  std::string root;
  std::string usr;
  std::string cfg;

  Fixture() {
    root =
        (fs::temp_directory_path() / ("ktvu-bench-testinfo-" + std::to_string(getpid()))).string();
    fs::remove_all(root);
    fs::create_directories(root + "/install/bin");
    fs::copy(std::string(KTVU_SOURCE_DIR) + "/examples/install", root + "/install",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root + "/profile");
    setenv("KTVU_PROGRAM_DIR", (root + "/install/bin").c_str(), 1);
    setenv("KTVU_PROFILE_DIR", (root + "/profile").c_str(), 1);

    std::string dir = root + "/script";
    fs::create_directories(dir);
    std::string line(49, 'x');
    for (int f = 0; f < kFiles; ++f) {
      std::ofstream data(dir + "/data" + std::to_string(f) + ".dat");
      data << "Col\n";
      for (int i = 0; i < kLinesPerFile; ++i) data << line << '\n';
    }
    std::ofstream prm(dir + "/bench.prm");
    for (int p = 0; p < kParams; ++p) {
      prm << "[parameter:P" << p << "]\nParamName=P" << p << "\nType=Table\nTable=data"
          << p % kFiles
          << ".dat\nTableLocation=Local\nColumnName=Col\nDelimiter=,\nStartRow=1\n"
             "GenerateNewVal=EachIteration\nSelectNextRow=Sequential\n\n";
    }
    std::ofstream(dir + "/bench.usr")
        << "[General]\nType=VXWeb\nMajorVersion=5\nParameterFile=bench.prm\n";
    std::ofstream(dir + "/default.cfg") << "[Iterations]\nNumOfIterations=3\n";
    usr = dir + "/bench.usr";
    cfg = dir + "/default.cfg";
  }
  ~Fixture() { fs::remove_all(root); }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// One call; stops the benchmark when it fails or misses parameters.
bool GetTestInfo(benchmark::State& state, const Fixture& fixture) {
  TestInfo* info = nullptr;
  int rc = ktvu_get_test_info(fixture.usr.c_str(), fixture.cfg.c_str(), &info);
  int count = info != nullptr ? info->count : 0;
  ktvu_free_test_info(info);
  if (rc != 0 || count != kParams) {
    state.SkipWithError(
        ("ktvu_get_test_info: " + std::to_string(rc) + ", entries " + std::to_string(count))
            .c_str());
    return false;
  }
  return true;
}

void Report(benchmark::State& state, long calls) {
  state.counters["counts"] = static_cast<double>(g_counts) / static_cast<double>(calls);
  state.counters["files"] = static_cast<double>(g_files.size());
  state.counters["cached"] = static_cast<double>(ktvu::Session().line_count_cache.size());
  state.counters["params/s"] =
      benchmark::Counter(static_cast<double>(calls) * kParams, benchmark::Counter::kIsRate);
}

void BM_TestInfoCold(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  ktvu::LineCounter previous = ktvu::SetLineCounter(&CountingCounter);
  g_counts = 0;
  g_files.clear();
  long calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ktvu_close();
    ktvu_init(fixture.root.c_str());
    state.ResumeTiming();
    if (!GetTestInfo(state, fixture)) break;
    ++calls;
  }
  Report(state, calls);
  ktvu_close();
  ktvu::SetLineCounter(previous);
}

void BM_TestInfoWarm(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  ktvu::LineCounter previous = ktvu::SetLineCounter(&CountingCounter);
  ktvu_close();
  ktvu_init(fixture.root.c_str());
  TestInfo* info = nullptr;
  ktvu_get_test_info(fixture.usr.c_str(), fixture.cfg.c_str(), &info);  // fills the caches
  ktvu_free_test_info(info);
  g_counts = 0;
  g_files.clear();
  long calls = 0;
  for (auto _ : state) {
    if (!GetTestInfo(state, fixture)) break;
    ++calls;
  }
  Report(state, calls);
  ktvu_close();
  ktvu::SetLineCounter(previous);
}

BENCHMARK(BM_TestInfoCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestInfoWarm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheFixture();
  if (ktvu_start() != 0) {
    std::fprintf(stderr, "ktvu_start failed\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  ktvu_end();
  benchmark::Shutdown();
  return 0;
}
