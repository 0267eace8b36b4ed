// The string table compiled into the library, the resource formatter and the text
// holders around it.
#include "src/containers/enh_str.h"

#include <gtest/gtest.h>

#include <string>

#include "src/outside/basemsg.h"

namespace {

TEST(ResourceString, FormatsTheTableTextsWithTheirParameters) {
  std::string out;
  // Returns 1 on success and writes the id's text with the parameter put in its place.
  ASSERT_EQ(1, format_resource_string(&out, 46003, "/data/script"));
  EXPECT_EQ("Cannot convert. Folder /data/script is in read-only mode.", out);

  ASSERT_EQ(1, format_resource_string(&out, 46004, "/s/a.usr", "\"Action2\""));
  EXPECT_EQ(
      "The following action(s) in script '/s/a.usr' are no longer valid : \"Action2\".\r\n"
      "Do you want to load the new script iteration settings?",
      out);

  // A parameter that is not given reads as the empty text.
  ASSERT_EQ(1, format_resource_string(&out, 46003));
  // The missing parameter leaves nothing, hence the two spaces where it stood.
  EXPECT_EQ("Cannot convert. Folder  is in read-only mode.", out);
}

TEST(ResourceString, EveryIdOfTheTableLoadsAndNoOtherDoes) {
  char text[kResourceStringSize];
  // 46000 to 46004 are the ids the table holds.
  for (unsigned id = 46000; id <= 46004; ++id) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(LoadResourceString(id, text, sizeof text));
    EXPECT_NE('\0', text[0]);
  }
  std::string out = "unchanged";
  for (unsigned id : {0u, 45999u, 46005u}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(LoadResourceString(id, text, sizeof text));
    // A failed load leaves the buffer as the empty text, and format leaves out unchanged.
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, format_resource_string(&out, id, "x"));
    EXPECT_EQ("unchanged", out);
  }
  // A null output is refused with 0.
  EXPECT_EQ(0, format_resource_string(nullptr, 46003, "x"));
}

TEST(ResourceString, LongTextsAreCutToTheBuffer) {
  std::string folder(3000, 'f');
  std::string out;
  ASSERT_EQ(1, format_resource_string(&out, 46003, folder.c_str()));
  // The result is cut to the fixed buffer size, with one byte kept for the terminator.
  EXPECT_EQ(kResourceStringSize - 1, out.size());
  EXPECT_EQ(0u, out.find("Cannot convert. Folder fff"));

  char small[8];
  ASSERT_TRUE(LoadResourceString(46003, small, sizeof small));
  // An 8-byte buffer gets 7 characters and the terminator.
  EXPECT_STREQ("Cannot ", small);
}

TEST(CStringParam, HoldsItsOwnCopy) {
  char text[] = "abc";
  CStringParam param(text);
  // Changing the source after construction does not reach param.
  text[0] = 'x';
  EXPECT_STREQ("abc", param.c_str());
  CStringParam copy(param);
  CStringParam assigned("other");
  assigned = param;
  EXPECT_NE(param.c_str(), copy.c_str());
  EXPECT_NE(param.c_str(), assigned.c_str());
  EXPECT_STREQ("abc", copy.c_str());
  EXPECT_STREQ("abc", assigned.c_str());
  // Self-assignment keeps the text.
  assigned = assigned;
  EXPECT_STREQ("abc", assigned.c_str());
  // Null becomes the empty text.
  EXPECT_STREQ("", CStringParam(nullptr).c_str());
}

TEST(CBaseMessage, AssignmentReturnsTheTarget) {
  CBaseMessage a, b;
  EXPECT_EQ(&a, &(a = b));
}

}  // namespace
