// The sample installation and scripts answer a run's preparation from type to
// command line.
#include <string>

#include "tests/protocol/protocol_fixture.h"

namespace ktvu {
namespace test {
namespace {

using SamplesTest = ProtocolTest;

// Each sample script is copied into the sandbox and prepared step by step. The type read from the
// .usr drives the driver arguments, the command-line options and the thread setting, which is read
// from the script's default.cfg.
TEST_F(SamplesTest, PreparingARun) {
  const struct {
    const char* script;
    const char* type;
    const char* driver;     // on Linux
    const char* arguments;  // on Linux
    const char* options;
    int threads;           // ktvu_get_use_threads_by_platform on Linux with the script's settings
    const char* recorded;  // common names of the recorded protocols
  } cases[] = {
      {"web_basic", "VXWeb", "ktdriver", "--script-type VXWeb", " -param_non_working_days \"6,7\"",
       1, "Web pages,"},
      {"multi_web_socket", "Multi+VXWeb+WinSock", "ktdriver", "--script-type Multi",
       " -ModemSpeed 256 -extra_ext kt_socks -param_non_working_days \"6,7\"", 1,
       "Web pages,Socket streams,"},
      {"mobile_app", "Mobile", "ktdriver", "--script-type Mobile",
       " -ModemDownloadSpeed 384 -ModemUploadSpeed 128 -extra_ext kt_socks "
       "-param_non_working_days \"6,7\"",
       0, "Mobile Application,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string dir = box_.Script(c.script);
    std::string usr = dir + "/" + c.script + ".usr";
    char type[256];
    // ktvu_get_type returns a nonnegative count on success. The ASSERT stops this case on failure
    // and prints the message.
    ASSERT_GE(ktvu_get_type(usr.c_str(), type, sizeof type), 0) << LastError();
    EXPECT_STREQ(c.type, type);
    char driver[KTVU_DRIVER_BUFFER_SIZE];
    EXPECT_KTVU(0, ktvu_get_driver_name(usr.c_str(), KTVU_PLATFORM_LINUX, driver));
    EXPECT_STREQ(c.driver, driver);
    // The driver buffer is reused for the arguments, so it must hold both.
    EXPECT_KTVU(0, ktvu_get_driver_args_from_type(type, KTVU_PLATFORM_LINUX, driver));
    EXPECT_STREQ(c.arguments, driver);
    char options[512];
    // The length goes in as the buffer's capacity.
    int length = sizeof options;
    EXPECT_KTVU(0, ktvu_get_script_cmd_line(type, usr.c_str(), options, &length));
    EXPECT_STREQ(c.options, options);
    std::string cfg = dir + "/default.cfg";
    EXPECT_EQ(c.threads, ktvu_get_use_threads_by_platform(type, cfg.c_str(), KTVU_PLATFORM_LINUX));
    char recorded[256];
    EXPECT_KTVU(0, ktvu_get_recoreded_protocols(usr.c_str(), 1, recorded, sizeof recorded));
    EXPECT_STREQ(c.recorded, recorded);
  }
}

TEST_F(SamplesTest, FormsProtocolHasNoLinuxDriver) {
  char driver[KTVU_DRIVER_BUFFER_SIZE];
  // Oracle_NCA has no driver for platform 4 and gives KTVU_E_PLATFORM. On WINDOWS64 it names an
  // .exe driver.
  EXPECT_EQ(KTVU_E_PLATFORM, ktvu_get_driver_name_from_type("Oracle_NCA", 4, driver));
  EXPECT_KTVU(0, ktvu_get_driver_name_from_type("Oracle_NCA", KTVU_PLATFORM_WINDOWS64, driver));
  EXPECT_STREQ("ktformsdriver.exe", driver);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
