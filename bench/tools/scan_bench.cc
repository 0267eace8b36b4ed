// `ktvu scan` over a tree of generated scripts (10,000 by default) in one process, against
// what a pipeline did before: for each script, `ktvu testinfo --json` and then
// `ktvu files --json`, one process each. The loop runs over a sample of the scripts (200
// by default) and its rate stands for the whole tree; both rates are in scripts per
// second ("scripts/s"), and the end of the run prints how many times faster the scan is.
//
// KTVU_SCAN_BENCH_SCRIPTS and KTVU_SCAN_BENCH_SAMPLE change the two sizes. The tool's
// output goes to /dev/null: what is measured is reading the scripts, not a terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

size_t EnvSize(const char* name, size_t fallback) {
  const char* value = getenv(name);
  return value != nullptr && atol(value) > 0 ? static_cast<size_t>(atol(value)) : fallback;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs the tool with `args`, output discarded; false when it could not run or failed.
bool Tool(const std::vector<std::string>& args) {
  std::vector<std::string> owned = {KTVU_TOOL_PATH};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The installation and the tree of scripts, made once in a temporary directory. Every
// script is a web script with four actions, a parameter file with a local and a global
// data file, settings and run logic; every tenth is a multi-protocol one.
class Tree {
 public:
  Tree() : count_(EnvSize("KTVU_SCAN_BENCH_SCRIPTS", 10000)) {
    root_ = (fs::temp_directory_path() / ("ktvu-bench-scan-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_ + "/install/bin");
    fs::copy(std::string(KTVU_SOURCE_DIR) + "/examples/install", root_ + "/install",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root_ + "/profile");
    fs::create_directories(root_ + "/data");
    Write(root_ + "/profile/pellam.ini", "[Misc]\nDataDir=" + root_ + "/data\n");
    setenv("KTVU_PROFILE_DIR", (root_ + "/profile").c_str(), 1);
    setenv("KTVU_INSTALL_DIR", (root_ + "/install").c_str(), 1);
    Write(root_ + "/data/cities.dat", "City\nLisbon\nOslo\nQuito\n");
    for (size_t i = 0; i < count_; ++i) MakeScript(i);
  }
  ~Tree() { fs::remove_all(root_); }

  std::string scripts() const { return root_ + "/scripts"; }
  std::string Script(size_t i) const {
    return scripts() + "/group" + std::to_string(i / 100) + "/s" + std::to_string(i);
  }
  size_t count() const { return count_; }

 private:
  void MakeScript(size_t i) {
    const std::string dir = Script(i);
    fs::create_directories(dir);
    const bool multi = i % 10 == 0;
    Write(dir + "/s" + std::to_string(i) + ".usr",
          std::string("[General]\nType=") +
              (multi ? "Multi\nActiveTypes=VXWeb,WinSock\n" : "VXWeb\n") +
              "MajorVersion=5\nDefaultCfg=default.cfg\nDefaultRunLogic=default.usp\n"
              "ParameterFile=p.prm\n\n[Actions]\nbegin_run=begin_run.c\nAction=Action.c\n"
              "search=search.c\nfinish_run=finish_run.c\n\n[Transactions]\nlogin=\n\n"
              "[ExtraFiles]\nhelpers.h=\n");
    Write(dir + "/default.cfg",
          "[General]\nDefaultRunLogic=default.usp\n\n[Iterations]\n"
          "NumOfIterations=2\n");
    Write(dir + "/default.usp",
          "[RunLogicRunRoot]\nRunLogicNumOfIterations=3\n\n"
          "[Profile Actions]\nProfile Actions name="
          "begin_run,Action,search,finish_run\n");
    Write(dir + "/p.prm",
          "[parameter:User]\nParamName=User\nType=Table\nTable=users.dat\nTableLocation=Local\n"
          "ColumnName=User\nDelimiter=,\nStartRow=1\nGenerateNewVal=EachIteration\n"
          "SelectNextRow=Sequential\n\n[parameter:City]\nParamName=City\nType=Table\n"
          "Table=cities.dat\nTableLocation=Global\nColumnName=City\nDelimiter=,\nStartRow=1\n"
          "GenerateNewVal=Once\nSelectNextRow=Random\n");
    std::string users = "User\n";
    for (size_t row = 0; row < 20; ++row) users += "user" + std::to_string(row) + "\n";
    Write(dir + "/users.dat", users);
    for (const char* action : {"begin_run", "Action", "search", "finish_run"}) {
      Write(dir + "/" + action + ".c", std::string(action) + "()\n{\n\treturn 0;\n}\n");
    }
    Write(dir + "/helpers.h", "#define PAUSE 1\n");
  }

  size_t count_;
  std::string root_;
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

double scan_rate = 0, loop_rate = 0;

void BM_ScanOneProcess(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state) {
    if (!Tool({"scan", "--jsonl", tree.scripts()})) state.SkipWithError("ktvu scan failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tree.count()));
  state.counters["scripts/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * tree.count()), benchmark::Counter::kIsRate);
}

void BM_ShellLoopSample(benchmark::State& state) {
  Tree& tree = TheTree();
  const size_t sample = std::min(tree.count(), EnvSize("KTVU_SCAN_BENCH_SAMPLE", 200));
  // Spread over the tree, so the sample is not all of one kind.
  const size_t step = tree.count() / sample;
  for (auto _ : state) {
    for (size_t i = 0; i < sample; ++i) {
      const std::string script = tree.Script(i * step);
      if (!Tool({"testinfo", "--json", script}) || !Tool({"files", "--json", script})) {
        state.SkipWithError("a one-script command failed");
        break;
      }
    }
  }
  state.counters["scripts/s"] = benchmark::Counter(static_cast<double>(state.iterations() * sample),
                                                   benchmark::Counter::kIsRate);
}

// Keeps each benchmark's rate for the comparison at the end.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto found = run.counters.find("scripts/s");
      if (found == run.counters.end()) continue;
      const std::string name = run.benchmark_name();
      if (name.find("ScanOneProcess") != std::string::npos) scan_rate = found->second;
      if (name.find("ShellLoopSample") != std::string::npos) loop_rate = found->second;
    }
  }
};

}  // namespace

// One iteration each: a scan of the whole tree is long enough to time on its own.
BENCHMARK(BM_ScanOneProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellLoopSample)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (scan_rate > 0 && loop_rate > 0) {
    std::printf(
        "scan: %.0f scripts/s in one process; loop of testinfo + files: %.1f scripts/s; "
        "%.1fx\n",
        scan_rate, loop_rate, scan_rate / loop_rate);
  }
  benchmark::Shutdown();
  return 0;
}
