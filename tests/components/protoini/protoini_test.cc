/*
 * Checks KtpReader, which reads protocol descriptors from one directory by type name. It answers
 * key lookups for one type, or combines a key's values over a list of types by a relation: all,
 * any or first. Each test starts with a fresh reader over a sandbox holding web, sock and mail
 * descriptors. web uses CRLF line ends and sock lower-case names, so the cases also cover section
 * and key lookup without regard to case. A reader loads each descriptor once, so a test that
 * rewrites files needs a new reader to see the change. An absent type or key reads as the caller's
 * default throughout.
 */
#include "src/outside/protoini.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "tests/support/sandbox.h"

namespace {

// Three descriptors: web and sock share some keys, mail lacks most of them.
class KtpReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // web has Threads=1 and Limit=40, and its Libs list holds an empty item and a space. Its
    // CommonName is the expected text in several tests.
    box_.Write("dat/protocols/web.ktp",
               "[Pellam]\r\nThreads=1\r\nBrowser=IE\r\nLimit=40\r\nLibs=a, b,,c\r\n"
               "Empty=\r\n[Protocol]\r\nCommonName=Web (HTTP)\r\n");
    // sock's Browser differs from web's only in case, its threads is the word YES and its Limit is
    // -7. Its Libs shares items c and a with web.
    box_.Write("dat/protocols/sock.ktp",
               "[pellam]\nthreads=YES\nbrowser=ie\nlimit=-7\nlibs=c,d , a\nempty=\n"
               "[Protocol]\nCommonName=Sockets\n");
    // mail has no Browser, no Empty and no Protocol section. Threads=0 makes it the false member
    // of the boolean combinations, and 12abc is a number followed by other text.
    box_.Write("dat/protocols/mail.ktp", "[Pellam]\nThreads=0\nLimit=12abc\nLibs=A\n");
    // The reader is handed the directory after the files exist, not single files.
    reader_ = std::make_unique<KtpReader>(box_.Path("dat/protocols"));
  }

  ktvu::test::Sandbox box_;
  std::unique_ptr<KtpReader> reader_;
};

TEST_F(KtpReaderTest, SectionKeyOfOneType) {
  EXPECT_EQ(1, reader_->AddProtocol("web"));
  EXPECT_EQ(1, reader_->AddProtocol("web"));  // again: nothing changes
  EXPECT_EQ(0, reader_->AddProtocol("nosuch"));
  EXPECT_EQ(0, reader_->AddProtocol("../protocols/web"));  // names only, no paths

  EXPECT_STREQ("Web (HTTP)", reader_->GetSectionKey("web", "Protocol", "CommonName", ""));
  EXPECT_STREQ("Sockets", reader_->GetSectionKey("sock", "PROTOCOL", "commonname", ""));
  // A key present with an empty value gives the empty text, not the default.
  EXPECT_STREQ("", reader_->GetSectionKey("web", "Pellam", "Empty", "dflt"));
  EXPECT_STREQ("dflt", reader_->GetSectionKey("web", "Pellam", "Absent", "dflt"));
  EXPECT_STREQ("dflt", reader_->GetSectionKey("nosuch", "Pellam", "Threads", "dflt"));
  // A null default comes back as the empty text rather than null.
  EXPECT_STREQ("", reader_->GetSectionKey("nosuch", "Pellam", "Threads", nullptr));
}

// A descriptor is read once: changes on disk, or a descriptor that appears later, are
// not seen by the reader that already asked.
TEST_F(KtpReaderTest, DescriptorsAreLoadedOnce) {
  EXPECT_STREQ("IE", reader_->GetSectionKey("web", "Pellam", "Browser", ""));
  // A type with no descriptor fails here, and the failure is kept: this reader does not pick up
  // the file written below.
  EXPECT_EQ(0, reader_->AddProtocol("late"));
  box_.Write("dat/protocols/web.ktp", "[Pellam]\nBrowser=Other\n");
  box_.Write("dat/protocols/late.ktp", "[Pellam]\nBrowser=Late\n");
  EXPECT_STREQ("IE", reader_->GetSectionKey("web", "Pellam", "Browser", ""));
  EXPECT_STREQ("-", reader_->GetSectionKey("late", "Pellam", "Browser", "-"));
  // A new reader sees the directory as it now is.
  KtpReader fresh(box_.Path("dat/protocols"));
  EXPECT_STREQ("Late", fresh.GetSectionKey("late", "Pellam", "Browser", ""));
}

TEST_F(KtpReaderTest, BooleansOfOneType) {
  box_.Write("dat/protocols/b.ktp",
             "[P]\none=1\nzero=0\ntrue=True\nyes=yes\nno=no\nnum=12abc\nneg=-1\nhex=0x1\n"
             "word=abc\nempty=\nspaced= 7 \n");
  // The rows trace how one value becomes 0 or 1. A leading decimal number counts when nonzero
  // (12abc, -1, " 7 "), and True and yes are true. 0x1 reads as 0 because the number stops at x,
  // and any other word or an empty value is false. A key that exists overrides the default even
  // when empty; only an absent key falls back to it, and a null default reads as false.
  const struct {
    const char* key;
    const char* default_value;
    int expected;
  } rows[] = {
      {"one", "0", 1},    {"zero", "1", 0},       {"true", "0", 1},   {"yes", "0", 1},
      {"no", "1", 0},     {"num", "0", 1},        {"neg", "0", 1},    {"hex", "1", 0},
      {"word", "1", 0},   {"empty", "1", 0},      {"spaced", "0", 1}, {"absent", "TRUE", 1},
      {"absent", "0", 0}, {"absent", nullptr, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(row.expected, reader_->GetKtpKeyValueAsBool(row.key, {"b"}, kRelationFirst,
                                                          row.default_value, "P"));
  }
}

TEST_F(KtpReaderTest, BooleansCombinedByRelation) {
  // Threads is 1 in web, YES in sock and 0 in mail. All needs every type true, any needs one, and
  // first takes only the first type listed. A type with no descriptor contributes the default, and
  // an empty list returns the default whatever the relation.
  const struct {
    KtpTypeList types;
    MultiKeysRelation relation;
    const char* default_value;
    int expected;
  } rows[] = {
      {{"web", "sock"}, kRelationAll, "0", 1},
      {{"web", "sock", "mail"}, kRelationAll, "0", 0},
      {{"mail", "web"}, kRelationAny, "0", 1},
      {{"mail"}, kRelationAny, "0", 0},
      {{"mail", "web"}, kRelationFirst, "1", 0},
      {{"web", "mail"}, kRelationFirst, "0", 1},
      {{"web", "nosuch"}, kRelationAll, "1", 1},  // absent reads as the default
      {{"web", "nosuch"}, kRelationAll, "0", 0},
      {{"nosuch"}, kRelationAny, "yes", 1},
      {{}, kRelationAll, "1", 1},  // an empty list gives the default
      {{}, kRelationAny, "0", 0},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].expected,
              reader_->GetKtpKeyValueAsBool("Threads", rows[i].types, rows[i].relation,
                                            rows[i].default_value, "Pellam"));
  }
}

TEST_F(KtpReaderTest, TextCombinedByRelation) {
  // All returns the shared value only when every type gives the same text, and null otherwise.
  // With web and nosuch it agrees only because the default equals web's CommonName. Any returns
  // the first type that has a value, skipping nosuch. First stops at the first type even when that
  // type has no descriptor.
  const struct {
    const char* key;
    KtpTypeList types;
    MultiKeysRelation relation;
    const char* default_value;
    const char* expected;  // null: no common value
  } rows[] = {
      {"CommonName", {"web", "web"}, kRelationAll, "", "Web (HTTP)"},
      {"CommonName", {"web", "sock"}, kRelationAll, "", nullptr},
      {"Absent", {"web", "sock"}, kRelationAll, "d", "d"},
      {"CommonName", {"web", "nosuch"}, kRelationAll, "Web (HTTP)", "Web (HTTP)"},
      {"CommonName", {"nosuch", "sock", "web"}, kRelationAny, "d", "Sockets"},
      {"Absent", {"web", "sock"}, kRelationAny, "d", "d"},
      {"CommonName", {"sock", "web"}, kRelationFirst, "d", "Sockets"},
      {"CommonName", {"nosuch", "web"}, kRelationFirst, "d", "d"},
      {"CommonName", {}, kRelationAll, "d", "d"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const char* got =
        reader_->GetKtpKeyValue(row.key, row.types, row.relation, row.default_value, "Protocol");
    if (row.expected == nullptr) {
      EXPECT_EQ(nullptr, got);
    } else {
      // ASSERT ends the row before EXPECT_STREQ could be handed a null pointer.
      ASSERT_NE(nullptr, got);
      EXPECT_STREQ(row.expected, got);
    }
  }
  // "any" passes over empty values to the next type that has one.
  box_.Write("dat/protocols/blank.ktp", "[Pellam]\nBrowser=\n");
  // blank's empty Browser and mail's missing one are both passed over, so sock's lower-case value
  // wins.
  EXPECT_STREQ("ie", reader_->GetKtpKeyValue("Browser", {"blank", "mail", "sock"}, kRelationAny,
                                             "d", "Pellam"));
}

TEST_F(KtpReaderTest, MinMaxAndSameValue) {
  // Limit reads 40, -7 and 12, since 12abc keeps its leading number. True picks the largest, false
  // the smallest.
  EXPECT_EQ(40, reader_->GetMinMaxValue({"web", "sock", "mail"}, "Limit", "0", "Pellam", true));
  EXPECT_EQ(-7, reader_->GetMinMaxValue({"web", "sock", "mail"}, "Limit", "0", "Pellam", false));
  // nosuch reads as the default 99, which beats web's 40.
  EXPECT_EQ(99, reader_->GetMinMaxValue({"web", "nosuch"}, "Limit", "99", "Pellam", true));
  EXPECT_EQ(12, reader_->GetMinMaxValue({"mail"}, "Limit", "0", "Pellam", true));
  EXPECT_EQ(5, reader_->GetMinMaxValue({}, "Limit", "5", "Pellam", false));

  // IE and ie differ, so this comparison is case-sensitive.
  EXPECT_EQ(0, reader_->AllTypeHaveTheSameValue("Browser", {"web", "sock"}, "", "Pellam"));
  EXPECT_NE(0, reader_->AllTypeHaveTheSameValue("Browser", {"web", "web"}, "", "Pellam"));
  // mail has no Browser and nosuch has no descriptor, so both read as the empty default and agree.
  EXPECT_NE(0, reader_->AllTypeHaveTheSameValue("Browser", {"mail", "nosuch"}, "", "Pellam"));
  EXPECT_EQ(0, reader_->AllTypeHaveTheSameValue("Browser", {"mail", "web"}, "", "Pellam"));
  // With IE as the default, mail's missing key reads as IE and matches web.
  EXPECT_NE(0, reader_->AllTypeHaveTheSameValue("Browser", {"mail", "web"}, "IE", "Pellam"));
  EXPECT_NE(0, reader_->AllTypeHaveTheSameValue("Browser", {}, "", "Pellam"));
}

TEST_F(KtpReaderTest, UniqueItemsOfTextAndTypes) {
  // Items are trimmed and empty ones dropped. The default's items come first, then each type's new
  // items in list order: x,a from the default, b,c from web, d from sock and A from mail, which
  // case keeps apart from a.
  EXPECT_EQ("x,a,b,c,d,A", reader_->GetAllKtpKeysAsUnique("Libs", {"web", "sock", "nosuch", "mail"},
                                                          " x ,a,,", "Pellam", 1));
  EXPECT_EQ("", reader_->GetAllKtpKeysAsUnique("Libs", {}, "", "Pellam", 1));
  EXPECT_EQ("c,d,a", reader_->GetAllKtpKeysAsUnique("Libs", {"sock"}, "", "Pellam", 1));
}

// Constructed with an empty string, the reader finds the installation that holds the
// running program: the parent of its directory.
TEST(KtpReaderInstallTest, FindsTheInstallationFromTheProgramDirectory) {
  ktvu::test::Sandbox box;
  box.Write("inst/dat/protocols/web.ktp", "[Protocol]\nCommonName=Web\n");
  box.MakeDir("inst/bin");
  // The last argument 1 overwrites any value already in the environment. The variable names
  // inst/bin, whose parent holds dat/protocols.
  ASSERT_EQ(0, setenv("KTVU_PROGRAM_DIR", box.Path("inst/bin").c_str(), 1));
  KtpReader reader("");
  EXPECT_EQ(1, reader.AddProtocol("web"));
  EXPECT_STREQ("Web", reader.GetSectionKey("web", "Protocol", "CommonName", ""));
}

}  // namespace
