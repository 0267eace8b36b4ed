/*
 * Tests CParamEngine. It loads parameter sections from .prm files, walks them in order, reads
 * their attributes, takes its braces from a param.dat file with defaults, and can be assigned.
 * Attrib wraps GetAttribExt and GetAttribFree, and Walk drives GetHeadParamPos and GetNextParam.
 * The fixture builds its engine with placement new inside a maw_malloc block, so teardown must run
 * the destructor explicitly before maw_free returns the block.
 */
#include "src/outside/paramsvc.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "src/outside/memsvc.h"
#include "tests/support/sandbox.h"

namespace {

// The attribute's value, "<missing>" when the engine says it is absent.
std::string Attrib(CParamEngine* engine, ParamHandle param, const char* name) {
  // Both outputs are preset, so a successful call is seen to fill them and a failed one to leave
  // value null.
  char* value = nullptr;
  int length = -1;
  if (engine->GetAttribExt(param, name, &value, &length) != 0) {
    EXPECT_EQ(nullptr, value);
    return "<missing>";
  }
  EXPECT_NE(nullptr, value);
  std::string text = value;
  EXPECT_EQ(static_cast<int>(text.size()), length);
  // The value is released through the engine, which also sets the caller's pointer to null.
  engine->GetAttribFree(&value);
  EXPECT_EQ(nullptr, value);
  return text;
}

// The ParamName of every parameter, in the order of a walk.
std::vector<std::string> Walk(CParamEngine* engine) {
  std::vector<std::string> names;
  // pos is the walk's cursor. GetNextParam advances it and returns null after the last parameter,
  // which ends the loop.
  ParamPos pos = engine->GetHeadParamPos();
  while (ParamHandle param = engine->GetNextParam(pos)) {
    names.push_back(Attrib(engine, param, "ParamName"));
  }
  return names;
}

// The engine as the session makes it: constructed in place in a memsvc block.
class ParamEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These braces, < and >, are what the assignment test expects a copy of the fixture engine to
    // carry.
    std::string param_dat = box_.Write("dat/param.dat", "[Braces]\nLeft=<\nRight=>\n");
    void* block = maw_malloc(sizeof(CParamEngine));
    ASSERT_NE(nullptr, block);
    // The block is only raw storage. Because the engine lives inside it, TearDown calls the
    // destructor by hand and then frees the block with maw_free.
    engine_ = new (block) CParamEngine(param_dat.c_str(), 1);
  }
  void TearDown() override {
    engine_->~CParamEngine();
    maw_free(engine_);
  }

  ktvu::test::Sandbox box_;
  CParamEngine* engine_ = nullptr;
};

// Only sections named "parameter:" plus a name, in any case, are listed, in file order and then in
// the order the files were added. [General] and [parameters] are skipped. A repeated [parameter:b]
// adds nothing, and a section without ParamName is still listed, reading as "<missing>".
TEST_F(ParamEngineTest, ListsParameterSectionsInOrderAcrossFiles) {
  std::string global = box_.Write("global.prm",
                                  "[General]\nParamName=not a parameter\n"
                                  "[parameter:g1]\nParamName=g1\n");
  std::string local = box_.Write("script/local.prm",
                                 "; comment\n[Parameter:b]\nParamName=b\n"
                                 "[PARAMETER:a]\nParamName=a\n"
                                 "[parameters]\nParamName=no colon, no parameter\n"
                                 "[parameter:noname]\nType=Table\n"
                                 "[parameter:b]\nParamName=duplicate section\n");
  EXPECT_EQ(0, engine_->AddParamFile(global.c_str(), 1));
  EXPECT_EQ(0, engine_->AddParamFile(local.c_str(), 1));
  // A missing file reports failure and leaves the list as it was.
  EXPECT_NE(0, engine_->AddParamFile(box_.Path("missing.prm").c_str(), 1));
  EXPECT_EQ((std::vector<std::string>{"g1", "b", "a", "<missing>"}), Walk(engine_));
  // A second walk starts again from the head.
  EXPECT_EQ(4u, Walk(engine_).size());

  // Clearing empties the list, and files can be added to it again afterwards.
  EXPECT_EQ(0, engine_->ClearParamList());
  EXPECT_TRUE(Walk(engine_).empty());
  EXPECT_EQ(0, engine_->AddParamFile(global.c_str(), 1));
  EXPECT_EQ((std::vector<std::string>{"g1"}), Walk(engine_));
}

TEST_F(ParamEngineTest, AttributesByNameWithoutRegardToCase) {
  // Keys are matched whatever their case. Values lose surrounding spaces and quotes, and CRLF
  // endings are accepted. When a key repeats, as startrow and StartRow do, the first value is
  // kept, so StartRow reads "1". "Param" does not match ParamName because names must match whole.
  std::string file = box_.Write("p.prm",
                                "[parameter:p]\r\nParamName=p\r\nTable = data.dat \r\n"
                                "Delimiter=\",\"\r\nColumnName=\r\nstartrow=1\r\nStartRow=2\r\n");
  engine_->AddParamFile(file.c_str(), 1);
  ParamPos pos = engine_->GetHeadParamPos();
  ParamHandle param = engine_->GetNextParam(pos);
  ASSERT_NE(nullptr, param);
  // Once the end is reached, further calls keep returning null.
  EXPECT_EQ(nullptr, engine_->GetNextParam(pos));
  EXPECT_EQ(nullptr, engine_->GetNextParam(pos));  // the end stays the end

  const struct {
    const char* name;
    const char* expected;
  } rows[] = {
      {"TABLE", "data.dat"}, {"Delimiter", ","},       {"ColumnName", ""},  // empty, present
      {"StartRow", "1"},     {"Missing", "<missing>"}, {"Param", "<missing>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, Attrib(engine_, param, row.name));
  }

  // value starts non-null so the failing calls can be seen to reset it to null. A null name or a
  // null parameter fails, while a null length pointer is allowed.
  char* value = reinterpret_cast<char*>(1);
  EXPECT_NE(0, engine_->GetAttribExt(param, nullptr, &value, nullptr));
  EXPECT_EQ(nullptr, value);
  EXPECT_NE(0, engine_->GetAttribExt(nullptr, "Table", &value, nullptr));
  EXPECT_EQ(0, engine_->GetAttribExt(param, "Table", &value, nullptr));  // length optional
  engine_->GetAttribFree(&value);
  engine_->GetAttribFree(nullptr);
}

TEST(ParamEngineBracesTest, FromParamDatOrDefaults) {
  ktvu::test::Sandbox box;
  const struct {
    const char* name;
    const char* text;  // null: no file
    const char* left;
    const char* right;
  } rows[] = {
      {"custom", "[Braces]\nLeft=<<\nRight=>>\n", "<<", ">>"},
      {"no braces section", "[Other]\nLeft=<\n", "{", "}"},
      {"one given, empty other", "[braces]\nleft=[\nRight=\n", "[", "}"},
      {"too long for the field", "[Braces]\nLeft=0123456789abcdefXYZ\n", "0123456789abcde", "}"},
      {"no file", nullptr, "{", "}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string path = row.text ? box.Write("param.dat", row.text) : box.Path("none.dat");
    CParamEngine engine(path.c_str(), 1);
    EXPECT_EQ(row.left, engine.GetLeftBrace());
    EXPECT_EQ(row.right, engine.GetRightBrace());
  }
  // A null path gives the defaults too.
  CParamEngine no_path(nullptr, 1);
  EXPECT_EQ("{", no_path.GetLeftBrace());
}

// Assignment copies the braces and gives the target a list of its own: destroying or
// clearing one engine leaves the other's parameters intact.
TEST_F(ParamEngineTest, AssignmentCopiesBracesAndList) {
  std::string file =
      box_.Write("p.prm", "[parameter:x]\nParamName=x\n[parameter:y]\nParamName=y\n");
  engine_->AddParamFile(file.c_str(), 1);

  // none.dat is missing, so this engine has the default braces and one parameter of its own,
  // "old". The assignment replaces both.
  CParamEngine copy(box_.Path("none.dat").c_str(), 1);
  copy.AddParamFile(box_.Write("q.prm", "[parameter:old]\nParamName=old\n").c_str(), 1);
  copy = *engine_;
  EXPECT_EQ("<", copy.GetLeftBrace());
  EXPECT_EQ(">", copy.GetRightBrace());
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Walk(&copy));

  // Clearing the source leaves the copy's parameters untouched.
  engine_->ClearParamList();
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Walk(&copy));
  {
    CParamEngine other(box_.Path("none.dat").c_str(), 1);
    other.AddParamFile(file.c_str(), 1);
    // other was built without a param.dat, so this assignment brings back the default braces.
    copy = other;
  }  // other is gone; the copy's list is its own
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Walk(&copy));
  EXPECT_EQ("{", copy.GetLeftBrace());

  const CParamEngine& same = copy;
  // Assigning through a const reference to itself must keep both braces and list.
  copy = same;  // self-assignment keeps everything
  EXPECT_EQ(2u, Walk(&copy).size());
}

}  // namespace
