// A store and a sandbox for each cfgstore test.
#ifndef KTVU_TESTS_COMPONENTS_CFGSTORE_STORE_FIXTURE_H_
#define KTVU_TESTS_COMPONENTS_CFGSTORE_STORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/outside/cfgstore.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : store_(new_config_ex(1)) {}
  ~StoreTest() override { delete_config(store_); }

  // Writes rel in the sandbox and adds it as a source; returns its path.
  std::string AddSource(const std::string& rel, const std::string& text) {
    std::string path = box_.Write(rel, text);
    EXPECT_EQ(0, config_add_ini_file_source(store_, path.c_str()));
    return path;
  }
  // The value as the store answers it, or "<null>".
  std::string Value(const std::string& path, const char* section, const char* key) {
    const char* v = config_get_attrib_val(store_, path.c_str(), section, key);
    return v == nullptr ? "<null>" : v;
  }

  Sandbox box_;
  config_store* store_;
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_COMPONENTS_CFGSTORE_STORE_FIXTURE_H_
