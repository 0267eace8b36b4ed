// The key lists of "Actions", "Transactions" and "Rendezvous": buffers the library
// sizes, that grow until the list fits and that the caller always releases.
#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/fault_env.h"
#include "tests/support/key_list.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

// Installs the sandbox before starting a session. TearDown ends the session without checking the
// result.
class SectionKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.Install();
    ASSERT_KTVU(0, ktvu_start());
  }
  void TearDown() override { ktvu_end(); }

  // A descriptor whose [Transactions] holds count keys "transaction_NNNNN".
  std::string UsrWithTransactions(int count) {
    // The descriptor is written with an empty [Transactions] section heading, then count keys with
    // empty values are appended.
    std::string text = "[General]\nType=VXWeb\n[Transactions]\n";
    for (int i = 0; i < count; ++i) {
      char key[32];
      // "%05d" pads the index to five digits, so each key is 17 characters long, for example
      // transaction_00042.
      std::snprintf(key, sizeof(key), "transaction_%05d=\n", i);
      text += key;
    }
    // Every call writes to the same path, so a copy cached from an earlier count has to be cleared
    // before reuse.
    return box_.Write("big/big.usr", text);
  }

  Sandbox box_;
};

// Each getter returns the size of the buffer it handed out, which is 10240 for these short lists.
// The buffer must go back through the release function of the same section.
TEST_F(SectionKeysTest, SampleScriptListsItsSections) {
  std::string usr = box_.Script("params_table") + "/params_table.usr";
  struct Case {
    int (*get)(const char*, char**);
    void (*release)(void*);
    std::vector<std::string> names;
  } cases[] = {
      {ktvu_get_actions, ktvu_get_actions_free, {"begin_run", "Action", "checkout", "finish_run"}},
      {ktvu_get_transactions,
       ktvu_get_transactions_free,
       {"login", "search", "add_to_cart", "pay", "logout"}},
      {ktvu_get_rendezvous, ktvu_get_rendezvous_free, {"before_pay", "after_login"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front());
    char* keys = nullptr;
    EXPECT_KTVU(10240, c.get(usr.c_str(), &keys));
    ASSERT_NE(nullptr, keys);
    EXPECT_EQ(c.names, SplitKeyList(keys));
    c.release(keys);
  }
}

// An empty or absent section still yields an allocated buffer. Its first byte is the terminator,
// and it needs releasing like any other.
TEST_F(SectionKeysTest, MissingOrEmptySectionGivesAnEmptyList) {
  // active_script has an empty [Rendezvous]; shared_tables has none at all.
  const char* scripts[] = {"active_script", "shared_tables"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    std::string usr = box_.Script(script) + "/" + script + ".usr";
    char* keys = nullptr;
    EXPECT_KTVU(10240, ktvu_get_rendezvous(usr.c_str(), &keys));
    ASSERT_NE(nullptr, keys);
    EXPECT_EQ('\0', keys[0]);
    ktvu_get_rendezvous_free(keys);
  }
}

// The size doubles from 10240 until the list fits. 100 keys take 1800 bytes, so the size stays
// 10240. 1000 keys take 18000 bytes, so it grows to 20480. 2000 keys take 36000 bytes, so it grows
// to 40960.
TEST_F(SectionKeysTest, ListGrowsUntilItFits) {
  // Each key takes 18 bytes in the list.
  struct Case {
    int count;
    int size;
  } cases[] = {{100, 10240}, {1000, 20480}, {2000, 40960}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Clears the session's copy of the descriptor so the rewrite below is read instead of the
    // previous case's keys.
    ktvu_clear_cashed_file(box_.Path("big/big.usr").c_str());
    std::string usr = UsrWithTransactions(c.count);
    char* keys = nullptr;
    EXPECT_KTVU(c.size, ktvu_get_transactions(usr.c_str(), &keys));
    std::vector<std::string> names = SplitKeyList(keys);
    ASSERT_EQ(static_cast<size_t>(c.count), names.size());
    EXPECT_EQ("transaction_00000", names.front());
    char last[32];
    std::snprintf(last, sizeof(last), "transaction_%05d", c.count - 1);
    EXPECT_EQ(last, names.back());
    ktvu_get_transactions_free(keys);
  }
}

// A descriptor that does not exist fails with the file-missing code but still hands out a buffer,
// and that buffer must be released.
TEST_F(SectionKeysTest, MissingDescriptorStillHandsOutABuffer) {
  std::string usr = box_.Path("nowhere/none.usr");
  char* keys = nullptr;
  EXPECT_KTVU(KTVU_E_FILE_MISSING, ktvu_get_actions(usr.c_str(), &keys));
  EXPECT_EQ("Error (-81009): KT_PELLAM: The file '" + usr + "' does not exists.", LastError());
  ASSERT_NE(nullptr, keys);
  ktvu_get_actions_free(keys);
}

// When the list must grow past its first buffer and that growth fails, the call reports out of
// memory. It still leaves the first buffer in keys for the caller to release.
TEST_F(SectionKeysTest, FailedGrowthKeepsAReleasableBuffer) {
  std::string usr = UsrWithTransactions(1000);
  char probe[16];
  ktvu_get_usr_param(usr.c_str(), "General", "Type", "", probe, sizeof(probe));  // cached now
  FaultEnv faults;
  faults.FailNext(FaultEnv::kAllocation, 1, 1);  // the first buffer, then its growth
  char* keys = nullptr;
  EXPECT_KTVU(KTVU_E_NO_MEMORY, ktvu_get_transactions(usr.c_str(), &keys));
  EXPECT_EQ("Error (-81011): KT_PELLAM: Out of memory.", LastError());
  ASSERT_NE(nullptr, keys);
  ktvu_get_transactions_free(keys);
}

// When the first buffer cannot be allocated, keys is set to null and the release function accepts
// that null.
TEST_F(SectionKeysTest, FailedFirstBufferLeavesNull) {
  std::string usr = box_.Script("params_table") + "/params_table.usr";
  FaultEnv faults;
  faults.FailNext(FaultEnv::kAllocation);
  // A non-null seed shows that the call itself writes null, rather than the null being left over.
  char* keys = reinterpret_cast<char*>(&faults);  // must be overwritten
  EXPECT_KTVU(KTVU_E_NO_MEMORY, ktvu_get_actions(usr.c_str(), &keys));
  EXPECT_EQ(nullptr, keys);
  ktvu_get_actions_free(keys);
}

// A null path or a null out-pointer is an internal error, and keys stays null. All three release
// functions accept null.
TEST_F(SectionKeysTest, BadArguments) {
  char* keys = nullptr;
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_actions(nullptr, &keys));
  EXPECT_EQ(nullptr, keys);
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_actions')",
            LastError());
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_rendezvous("x.usr", nullptr));
  ktvu_get_actions_free(nullptr);
  ktvu_get_transactions_free(nullptr);
  ktvu_get_rendezvous_free(nullptr);
}

// Without ktvu_start the call reports not-started but still hands out a buffer, which must be
// released.
TEST(SectionKeysNoSession, NotStartedHandsOutABuffer) {
  char* keys = nullptr;
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_get_transactions("any.usr", &keys));
  ASSERT_NE(nullptr, keys);
  ktvu_get_transactions_free(keys);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
