// Runs the built ktvu binary as a user runs it, for the tests of its subcommands.
#ifndef KTVU_TESTS_SUPPORT_RUN_TOOL_H_
#define KTVU_TESTS_SUPPORT_RUN_TOOL_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {

// What one run of the tool left: its exit code (-1 when it could not be started or did
// not exit normally) and what it wrote to standard output and standard error.
struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Where the tool's standard error goes: apart into ToolRun::err, or into ToolRun::out in
// the order written, as a terminal shows both.
enum class ToolStderr { kApart, kIntoOut };

// Runs the tool with `args` (no shell in between) and the test's environment. Its output
// goes through the files tool.out and tool.err in the sandbox.
ToolRun RunTool(const Sandbox& box, const std::vector<std::string>& args,
                ToolStderr stderr_to = ToolStderr::kApart);

// A fixture over copies of the sample installation, of every sample script
// (scripts_/<name>) and of the samples' global data (box_.Path("shared_data")), asking
// the tool for JSON answers.
class SampleToolTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs the tool with `args` and --json --install install_, expects `exit_code`, and
  // returns the answer parsed (null when the tool printed nothing).
  nlohmann::json Json(std::vector<std::string> args, int exit_code = 0);

  Sandbox box_;
  std::string install_;
  std::string scripts_;
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_SUPPORT_RUN_TOOL_H_
