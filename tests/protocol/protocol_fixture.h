// A started session on a sandboxed copy of the sample installation, with helpers that
// write protocol descriptors and scripts inline, and a recorder of message boxes.
#ifndef KTVU_TESTS_PROTOCOL_PROTOCOL_FIXTURE_H_
#define KTVU_TESTS_PROTOCOL_PROTOCOL_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {

struct ShownMessage {
  std::string text;
  std::string caption;
  unsigned style;
};

class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = box_.Install();
    ktvu_set_message_handler(&ProtocolTest::Record, &messages_);
    ASSERT_KTVU(0, ktvu_start());
  }
  void TearDown() override {
    ktvu_end();
    ktvu_set_message_handler(nullptr, nullptr);
  }

  // Writes the descriptor install/dat/protocols/<type>.ktp.
  void Ktp(const std::string& type, const std::string& text) {
    box_.Write("install/dat/protocols/" + type + ".ktp", text);
  }
  // Writes a script descriptor (scripts/<name>/<name>.usr) and returns its path.
  std::string Usr(const std::string& text, const std::string& name = "s") {
    return box_.Write("scripts/" + name + "/" + name + ".usr", text);
  }
  // Writes a file beside the scripts and returns its path.
  std::string File(const std::string& rel, const std::string& text) {
    return box_.Write(rel, text);
  }

  Sandbox box_;
  std::string install_;
  std::vector<ShownMessage> messages_;

 private:
  static int Record(void* user_data, const char* text, const char* caption, unsigned style) {
    static_cast<std::vector<ShownMessage>*>(user_data)->push_back({text, caption, style});
    return KTVU_IDOK;
  }
};

// A buffer with guard bytes after its usable size, to catch writes past it.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size) : size_(size), bytes_(size + kGuard, '#') {}
  char* data() { return bytes_.data(); }
  int size() const { return static_cast<int>(size_); }
  std::string text() const { return std::string(bytes_.data(), strnlen(bytes_.data(), size_)); }
  bool guard_intact() const { return bytes_.compare(size_, kGuard, std::string(kGuard, '#')) == 0; }

 private:
  static constexpr size_t kGuard = 16;
  size_t size_;
  std::string bytes_;
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_PROTOCOL_PROTOCOL_FIXTURE_H_
