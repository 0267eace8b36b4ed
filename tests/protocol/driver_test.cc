// Driver resolution over the pieces of a type string, read directly from the
// descriptors.
#include <string>

#include "src/protocol/protocol.h"
#include "tests/protocol/protocol_fixture.h"

namespace ktvu {
namespace test {
namespace {

using DriverTest = ProtocolTest;

// A descriptor's text; null: no descriptor file at all.
struct Descriptors {
  // Texts for the Multi, a and b descriptors, in the same order as the names array in the loop
  // below.
  const char* multi;
  const char* a;
  const char* b;
};

// One resolution case: platform is passed to ktvu_get_driver_name_from_type, result is its
// expected code, and driver is the expected buffer content afterwards, even on failure.
struct WalkCase {
  const char* name;
  Descriptors ktp;
  const char* type;
  int platform;
  int result;
  const char* driver;
  const char* message;  // the last error after the call, or null when not checked
};

// Over the pieces of a "+"-joined type, the greatest driver name without regard to case wins, so
// "Bdrv" beats "adrv" although 'B' sorts before 'a' in ASCII. A missing descriptor for an earlier
// piece sets the last error but the call still succeeds. A missing descriptor for the last piece
// fails with KTVU_E_KTP_MISSING, and the buffer keeps the driver found so far. Platforms 25 and 18
// read the Windows keys, and an unsupported 18 is reported as 'Windows'.
TEST(DriverWalk, GreatestNameOverThePieces) {
  const WalkCase cases[] = {
      {"single type", {nullptr, "[Pellam]\nLinux=adrv\n", nullptr}, "a", 4, 0, "adrv", nullptr},
      {"greatest wins",
       {"[Pellam]\n", "[Pellam]\nLinux=zdriver\n", "[Pellam]\nLinux=adriver\n"},
       "Multi+a+b",
       4,
       0,
       "zdriver",
       nullptr},
      {"order without case",
       {"[Pellam]\n", "[Pellam]\nLinux=adrv\n", "[Pellam]\nLinux=Bdrv\n"},
       "Multi+a+b",
       4,
       0,
       "Bdrv",
       nullptr},
      {"Multi's own driver counts",
       {"[Pellam]\nLinux=ktdriver\n", "[Pellam]\nLinux=adrv\n", "[Pellam]\n"},
       "Multi+a+b",
       4,
       0,
       "ktdriver",
       nullptr},
      {"only b",
       {"[Pellam]\n", "[Pellam]\n", "[Pellam]\nLinux=bdrv\n"},
       "Multi+a+b",
       4,
       0,
       "bdrv",
       nullptr},
      {"none",
       {"[Pellam]\n", "[Pellam]\nWindows=a.exe\n", "[Pellam]\n"},
       "Multi+a+b",
       4,
       KTVU_E_PLATFORM,
       "",
       "Error (-81024): KT_PELLAM: The 'b' type is not supported on 'Linux' platforms ."},
      {"a's descriptor missing",
       {"[Pellam]\n", nullptr, "[Pellam]\nLinux=bdrv\n"},
       "Multi+a+b",
       4,
       0,
       "bdrv",
       "Error (-81049): KT_PELLAM: Cannot open KTP file for type 'a'."},
      {"b's descriptor missing",
       {"[Pellam]\n", "[Pellam]\nLinux=adrv\n", nullptr},
       "Multi+a+b",
       4,
       KTVU_E_KTP_MISSING,
       "adrv",
       "Error (-81049): KT_PELLAM: Cannot open KTP file for type 'b'."},
      {"empty last piece",
       {"[Pellam]\n", "[Pellam]\nLinux=adrv\n", nullptr},
       "Multi+a+",
       4,
       KTVU_E_KTP_ENTRY,
       "adrv",
       "Error (-81050): KT_PELLAM: Cannot retrieve the entry 'Linux' from section 'Pellam' for "
       "user type ''."},
      {"25 reads the keys of 17",
       {nullptr, "[Pellam]\nLinux=adrv\nWindows=a.exe\nWindowsContainer=c.exe\n", nullptr},
       "a",
       25,
       0,
       "a.exe",
       nullptr},
      {"18 reads the keys of 17",
       {nullptr, "[Pellam]\nWindows=a.exe\nWindows64=x\n", nullptr},
       "a",
       18,
       0,
       "a.exe",
       nullptr},
      {"18 not supported",
       {nullptr, "[Pellam]\nLinux=adrv\n", nullptr},
       "a",
       18,
       KTVU_E_PLATFORM,
       "",
       "Error (-81024): KT_PELLAM: The 'a' type is not supported on 'Windows' platforms ."},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;  // a fresh installation and session for every case
    box.Install();
    // The descriptors are written only after the session starts, so they are read when queried.
    ASSERT_KTVU(0, ktvu_start());
    const char* const names[] = {"Multi", "a", "b"};
    const char* const texts[] = {c.ktp.multi, c.ktp.a, c.ktp.b};
    // A null text leaves the file absent, which is how the missing-descriptor cases are built.
    for (int i = 0; i < 3; ++i) {
      if (texts[i] != nullptr)
        box.Write(std::string("install/dat/protocols/") + names[i] + ".ktp", texts[i]);
    }
    // Exactly KTVU_DRIVER_BUFFER_SIZE bytes; guard_intact proves nothing is written past them.
    GuardedBuffer dst(KTVU_DRIVER_BUFFER_SIZE);
    EXPECT_KTVU(c.result, ktvu_get_driver_name_from_type(c.type, c.platform, dst.data()));
    EXPECT_EQ(c.driver, dst.text());
    EXPECT_TRUE(dst.guard_intact());
    if (c.message != nullptr) {
      EXPECT_EQ(c.message, LastError());
    }
    ktvu_end();
  }
}

// A blank in the type becomes an underscore in the descriptor name: "My Proto" reads My_Proto.ktp,
// for both the driver key and its _ARG key.
TEST_F(DriverTest, BlanksBecomeUnderscores) {
  Ktp("My_Proto", "[Pellam]\nLinux=mine\nLinux_ARG=-x\n");
  char dst[KTVU_DRIVER_BUFFER_SIZE];
  EXPECT_KTVU(0, ktvu_get_driver_name_from_type("My Proto", 4, dst));
  EXPECT_STREQ("mine", dst);
  EXPECT_KTVU(0, ktvu_get_driver_args_from_type("My Proto", 4, dst));
  EXPECT_STREQ("-x", dst);
}

// For a combined type only Multi's _ARG key counts, so -a and -b are ignored. Platform 19 reads
// Windows_ARG.
TEST_F(DriverTest, ArgumentsComeFromMultiForACombinedType) {
  Ktp("Multi", "[Pellam]\nLinux_ARG=--script-type Multi\n");
  Ktp("a", "[Pellam]\nLinux_ARG=-a\nWindows_ARG=-wa\n");
  Ktp("b", "[Pellam]\nLinux_ARG=-b\n");
  char dst[KTVU_DRIVER_BUFFER_SIZE] = "stale";
  EXPECT_KTVU(0, ktvu_get_driver_args_from_type("Multi+a+b", 4, dst));
  EXPECT_STREQ("--script-type Multi", dst);
  EXPECT_KTVU(0, ktvu_get_driver_args_from_type("a", 19, dst));
  EXPECT_STREQ("-wa", dst);
  // No arguments for the platform: an empty text, not an error.
  EXPECT_KTVU(0, ktvu_get_driver_args_from_type("Multi+a+b", 1, dst));
  EXPECT_STREQ("", dst);
  // A type with no descriptor is an error, unlike a missing key.
  EXPECT_EQ(KTVU_E_KTP_MISSING, ktvu_get_driver_args_from_type("nothing", 4, dst));
}

// A null buffer gives KTVU_E_INTERNAL. A null, empty or "None" type gives KTVU_E_NO_TYPE, empties
// the buffer ("stale" becomes ""), and leaves an internal-error text that names the function
// called.
TEST_F(DriverTest, TypeChecks) {
  const struct {
    const char* op;
    int (*query)(const char*, int, char*);
  } queries[] = {{"ktvu_get_driver_name_from_type", ktvu_get_driver_name_from_type},
                 {"ktvu_get_driver_args_from_type", ktvu_get_driver_args_from_type}};
  for (const auto& q : queries) {
    SCOPED_TRACE(q.op);
    std::string internal = std::string("internal error (Failed at: '") + q.op + "')";
    EXPECT_EQ(KTVU_E_INTERNAL, q.query("a", 4, nullptr));
    EXPECT_NE(std::string::npos, LastError().find(internal));
    for (const char* type : {static_cast<const char*>(nullptr), "", "None"}) {
      char dst[KTVU_DRIVER_BUFFER_SIZE] = "stale";
      EXPECT_EQ(KTVU_E_NO_TYPE, q.query(type, 4, dst));
      EXPECT_STREQ("", dst);
      EXPECT_EQ("Error (-81003): KT_PELLAM internal error (Failed at: '" + std::string(q.op) + "')",
                LastError());
    }
  }
}

TEST_F(DriverTest, DriverOfAScript) {
  Ktp("Multi", "[Pellam]\nLinux=ktdriver\n");
  Ktp("a", "[Pellam]\nLinux=zdrv\n");
  Ktp("My_Proto", "[Pellam]\nLinux=mine\n");
  char dst[KTVU_DRIVER_BUFFER_SIZE];
  // A multi-protocol script's stored type is "Multi": only that descriptor counts.
  std::string multi = Usr("[General]\nType=Multi\nActiveTypes=a\n", "m");
  EXPECT_KTVU(0, ktvu_get_driver_name(multi.c_str(), 4, dst));
  EXPECT_STREQ("ktdriver", dst);
  std::string blank = Usr("[General]\nType=My Proto\n", "b");
  EXPECT_KTVU(0, ktvu_get_driver_name(blank.c_str(), 4, dst));
  EXPECT_STREQ("mine", dst);

  // A null path and a path to no file each fail with their own code before any descriptor is read.
  EXPECT_EQ(KTVU_E_NO_USR_PATH, ktvu_get_driver_name(nullptr, 4, dst));
  std::string gone = box_.Path("scripts/gone.usr");
  EXPECT_EQ(KTVU_E_USR_MISSING, ktvu_get_driver_name(gone.c_str(), 4, dst));
  EXPECT_EQ("Error (-81002): KT_PELLAM: The USR file '" + gone + "' does not exists.", LastError());
  for (const char* general : {"MajorVersion=5\n", "Type=None\n"}) {
    SCOPED_TRACE(general);
    std::string untyped = Usr(std::string("[General]\n") + general, "u");
    // Both loop rounds write script "u", so the cached copy is dropped for the second content to
    // be read.
    ktvu_clear_cashed_file(untyped.c_str());
    EXPECT_EQ(KTVU_E_NO_TYPE, ktvu_get_driver_name(untyped.c_str(), 4, dst));
    EXPECT_EQ("Error (-81003): KT_PELLAM internal error (Failed at: 'ktvu_get_driver_name')",
              LastError());
  }
}

// The size must hold the value and its terminator: "12345" needs 6, so 5 is refused. Nothing is
// written past the buffer, the buffer is left empty, and the last error is unchanged. An absent
// key succeeds with an empty text.
TEST_F(DriverTest, FileKeyIsBoundedByItsSize) {
  Ktp("k", "[Pellam]\nValue=12345\nEmpty=\n");
  char before[KTVU_ERROR_TEXT_SIZE];
  ktvu_get_last_error_string(before);
  GuardedBuffer five(5);
  EXPECT_EQ(KTVU_E_TOO_SMALL, ktvu_get_ktp_file_key(five.data(), 5, "k", "Pellam", "Value"));
  EXPECT_EQ("", five.text());
  EXPECT_TRUE(five.guard_intact());
  EXPECT_EQ(std::string(before), LastError());
  GuardedBuffer six(6);
  EXPECT_KTVU(0, ktvu_get_ktp_file_key(six.data(), 6, "k", "Pellam", "Value"));
  EXPECT_EQ("12345", six.text());
  EXPECT_KTVU(0, ktvu_get_ktp_file_key(six.data(), 6, "k", "Pellam", "Absent"));
  EXPECT_EQ("", six.text());

  char dst[8];
  const struct {
    const char* type;
    const char* section;
    const char* key;
    int size;
  } bad[] = {{"", "Pellam", "Value", 8},
             {"k", nullptr, "Value", 8},
             {"k", "Pellam", "", 8},
             {"k", "Pellam", "Value", 0}};
  for (const auto& c : bad) {
    EXPECT_EQ(KTVU_E_KTP_ENTRY, ktvu_get_ktp_file_key(dst, c.size, c.type, c.section, c.key));
  }
  EXPECT_EQ(KTVU_E_KTP_ENTRY, ktvu_get_ktp_file_key(nullptr, 8, "k", "Pellam", "Value"));
  EXPECT_EQ(
      "Error (-81050): KT_PELLAM: Cannot retrieve the entry 'Value' from section 'Pellam' "
      "for user type 'k'.",
      LastError());
}

// A name of KTVU_DRIVER_BUFFER_SIZE characters leaves no room for the terminator. It is refused
// with KTVU_E_TOO_SMALL rather than cut, and the buffer ends empty.
TEST_F(DriverTest, LongDriverNameIsRefusedNotCut) {
  std::string name(KTVU_DRIVER_BUFFER_SIZE, 'd');
  Ktp("long", "[Pellam]\nLinux=" + name + "\nLinux_ARG=" + name + "\n");
  GuardedBuffer dst(KTVU_DRIVER_BUFFER_SIZE);
  EXPECT_EQ(KTVU_E_TOO_SMALL, ktvu_get_driver_name_from_type("long", 4, dst.data()));
  EXPECT_TRUE(dst.guard_intact());
  EXPECT_EQ(KTVU_E_TOO_SMALL, ktvu_get_driver_args_from_type("long", 4, dst.data()));
  EXPECT_TRUE(dst.guard_intact());
  EXPECT_EQ("", dst.text());
}

}  // namespace
}  // namespace test
}  // namespace ktvu
