// Adding distinct paths to one FileNameList: the time per entry must not grow with the
// list, since the refusal of a path already listed is answered by the list's index.
// The unindexed list (a walk per addition) is measured beside it for scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/containers/file_name_list.h"
#include "src/containers/link_lst.h"

namespace {

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  char name[64];
  // Spread over directories and in no order, as the file sets offer them.
  for (int i = 0; i < count; ++i) {
    unsigned scrambled = static_cast<unsigned>(i) * 2654435761u;
    std::snprintf(name, sizeof name, "dir%02u/../data%02u/file%010u.dat", scrambled % 7,
                  scrambled % 13, scrambled);
    names.push_back(name);
  }
  return names;
}

// file_name_list_add: entry made (joined, canonicalised) and added.
void BM_FileNameListAdd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names = Names(count);
  for (auto _ : state) {
    FileNameList* list = file_name_list_new();
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(file_name_list_add(list, "/scripts/s", name.c_str(), 0));
    }
    if (list->count != count) state.SkipWithError("an entry was refused");
    state.PauseTiming();
    ktvu_free_filename_list(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FileNameListAdd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// list_insert on a list without compare: linking alone, no lookup at all. The floor
// under list_add_unique: what node allocation and linking cost at each length.
void BM_ListInsertWithoutLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names = Names(count);
  std::vector<FileNameEntry*> entries(names.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < names.size(); ++i) {
      entries[i] = file_name_entry_new("/scripts/s", names[i].c_str(), 0);
    }
    auto* list = static_cast<FileNameList*>(std::calloc(1, sizeof(FileNameList)));
    list_init(list, nullptr, file_name_entry_free);
    state.ResumeTiming();
    for (FileNameEntry* entry : entries) benchmark::DoNotOptimize(list_insert(list, entry));
    state.PauseTiming();
    ktvu_free_filename_list(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListInsertWithoutLookup)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// list_add_unique alone, entries made beforehand; indexed (range(1) = 1) or walking.
void BM_ListAddUnique(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool indexed = state.range(1) != 0;
  std::vector<std::string> names = Names(count);
  std::vector<FileNameEntry*> entries(names.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < names.size(); ++i) {
      entries[i] = file_name_entry_new("/scripts/s", names[i].c_str(), 0);
    }
    auto* list = static_cast<FileNameList*>(std::calloc(1, sizeof(FileNameList)));
    list_init(list, file_name_entry_compare, file_name_entry_free);
    if (indexed) list_index_by(list, file_name_entry_hash);
    state.ResumeTiming();
    for (FileNameEntry* entry : entries) {
      benchmark::DoNotOptimize(list_add_unique(list, entry));
    }
    state.PauseTiming();
    if (list->count != count) state.SkipWithError("an entry was refused");
    ktvu_free_filename_list(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListAddUnique)
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
