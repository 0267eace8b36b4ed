// The data-file line counter against `wc -l` on the same file, in one run.
//
// The file holds 50-byte lines and stays in the page cache (it is written, flushed and
// read once before timing). Its size comes from KTVU_BENCH_LINES_MIB (default 16, so CI
// runs briefly; use 1024 for the figures worth reporting). The file is removed at exit.
//
// After the benchmarks, two lines give the ratio of the counter's best time to the best
// time of `wc -l` (below 1: the counter is faster), elapsed and in processor time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "components/gridio32/line_scan.h"
#include "src/outside/gridio32.h"

extern char** environ;

namespace {

constexpr size_t kLineBytes = 50;

struct DataFile {
  std::string path;
  size_t bytes = 0;
  int lines = 0;  // data lines the counter must report
  ~DataFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

DataFile& Data() {
  static DataFile data;
  return data;
}

// Best seconds per run of the counter and of wc, for the closing ratios: elapsed time,
// and processor time (user and system), which other work on the machine disturbs less.
double best_counter = 0;
double best_wc = 0;
double best_counter_cpu = 0;
double best_wc_cpu = 0;

double ThreadCpuSeconds() {
  timespec ts;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

void KeepBest(double* best, double seconds) {
  if (*best == 0 || seconds < *best) *best = seconds;
}

bool MakeDataFile(size_t mib) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ktvu-lines-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  Data().path = pattern;
  // One block of whole lines, written again and again.
  std::string block;
  char line[128];
  for (int i = 0; block.size() + kLineBytes <= (size_t{1} << 20); ++i) {
    std::snprintf(line, sizeof line, "%08d,user%06d,pw%05d,page%07d,", i, i % 999983, i % 65521, i);
    std::string text(line);
    text.resize(kLineBytes - 1, 'x');  // padded or cut to 49 bytes and the break
    block += text;
    block += '\n';
  }
  const size_t target = mib << 20;
  size_t written = 0;
  while (written < target) {
    ssize_t n = ::write(fd, block.data(), block.size());
    if (n != static_cast<ssize_t>(block.size())) {
      ::close(fd);
      return false;
    }
    written += block.size();
  }
  ::fdatasync(fd);
  ::close(fd);
  Data().bytes = written;
  Data().lines = static_cast<int>(written / kLineBytes) - 1;
  // Read once so that every page is cached before timing.
  return GetNumberOfLinesEx(Data().path.c_str(), ",", nullptr) == Data().lines;
}

void BM_GetNumberOfLinesEx(benchmark::State& state) {
  const DataFile& data = Data();
  int start_row = 1;
  for (auto _ : state) {
    const double cpu_begin = ThreadCpuSeconds();
    auto begin = std::chrono::steady_clock::now();
    int lines = GetNumberOfLinesEx(data.path.c_str(), ",", &start_row);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    KeepBest(&best_counter_cpu, ThreadCpuSeconds() - cpu_begin);
    if (lines != data.lines) {
      state.SkipWithError("wrong line count");
      break;
    }
    KeepBest(&best_counter, seconds);
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes));
}
BENCHMARK(BM_GetNumberOfLinesEx)->UseManualTime()->Unit(benchmark::kMillisecond);

// `wc -l` on the same file, output discarded; timed from spawn to exit.
void BM_WcLines(benchmark::State& state) {
  const DataFile& data = Data();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>("wc"), const_cast<char*>("-l"),
                             const_cast<char*>(data.path.c_str()), nullptr};
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    struct rusage usage;
    if (posix_spawnp(&pid, "wc", &actions, nullptr, argv.data(), environ) != 0 ||
        ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("wc -l did not run");
      break;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    KeepBest(&best_wc_cpu, Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    KeepBest(&best_wc, seconds);
    state.SetIterationTime(seconds);
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes));
}
BENCHMARK(BM_WcLines)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each kernel over the file's bytes held in memory (no file system involved): what the
// vector units add over the portable loops.
void BM_Kernel(benchmark::State& state) {
  static std::vector<unsigned char> bytes;
  const auto kernel = static_cast<gridio32::Kernel>(state.range(0));
  if (!gridio32::KernelAvailable(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  if (bytes.empty()) {
    const size_t size = Data().bytes < (size_t{256} << 20) ? Data().bytes : size_t{256} << 20;
    bytes.resize(size);
    FILE* in = std::fopen(Data().path.c_str(), "rb");
    size_t got = in ? std::fread(bytes.data(), 1, size, in) : 0;
    if (in) std::fclose(in);
    if (got != size) {
      state.SkipWithError("cannot read the data file");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        gridio32::CountContentBreaksWith(kernel, bytes.data(), 2, bytes.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Kernel)
    ->ArgName("kernel")
    ->Arg(static_cast<int>(gridio32::Kernel::kScalar))
    ->Arg(static_cast<int>(gridio32::Kernel::kWord))
    ->Arg(static_cast<int>(gridio32::Kernel::kSse2))
    ->Arg(static_cast<int>(gridio32::Kernel::kAvx2))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* mib_text = std::getenv("KTVU_BENCH_LINES_MIB");
  const long mib = mib_text && *mib_text ? std::strtol(mib_text, nullptr, 10) : 16;
  if (mib <= 0 || !MakeDataFile(static_cast<size_t>(mib))) {
    std::fprintf(stderr, "cannot make the data file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (best_counter > 0 && best_wc > 0) {
    const double gb = static_cast<double>(Data().bytes) / 1e9;
    std::printf("file %.3f GB: GetNumberOfLinesEx %.2f GB/s, wc -l %.2f GB/s, time ratio %.2f\n",
                gb, gb / best_counter, gb / best_wc, best_counter / best_wc);
    std::printf("processor time: GetNumberOfLinesEx %.2f GB/s, wc -l %.2f GB/s, ratio %.2f\n",
                gb / best_counter_cpu, gb / best_wc_cpu, best_counter_cpu / best_wc_cpu);
  }
  return 0;
}
