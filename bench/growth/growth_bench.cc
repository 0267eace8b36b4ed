// Growth: how the cost of each operation grows with its input, at 10x steps of n.
// Every benchmark reports "items" (n per call), so the time per item is the CPU time
// divided by n; a flat time per item across the sizes is linear growth.
//
//   RefreshCheck       ktvu_is_need_refresh_runlogic, n actions all listed
//   Refresh            ktvu_refresh_runlogic, n actions, half listed, the rest appended
//   AppendActions      ktvu_append_profile_actions of n/2 names onto a list of n/2
//   EditorDefaults     ktvu_create_default_cfg_usp_by_app, a "Multi" script of n types
//   MultiUserConfig    ktvu_multiuser_config over n "Multi" scripts of 2 types each;
//                      "peak_MB" is the growth of the peak resident set during the call
//   RegenProtocols     ktvu_get_regenerate_protocols with common names, n types
//   GetActions         ktvu_get_actions, n actions, answered from the cache
//   ActionSection      ktvu_get_section_records of [Actions], n keys, cached
//   TestInfoWarm       ktvu_get_test_info, n parameters over n data files, cached counts
//   TestInfoSecond     the second ktvu_get_test_info of a data scope over data files
//                      whose times differ (each one second newer than the one before)
//   LocalFilesMulti    ktvu_get_local_files of a "Multi" script of n protocols, each
//                      with a pattern of its own, over a directory of 1,000 files
//   HeldWriteMiddle    one config_set_attrib into a held source of n keys (middle key)
//   HeldWriteLast      the same on its last key
//
// Sizes run from 1,000 up to KTVU_GROWTH_MAX (default 100,000); a short run sets it low.
// The files live on /dev/shm when it exists, so that writes do not hide CPU time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/outside/cfgstore.h"
#include "src/settings/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDirectoryFiles = 1000;  // files beside the many-protocol script
constexpr char kProfileSection[] = "Profile Actions";
constexpr char kProfileKey[] = "Profile Actions name";

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string Names(const char* prefix, int from, int to) {
  std::string list;
  for (int i = from; i < to; ++i) {
    if (i > from) list += ',';
    list += prefix + std::to_string(i);
  }
  return list;
}

// Resident set in kB: "VmHWM" (the peak) or "VmRSS" (now).
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line[length] == ':') {
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
  }
  return 0;
}

// Makes the peak resident set start again from the present one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class Fixture {
 public:
  explicit Fixture(int max_types) {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    root_ = (base / ("ktvu-growth-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_ + "/install/bin");
    fs::copy(std::string(KTVU_SOURCE_DIR) + "/examples/install", root_ + "/install",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root_ + "/profile");
    setenv("KTVU_PROGRAM_DIR", (root_ + "/install/bin").c_str(), 1);
    setenv("KTVU_PROFILE_DIR", (root_ + "/profile").c_str(), 1);
    // Protocols Gt0, Gt1, ...: each carries the files of an extension of its own.
    const std::string protocols = root_ + "/install/dat/protocols/";
    for (int i = 0; i < max_types; ++i) {
      Write(protocols + "Gt" + std::to_string(i) + ".ktp",
            "[Protocol]\nCommonName=Growth " + std::to_string(i) +
                "\nFamily=Growth\n\n[Pellam]\nLinux=ktdriver\nRunTimeExtraFileExt=*.g" +
                std::to_string(i) + "\n");
    }
    fs::create_directories(root_ + "/global");
  }
  ~Fixture() { fs::remove_all(root_); }

  const std::string& root() const { return root_; }

  // A directory made once per name by make(dir).
  std::string Dir(const std::string& name, const std::function<void(const std::string&)>& make) {
    auto found = made_.find(name);
    if (found != made_.end()) return found->second;
    const std::string dir = root_ + "/" + name;
    fs::create_directories(dir);
    make(dir);
    return made_[name] = dir;
  }

  // A script of n actions, with a run logic listing the first `listed` of them.
  std::string RefreshScript(int n) {
    return Dir("refresh" + std::to_string(n), [n](const std::string& dir) {
      std::string usr = "[General]\nType=VXWeb\nDefaultCfg=default.cfg\n\n[Actions]\n";
      for (int i = 0; i < n; ++i) usr += "act" + std::to_string(i) + "=act.c\n";
      Write(dir + "/script.usr", usr);
      Write(dir + "/default.cfg", "[General]\n");
    });
  }

  // A "Multi" script of n protocol types, with settings and run logic to copy.
  std::string MultiScript(int n) {
    return Dir("multi" + std::to_string(n), [n](const std::string& dir) {
      const std::string types = Names("Gt", 0, n);
      Write(dir + "/script.usr", "[General]\nType=Multi\nActiveTypes=" + types +
                                     "\nGenerateTypes=" + types +
                                     "\nDefaultCfg=default.cfg\n\n[Actions]\nAction=Action.c\n");
      Write(dir + "/default.cfg", "[General]\nUseThreads=1\n");
      Write(dir + "/default.usp", "[Profile Actions]\nProfile Actions name=Action\n");
      Write(dir + "/Action.c", "");
    });
  }

 private:
  std::string root_;
  std::map<std::string, std::string> made_;
};

Fixture* g_fixture = nullptr;

bool Check(benchmark::State& state, int rc, int expected, const char* what) {
  if (rc == expected) return true;
  state.SkipWithError((std::string(what) + ": " + std::to_string(rc)).c_str());
  return false;
}

void Items(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::string ProfileFile(int listed) {
  return "[Profile Actions]\nProfile Actions name=" + Names("act", 0, listed) + "\n";
}

void BM_RefreshCheck(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = g_fixture->RefreshScript(n);
  const std::string usp = dir + "/all.usp";
  Write(usp, ProfileFile(n));
  const std::string usr = dir + "/script.usr";
  for (auto _ : state) {
    if (!Check(state, ktvu_is_need_refresh_runlogic(usp.c_str(), usr.c_str()), 0, "check")) break;
  }
  Items(state);
}

void BM_Refresh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = g_fixture->RefreshScript(n);
  const std::string usp = dir + "/half.usp";
  const std::string half = ProfileFile(n / 2);
  const std::string usr = dir + "/script.usr";
  for (auto _ : state) {
    state.PauseTiming();
    Write(usp, half);
    state.ResumeTiming();
    if (!Check(state, ktvu_refresh_runlogic(usp.c_str(), nullptr, usr.c_str(), 0), 0, "refresh")) {
      break;
    }
  }
  Items(state);
}

void BM_AppendActions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = g_fixture->RefreshScript(n);
  const std::string usp = dir + "/append.usp";
  const std::string half = ProfileFile(n / 2);
  const std::string rest = Names("act", n / 2, n);
  for (auto _ : state) {
    state.PauseTiming();
    Write(usp, half);
    state.ResumeTiming();
    ktvu_append_profile_actions(usp.c_str(), kProfileSection, kProfileKey, rest.c_str());
  }
  Items(state);
}

void BM_EditorDefaults(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = g_fixture->MultiScript(n);
  const std::string usr = dir + "/script.usr", cfg = dir + "/default.cfg",
                    usp = dir + "/default.usp", out_cfg = dir + "/out.cfg",
                    out_usp = dir + "/out.usp";
  ktvu_set_active_app(1);
  for (auto _ : state) {
    if (!Check(state,
               ktvu_create_default_cfg_usp_by_app(usr.c_str(), cfg.c_str(), out_cfg.c_str(),
                                                  usp.c_str(), out_usp.c_str()),
               0, "defaults")) {
      break;
    }
  }
  Items(state);
}

int CountingEditor(void* user_data, const ktvu_editor_request* request) {
  *static_cast<int*>(user_data) = request->script_count;
  return KTVU_EDITOR_OK;
}

void BM_MultiUserConfig(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = g_fixture->Dir("users" + std::to_string(n), [n](const std::string& d) {
    Write(d + "/src.cfg", "[General]\nUseThreads=1\n");
    Write(d + "/src.usp", "[Profile Actions]\nProfile Actions name=Action\n");
    Write(d + "/Action.c", "");
    for (int i = 0; i < n; ++i) {
      Write(d + "/s" + std::to_string(i) + ".usr",
            "[General]\nType=Multi\nActiveTypes=Gt" + std::to_string(2 * i) + ",Gt" +
                std::to_string(2 * i + 1) + "\n\n[Actions]\nAction=Action.c\n");
    }
  });
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(n) * 3);
  std::vector<ktvu_settings_files> scripts(static_cast<size_t>(n));
  const std::string src_cfg = dir + "/src.cfg", src_usp = dir + "/src.usp";
  for (int i = 0; i < n; ++i) {
    const std::string stem = dir + "/s" + std::to_string(i);
    paths.push_back(stem + ".usr");
    paths.push_back(stem + ".cfg");
    paths.push_back(stem + ".usp");
  }
  for (int i = 0; i < n; ++i) {
    scripts[static_cast<size_t>(i)] = {paths[3 * i].c_str(), src_cfg.c_str(),
                                       paths[3 * i + 1].c_str(), src_usp.c_str(),
                                       paths[3 * i + 2].c_str()};
  }
  int seen = 0;
  ktvu_set_settings_editor_handler(&CountingEditor, &seen);
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    const long before = StatusKb("VmRSS");
    state.ResumeTiming();
    int rc = ktvu_multiuser_config(n, scripts.data(), nullptr, 0);
    state.PauseTiming();
    peak_kb = std::max(peak_kb, StatusKb("VmHWM") - before);
    state.ResumeTiming();
    if (!Check(state, rc, KTVU_EDITOR_OK, "multiuser") || !Check(state, seen, n, "scripts")) break;
  }
  ktvu_set_settings_editor_handler(nullptr, nullptr);
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
  Items(state);
}

void BM_RegenProtocols(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string usr = g_fixture->MultiScript(n) + "/script.usr";
  std::vector<char> out(static_cast<size_t>(n) * 32 + 64);
  // The descriptors are read once per session: the loop measures the lookups.
  ktvu_get_regenerate_protocols(usr.c_str(), 1, out.data(), static_cast<int>(out.size()));
  for (auto _ : state) {
    if (!Check(
            state,
            ktvu_get_regenerate_protocols(usr.c_str(), 1, out.data(), static_cast<int>(out.size())),
            0, "protocols")) {
      break;
    }
  }
  Items(state);
}

void BM_GetActions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string usr = g_fixture->RefreshScript(n) + "/script.usr";
  for (auto _ : state) {
    char* keys = nullptr;
    int rc = ktvu_get_actions(usr.c_str(), &keys);
    ktvu_get_actions_free(keys);
    if (rc < 0) {
      Check(state, rc, 0, "actions");
      break;
    }
  }
  Items(state);
}

void BM_ActionSection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string usr = g_fixture->RefreshScript(n) + "/script.usr";
  for (auto _ : state) {
    char* block = nullptr;
    int size = ktvu_get_section_records(usr.c_str(), "Actions", nullptr, &block);
    std::free(block);
    if (size <= 0) {
      Check(state, size, 1, "section");
      break;
    }
  }
  Items(state);
}

// n table parameters, each over a data file of its own; file i is i seconds newer than
// the first.
std::string TestInfoScript(int n) {
  return g_fixture->Dir("testinfo" + std::to_string(n), [n](const std::string& dir) {
    std::string prm;
    const time_t base = time(nullptr) - n - 10;
    for (int i = 0; i < n; ++i) {
      const std::string data = "d" + std::to_string(i) + ".dat";
      Write(dir + "/" + data, "Col\nx\ny\nz\n");
      struct utimbuf times = {base + i, base + i};
      utime((dir + "/" + data).c_str(), &times);
      prm += "[parameter:P" + std::to_string(i) + "]\nParamName=P" + std::to_string(i) +
             "\nType=Table\nTable=" + data +
             "\nTableLocation=Local\nColumnName=Col\nDelimiter=,\nStartRow=1\n"
             "GenerateNewVal=EachIteration\nSelectNextRow=Sequential\n\n";
    }
    Write(dir + "/script.prm", prm);
    Write(dir + "/script.usr", "[General]\nType=VXWeb\nMajorVersion=5\nParameterFile=script.prm\n");
    Write(dir + "/default.cfg", "[Iterations]\nNumOfIterations=3\n");
  });
}

// One call; the entries listed, or the call's code when it fails.
int TestInfoEntries(const std::string& dir) {
  TestInfo* info = nullptr;
  const std::string usr = dir + "/script.usr", cfg = dir + "/default.cfg";
  int rc = ktvu_get_test_info(usr.c_str(), cfg.c_str(), &info);
  int count = info != nullptr ? info->count : 0;
  ktvu_free_test_info(info);
  return rc != 0 ? rc : count;
}

bool GetTestInfo(benchmark::State& state, const std::string& dir, int n) {
  return Check(state, TestInfoEntries(dir), n, "test info entries");
}

void BM_TestInfoWarm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = TestInfoScript(n);
  GetTestInfo(state, dir, n);
  GetTestInfo(state, dir, n);
  GetTestInfo(state, dir, n);
  for (auto _ : state) {
    if (!GetTestInfo(state, dir, n)) break;
  }
  Items(state);
}

void BM_TestInfoSecond(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = TestInfoScript(n);
  const std::string global = g_fixture->root() + "/global";
  for (auto _ : state) {
    state.PauseTiming();
    ktvu_close();
    ktvu_init(global.c_str());
    const int first = TestInfoEntries(dir);
    state.ResumeTiming();
    if (!Check(state, first, n, "first call") || !GetTestInfo(state, dir, n)) break;
  }
  Items(state);
}

void BM_LocalFilesMulti(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = g_fixture->Dir("files" + std::to_string(n), [n](const std::string& d) {
    Write(d + "/script.usr",
          "[General]\nType=Multi\nActiveTypes=" + Names("Gt", 0, n) + "\nDefaultCfg=default.cfg\n");
    Write(d + "/default.cfg", "[Iterations]\nNumOfIterations=1\n");
    for (int i = 0; i < kDirectoryFiles; ++i) {
      Write(d + "/file" + std::to_string(i) + ".g" + std::to_string(i % n), "");
    }
  });
  const std::string usr = dir + "/script.usr", cfg = dir + "/default.cfg";
  for (auto _ : state) {
    FileNameList* list = nullptr;
    int rc = ktvu_get_local_files(usr.c_str(), cfg.c_str(), &list, 0);
    ktvu_free_filename_list(list);
    if (!Check(state, rc < 0 ? rc : 0, 0, "local files")) break;
  }
  Items(state);
}

// One write into a held source of n keys; the value alternates in length, so that the
// text after the key moves.
void HeldWrite(benchmark::State& state, bool last) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = g_fixture->Dir("held" + std::to_string(n), [n](const std::string& d) {
    std::string text = "[General]\nName=held\n\n[Keys]\n";
    for (int i = 0; i < n; ++i)
      text += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    Write(d + "/held.cfg", text);
  }) + "/held.cfg";
  config_store* store = new_config_ex(1);
  if (config_add_ini_file_source(store, path.c_str()) != 0) state.SkipWithError("add");
  const std::string key = "key" + std::to_string(last ? n - 1 : n / 2);
  long i = 0;
  for (auto _ : state) {
    const char* value = (++i & 1) != 0 ? "a longer value" : "short";
    if (!Check(state, config_set_attrib(store, path.c_str(), "Keys", key.c_str(), value), 0,
               "set")) {
      break;
    }
  }
  delete_config(store);
  Items(state);
}

void BM_HeldWriteMiddle(benchmark::State& state) { HeldWrite(state, false); }
void BM_HeldWriteLast(benchmark::State& state) { HeldWrite(state, true); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  long max = 100000;
  if (const char* limit = std::getenv("KTVU_GROWTH_MAX")) max = std::atol(limit);
  if (max < 1000) max = 1000;
  // The multi-script editor gives two types to each script.
  Fixture fixture(static_cast<int>(2 * max));
  g_fixture = &fixture;
  if (ktvu_init((fixture.root() + "/global").c_str()) != 0) {
    std::fprintf(stderr, "ktvu_init failed\n");
    return 1;
  }
  const std::pair<const char*, void (*)(benchmark::State&)> rows[] = {
      {"RefreshCheck", BM_RefreshCheck},       {"Refresh", BM_Refresh},
      {"AppendActions", BM_AppendActions},     {"EditorDefaults", BM_EditorDefaults},
      {"MultiUserConfig", BM_MultiUserConfig}, {"RegenProtocols", BM_RegenProtocols},
      {"GetActions", BM_GetActions},           {"ActionSection", BM_ActionSection},
      {"TestInfoWarm", BM_TestInfoWarm},       {"TestInfoSecond", BM_TestInfoSecond},
      {"LocalFilesMulti", BM_LocalFilesMulti}, {"HeldWriteMiddle", BM_HeldWriteMiddle},
      {"HeldWriteLast", BM_HeldWriteLast},
  };
  for (const auto& row : rows) {
    auto* bench = benchmark::RegisterBenchmark(row.first, row.second);
    for (long n = 1000; n <= max; n *= 10) bench->Arg(n);
    bench->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  ktvu_close();
  ktvu_end();
  benchmark::Shutdown();
  return 0;
}
