// runflow: builds a script's run logic from its descriptor and settings and saves it as
// a run-logic (.usp) file:
//
//   [RunLogicRunRoot]
//   RunLogicNumOfIterations=<count>
//
//   [Profile Actions]
//   Profile Actions name=<name1>,<name2>,...
//
// The file is written with LF line endings, atomically (a failed save leaves any old
// file as it was).
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "src/ini/ini.h"
#include "src/outside/runflow.h"
#include "src/platform/env.h"

struct runlogic {
  bool opened = false;
  // The script's actions: every key line of [Actions] of the .usr, in file order (as
  // the script's own action list gives them, a name listed twice included).
  std::vector<std::string> actions;
  long long iterations = 1;
};

namespace {

// The leading decimal integer of a settings value; 1 when it holds none (absent, empty
// or not a number), as a script without an iteration setting runs once.
long long IterationsOf(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9') return 1;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

runlogic* runlogic_new(void) { return new (std::nothrow) runlogic(); }

int runlogic_open_from_usr_and_cfg(runlogic* handle, const char* usr, const char* cfg,
                                   const char* usp) {
  (void)usp;  // the target of the later save; nothing is read from it
  if (handle == nullptr || usr == nullptr) return -1;
  try {
    handle->opened = false;
    handle->actions.clear();
    handle->iterations = 1;
    ktvu::ini::Document script;
    if (!script.Load(usr)) return -1;
    script.ForEachKey("Actions", [handle](std::string_view key, std::string_view) {
      handle->actions.emplace_back(key);
    });
    // Settings that cannot be read leave the default count.
    ktvu::ini::Document settings;
    std::string_view count;
    if (cfg != nullptr && settings.Load(cfg) &&
        settings.Get("Iterations", "NumOfIterations", &count)) {
      handle->iterations = IterationsOf(count);
    }
    handle->opened = true;
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int runlogic_save(runlogic* handle, const char* usp) {
  if (handle == nullptr || usp == nullptr || *usp == '\0' || !handle->opened) return -1;
  try {
    std::string text = "[RunLogicRunRoot]\nRunLogicNumOfIterations=";
    text += std::to_string(handle->iterations);
    text += "\n\n[Profile Actions]\nProfile Actions name=";
    for (size_t i = 0; i < handle->actions.size(); ++i) {
      if (i > 0) text += ',';
      text += handle->actions[i];
    }
    text += '\n';
    return ktvu::WriteFileAtomic(usp, text) ? 0 : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void runlogic_delete(runlogic* handle) { delete handle; }
