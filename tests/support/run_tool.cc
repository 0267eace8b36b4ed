/*
 * Starts the built tool directly with posix_spawn, with no shell in between, points its standard
 * output and its standard error at files in the sandbox, waits for it to end, and reads those
 * files back into a ToolRun. SampleToolTest gives each test a sandbox holding the sample
 * installation, scripts and shared data, and its Json helper adds the JSON and install options and
 * parses what the tool printed.
 */
#include "tests/support/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ktvu {
namespace test {

ToolRun RunTool(const Sandbox& box, const std::vector<std::string>& args, ToolStderr stderr_to) {
  const std::string out_path = box.Path("tool.out");
  const std::string err_path = box.Path("tool.err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (stderr_to == ToolStderr::kIntoOut) {
    // File actions run in order, so descriptor 2 is duplicated from the already opened 1 and both
    // streams share one offset, keeping what they write in order.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  std::vector<std::string> owned = {KTVU_TOOL_PATH};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of owned, which must stay alive until posix_spawn returns.
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);

  ToolRun run;
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn returns the default ToolRun: exit code -1 and empty output.
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A process ended by a signal gets -1.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = box.Read("tool.out");
  if (stderr_to == ToolStderr::kApart) run.err = box.Read("tool.err");
  return run;
}

void SampleToolTest::SetUp() {
  install_ = box_.Install();
  scripts_ = box_.CopyTree(ExamplesDir() + "/scripts", "scripts");
  box_.CopyTree(ExamplesDir() + "/shared_data", "shared_data");
}

nlohmann::json SampleToolTest::Json(std::vector<std::string> args, int exit_code) {
  // The options are added after the caller's own arguments.
  args.insert(args.end(), {"--json", "--install", install_});
  ToolRun run = RunTool(box_, args);
  EXPECT_EQ(exit_code, run.exit_code) << run.err;
  return run.out.empty() ? nlohmann::json() : nlohmann::json::parse(run.out);
}

}  // namespace test
}  // namespace ktvu
