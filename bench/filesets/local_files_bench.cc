// ktvu_get_local_files on a web script with n extra files and n action sources, at
// n = 2,000 and n = 20,000:
//   OnDisk     every file present in the script directory, which the web protocol's
//              "*.inf" pattern scans (a directory listing of 2n + 5 names);
//   NamesOnly  the same descriptor in a directory without those files: the listing's
//              own work (reading, joining, canonicalising, checking for duplicates).
// The descriptor is read once and then answered from the INI cache, as in a session
// that lists a script repeatedly.
// Counters: "files" listed per call, "files/s" listed per second, and "time/file" (the
// inverse), which stays flat when the listing costs time linear in the files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "include/kt_pellam.h"

namespace {

namespace fs = std::filesystem;

// The installation, made once in a temporary directory, and one script per size.
class Fixture {
 public:
  Fixture() {
    root_ =
        (fs::temp_directory_path() / ("ktvu-bench-filesets-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_ + "/install/bin");
    fs::copy(std::string(KTVU_SOURCE_DIR) + "/examples/install", root_ + "/install",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root_ + "/profile");
    setenv("KTVU_PROGRAM_DIR", (root_ + "/install/bin").c_str(), 1);
    setenv("KTVU_PROFILE_DIR", (root_ + "/profile").c_str(), 1);
    fs::create_directories(root_ + "/global");
    if (ktvu_init((root_ + "/global").c_str()) != 0) std::abort();
  }
  ~Fixture() {
    ktvu_close();
    ktvu_end();
    fs::remove_all(root_);
  }

  // The .usr of the script with n extra files and n actions (made on disk too when
  // on_disk is set), made on first use.
  const std::string& Script(int n, bool on_disk) {
    const std::string dir = root_ + "/script" + std::to_string(n) + (on_disk ? "d" : "n");
    auto found = scripts_.find(dir);
    if (found != scripts_.end()) return found->second;
    fs::create_directories(dir);
    std::ofstream usr(dir + "/bench.usr");
    usr << "[General]\nType=VXWeb\nMajorVersion=5\nDefaultCfg=default.cfg\n\n[ExtraFiles]\n";
    for (int i = 0; i < n; ++i) {
      std::string name = "extra_" + std::to_string(i) + ".txt";
      usr << name << "=\n";
      if (on_disk) std::ofstream(dir + "/" + name);
    }
    usr << "\n[Actions]\n";
    for (int i = 0; i < n; ++i) {
      std::string name = "action_" + std::to_string(i);
      usr << name << '=' << name << ".c\n";
      if (on_disk) std::ofstream(dir + "/" + name + ".c");
    }
    std::ofstream(dir + "/browser.inf") << "[Browser]\n";
    std::ofstream(dir + "/default.cfg") << "[Iterations]\nNumOfIterations=1\n";
    fs::create_directories(dir + "/data");
    return scripts_[dir] = dir + "/bench.usr";
  }

 private:
  std::string root_;
  std::map<std::string, std::string> scripts_;  // .usr by script directory
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void LocalFiles(benchmark::State& state, bool on_disk) {
  const int n = static_cast<int>(state.range(0));
  const std::string usr = TheFixture().Script(n, on_disk);
  const std::string cfg = usr.substr(0, usr.rfind('/')) + "/default.cfg";
  int listed = 0;
  for (auto _ : state) {
    FileNameList* list = nullptr;
    if (ktvu_get_local_files(usr.c_str(), cfg.c_str(), &list, 0) != 0) {
      state.SkipWithError("ktvu_get_local_files failed");
      break;
    }
    listed = list->count;
    ktvu_free_filename_list(list);
  }
  // Two extra files per n, n actions, the settings, the descriptor, browser.inf, data.
  state.counters["files"] = listed;
  const double total = static_cast<double>(listed) * static_cast<double>(state.iterations());
  state.counters["files/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
  state.counters["time/file"] =
      benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_LocalFilesOnDisk(benchmark::State& state) { LocalFiles(state, true); }
void BM_LocalFilesNamesOnly(benchmark::State& state) { LocalFiles(state, false); }
BENCHMARK(BM_LocalFilesOnDisk)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalFilesNamesOnly)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
