// The configuration store against inih filling an std::unordered_map keyed by the
// lower-cased section and key, on the same files, in one run:
//   AddSource  parse and index one file (MB/s), counters with the bytes the result holds;
//   Lookup     one cached value lookup by section and key given in mixed case (ns).
// Files: a 4 KB descriptor (10 sections of 10 keys) and a 20 MB file (2,000 sections of
// 500 keys), generated into a temporary directory when the benchmark starts.
//
// Bytes held are counted through the global operator new, as the usable size of every
// block that a source (or a map) keeps alive: what the heap gives, less malloc's own
// header per block (which the map, with two or three blocks per key, pays far more
// often). Times are the thread's CPU time, so that other work on the machine does not
// count.
#include <benchmark/benchmark.h>
#include <ini.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/ini/ini.h"
#include "src/outside/cfgstore.h"

// --- Counting allocator --------------------------------------------------------------

namespace {
long long g_live_bytes = 0;  // the benchmark runs on one thread

void* CountedAlloc(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_live_bytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void CountedFree(void* p) {
  if (p == nullptr) return;
  g_live_bytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

namespace {

// --- Test files ----------------------------------------------------------------------

struct TestFile {
  std::string path;
  size_t size = 0;
  int sections = 0;
  int keys = 0;
};

// Writes sections x keys key lines of about line_size bytes each (CRLF breaks), with
// mixed-case names as real descriptors have.
TestFile MakeFile(const std::string& path, int sections, int keys, size_t line_size) {
  std::string text;
  text.reserve(static_cast<size_t>(sections) * keys * (line_size + 2));
  char line[256];
  for (int s = 0; s < sections; ++s) {
    std::snprintf(line, sizeof line, "[Section%d]\r\n", s);
    text += line;
    for (int k = 0; k < keys; ++k) {
      int n = std::snprintf(line, sizeof line, "Key%d=V%d_%d", k, s, k);
      std::string entry(line, static_cast<size_t>(n));
      if (entry.size() < line_size) entry.append(line_size - entry.size(), 'x');
      text += entry;
      text += "\r\n";
    }
  }
  std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
  return TestFile{path, text.size(), sections, keys};
}

class Files {
 public:
  Files() {
    dir_ = (std::filesystem::temp_directory_path() /
            ("ktvu_cfgstore_bench_" + std::to_string(getpid())))
               .string();
    std::filesystem::create_directories(dir_);
    small_ = MakeFile(dir_ + "/small.ktp", 10, 10, 38);
    large_ = MakeFile(dir_ + "/large.ini", 2000, 500, 19);
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const TestFile& Get(int which) const { return which == 0 ? small_ : large_; }

 private:
  std::string dir_;
  TestFile small_, large_;
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

// --- inih into a map -------------------------------------------------------------------

using Map = std::unordered_map<std::string, std::string>;

// The map's key: section, NUL, key, lower-cased (ASCII, as the names are matched).
std::string MapKey(const char* section, const char* key) {
  size_t section_size = std::strlen(section);
  size_t key_size = std::strlen(key);
  std::string k;
  k.reserve(section_size + 1 + key_size);
  k.append(section, section_size).append(1, '\0').append(key, key_size);
  for (char& c : k) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return k;
}

int MapHandler(void* user, const char* section, const char* name, const char* value) {
  static_cast<Map*>(user)->try_emplace(MapKey(section, name), value);  // first key wins
  return 1;
}
int NoHandler(void*, const char*, const char*, const char*) { return 1; }

// --- Queries ------------------------------------------------------------------------------

struct Query {
  std::string section, key;
};

// Queries cycle through this many random pairs: more than the caches of the large file
// hold.
constexpr size_t kQueryMask = (1u << 16) - 1;

// Random existing (section, key) pairs, each name in a random mix of cases.
std::vector<Query> MakeQueries(const TestFile& f) {
  std::mt19937 rng(42);
  std::vector<Query> queries(kQueryMask + 1);
  auto mix = [&](std::string s) {
    for (char& c : s) {
      if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
  };
  for (Query& q : queries) {
    q.section = mix("Section" + std::to_string(rng() % f.sections));
    q.key = mix("Key" + std::to_string(rng() % f.keys));
  }
  return queries;
}

// --- Benchmarks ---------------------------------------------------------------------------

// The calling thread's CPU time in seconds.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void SetHeld(benchmark::State& state, const TestFile& f, long long held) {
  state.counters["file_bytes"] = static_cast<double>(f.size);
  state.counters["held_bytes"] = static_cast<double>(held);
  state.counters["held_per_file_byte"] = static_cast<double>(held) / static_cast<double>(f.size);
}

void BM_AddSource_Ours(benchmark::State& state) {
  const TestFile& f = TheFiles().Get(static_cast<int>(state.range(0)));
  long long held = 0;
  for (auto _ : state) {
    long long before = g_live_bytes;
    double start = CpuSeconds();
    config_store* store = new_config_ex(1);
    if (config_add_ini_file_source(store, f.path.c_str()) != 0) state.SkipWithError("add");
    double stop = CpuSeconds();
    held = g_live_bytes - before;
    delete_config(store);
    state.SetIterationTime(stop - start);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
  SetHeld(state, f, held);
}

void BM_AddSource_InihMap(benchmark::State& state) {
  const TestFile& f = TheFiles().Get(static_cast<int>(state.range(0)));
  long long held = 0;
  for (auto _ : state) {
    long long before = g_live_bytes;
    double start = CpuSeconds();
    auto map = std::make_unique<Map>();
    if (ini_parse(f.path.c_str(), MapHandler, map.get()) != 0) state.SkipWithError("parse");
    double stop = CpuSeconds();
    held = g_live_bytes - before;
    map.reset();
    state.SetIterationTime(stop - start);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
  SetHeld(state, f, held);
}

void BM_AddSource_InihParseOnly(benchmark::State& state) {
  const TestFile& f = TheFiles().Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double start = CpuSeconds();
    if (ini_parse(f.path.c_str(), NoHandler, nullptr) != 0) state.SkipWithError("parse");
    double stop = CpuSeconds();
    state.SetIterationTime(stop - start);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

// Everything the lookups need for one file, built once for all runs of a benchmark.
struct Loaded {
  explicit Loaded(const TestFile& f) : file(f), queries(MakeQueries(f)) {
    store = new_config_ex(1);
    config_add_ini_file_source(store, f.path.c_str());
    doc.Load(f.path);
    ini_parse(f.path.c_str(), MapHandler, &map);
    for (const Query& q : queries) keys.push_back(MapKey(q.section.c_str(), q.key.c_str()));
  }
  ~Loaded() { delete_config(store); }

  const TestFile& file;
  std::vector<Query> queries;
  config_store* store;
  ktvu::ini::Document doc;
  Map map;
  std::vector<std::string> keys;  // the queries' map keys, built in advance
};

Loaded& TheLoaded(int which) {
  static Loaded small(TheFiles().Get(0));
  static Loaded large(TheFiles().Get(1));
  return which == 0 ? small : large;
}

// The store's own lookup: the source by its path, then the value, copied for the caller.
void BM_Lookup_Ours(benchmark::State& state) {
  Loaded& l = TheLoaded(static_cast<int>(state.range(0)));
  const char* path = l.file.path.c_str();
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = l.queries[i++ & kQueryMask];
    const char* v = config_get_attrib_val(l.store, path, q.section.c_str(), q.key.c_str());
    if (v == nullptr) state.SkipWithError("missing");
    benchmark::DoNotOptimize(v);
  }
}

// The same lookup on the parsed document alone (no path lookup, no copy).
void BM_Lookup_OursDocument(benchmark::State& state) {
  Loaded& l = TheLoaded(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = l.queries[i++ & kQueryMask];
    std::string_view v;
    if (!l.doc.Get(q.section, q.key, &v)) state.SkipWithError("missing");
    benchmark::DoNotOptimize(v);
  }
}

// The map as a caller uses it: the names it is asked for are lower-cased into a key.
void BM_Lookup_InihMap(benchmark::State& state) {
  Loaded& l = TheLoaded(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = l.queries[i++ & kQueryMask];
    auto it = l.map.find(MapKey(q.section.c_str(), q.key.c_str()));
    if (it == l.map.end()) state.SkipWithError("missing");
    benchmark::DoNotOptimize(it->second.c_str());
  }
}

// The map's best case: keys already lower-cased and built before the loop.
void BM_Lookup_InihMapPrebuiltKey(benchmark::State& state) {
  Loaded& l = TheLoaded(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto it = l.map.find(l.keys[i++ & kQueryMask]);
    if (it == l.map.end()) state.SkipWithError("missing");
    benchmark::DoNotOptimize(it->second.c_str());
  }
}

// Argument 0: the 4 KB descriptor; 1: the 20 MB file.
BENCHMARK(BM_AddSource_Ours)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddSource_InihMap)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddSource_InihParseOnly)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_Ours)->Arg(0)->Arg(1);
BENCHMARK(BM_Lookup_OursDocument)->Arg(0)->Arg(1);
BENCHMARK(BM_Lookup_InihMap)->Arg(0)->Arg(1);
BENCHMARK(BM_Lookup_InihMapPrebuiltKey)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
