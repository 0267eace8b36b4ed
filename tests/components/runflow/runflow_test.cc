/*
 * Checks the runlogic C interface, which reads a script descriptor (.usr) with its settings file
 * (.cfg) and writes a run-logic file (.usp). A handle comes from runlogic_new and must be opened
 * with runlogic_open_from_usr_and_cfg before runlogic_save can succeed. It is released with
 * runlogic_delete, and RunlogicPtr ties that release to scope. Both calls return 0 on success and
 * -1 on failure. The saved file holds the iteration count from the settings and the action names
 * in descriptor order.
 */
#include "src/outside/runflow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/support/fault_env.h"
#include "tests/support/sandbox.h"

namespace {

struct RunlogicDelete {
  void operator()(runlogic* handle) const { runlogic_delete(handle); }
};
using RunlogicPtr = std::unique_ptr<runlogic, RunlogicDelete>;

// Opens usr and cfg and saves to usp; the results of open and save.
std::pair<int, int> Convert(const std::string& usr, const std::string& cfg,
                            const std::string& usp) {
  RunlogicPtr handle(runlogic_new());
  // This uses EXPECT because ASSERT cannot be used in a function that returns a value. With a null
  // handle the calls below return -1.
  EXPECT_NE(nullptr, handle);
  int opened = runlogic_open_from_usr_and_cfg(handle.get(), usr.c_str(), cfg.c_str(), usp.c_str());
  // Save runs even when open failed, so each test sees both results.
  int saved = runlogic_save(handle.get(), usp.c_str());
  return {opened, saved};
}

// Four actions in a CRLF file. The Transactions section is not expected in the output.
const char kScript[] =
    "[General]\r\nType=VXWeb\r\n"
    "[Actions]\r\nbegin_run=begin_run.c\r\nAction=Action.c\r\n"
    "Action2=Action2.c\r\nfinish_run=finish_run.c\r\n"
    "[Transactions]\r\nlogin=\r\n";

TEST(RunflowTest, SavesActionsAndIterations) {
  ktvu::test::Sandbox box;
  std::string usr = box.Write("s/s.usr", kScript);
  std::string cfg = box.Write("s/default.cfg", "[General]\nX=1\n[Iterations]\nNumOfIterations=3\n");
  EXPECT_EQ(std::make_pair(0, 0), Convert(usr, cfg, box.Path("s/new.usp")));
  // Output uses LF line ends whatever the input used. It lists the action keys in file order,
  // without their .c files.
  EXPECT_EQ(
      "[RunLogicRunRoot]\nRunLogicNumOfIterations=3\n\n"
      "[Profile Actions]\nProfile Actions name=begin_run,Action,Action2,finish_run\n",
      box.Read("s/new.usp"));
}

TEST(RunflowTest, IterationCountFromTheSettings) {
  ktvu::test::Sandbox box;
  std::string usr = box.Write("s.usr", "[Actions]\nAction=Action.c\n");
  // Only the Iterations count varies, and section and key names match without regard to case. A
  // missing key, an empty or non-numeric value, or a missing file gives 1, while an explicit 0 is
  // kept.
  const struct {
    const char* name;
    const char* cfg;  // null: no settings file
    const char* count;
  } rows[] = {
      {"given", "[Iterations]\nNumOfIterations=12\n", "12"},
      {"section case", "[iterations]\nnumofiterations=4\n", "4"},
      {"no key", "[Iterations]\nRestSeconds=1\n", "1"},
      {"empty", "[Iterations]\nNumOfIterations=\n", "1"},
      {"not a number", "[Iterations]\nNumOfIterations=None\n", "1"},
      {"zero kept", "[Iterations]\nNumOfIterations=0\n", "0"},
      {"no file", nullptr, "1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row overwrites s.cfg. The no-file row points at a path never written.
    std::string cfg = row.cfg ? box.Write("s.cfg", row.cfg) : box.Path("missing.cfg");
    EXPECT_EQ(std::make_pair(0, 0), Convert(usr, cfg, box.Path("s.usp")));
    EXPECT_EQ(std::string("[RunLogicRunRoot]\nRunLogicNumOfIterations=") + row.count +
                  "\n\n[Profile Actions]\nProfile Actions name=Action\n",
              box.Read("s.usp"));
  }
}

TEST(RunflowTest, ScriptWithoutActions) {
  ktvu::test::Sandbox box;
  std::string usr = box.Write("s.usr", "[General]\nType=VXWeb\n");
  EXPECT_EQ(std::make_pair(0, 0), Convert(usr, box.Path("none.cfg"), box.Path("s.usp")));
  EXPECT_EQ(
      "[RunLogicRunRoot]\nRunLogicNumOfIterations=1\n\n[Profile Actions]\nProfile Actions name=\n",
      box.Read("s.usp"));
}

// Nothing opened, nothing saved: a missing descriptor leaves no run-logic file behind.
TEST(RunflowTest, MissingScriptSavesNothing) {
  ktvu::test::Sandbox box;
  std::string cfg = box.Write("s.cfg", "[Iterations]\nNumOfIterations=2\n");
  // Open fails, and save then fails too because nothing was opened.
  EXPECT_EQ(std::make_pair(-1, -1), Convert(box.Path("none.usr"), cfg, box.Path("s.usp")));
  EXPECT_FALSE(ktvu::Env::Default()->FileExists(box.Path("s.usp")));

  RunlogicPtr handle(runlogic_new());
  EXPECT_EQ(-1, runlogic_save(handle.get(), box.Path("s.usp").c_str()));  // never opened
  EXPECT_EQ(-1, runlogic_open_from_usr_and_cfg(nullptr, "a", "b", "c"));
  EXPECT_EQ(-1, runlogic_save(nullptr, "c"));
  // Deleting a null handle is expected to do nothing.
  runlogic_delete(nullptr);
}

// A save replaces an old file whole, or, when the write fails, leaves it as it was.
TEST(RunflowTest, SaveIsAtomic) {
  ktvu::test::Sandbox box;
  std::string usr = box.Write("s.usr", kScript);
  std::string usp = box.Write("s.usp", "[Profile Actions]\nProfile Actions name=old\n");
  {
    // The fault environment lasts only to the end of this block.
    ktvu::test::FaultEnv faults;
    // Only the rename step is made to fail. Open still succeeds, and save reports -1.
    faults.FailNext(ktvu::test::FaultEnv::kRenameFile);
    EXPECT_EQ(std::make_pair(0, -1), Convert(usr, box.Path("none.cfg"), usp));
  }
  // The old content is untouched after the failed rename.
  EXPECT_EQ("[Profile Actions]\nProfile Actions name=old\n", box.Read("s.usp"));
  ktvu::test::SetReadOnly(usp, true);
  // A read-only target also makes save fail.
  EXPECT_EQ(std::make_pair(0, -1), Convert(usr, box.Path("none.cfg"), usp));
  ktvu::test::SetReadOnly(usp, false);
  EXPECT_EQ(std::make_pair(0, 0), Convert(usr, box.Path("none.cfg"), usp));
  EXPECT_NE(std::string::npos, box.Read("s.usp").find("name=begin_run,Action,Action2,finish_run"));
}

}  // namespace
