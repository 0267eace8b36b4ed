// How the tool fails: an exit code, a snake_case name for JSON, and a message for people
// that says what went wrong and, where the tool knows, what to do about it.
#ifndef KTVU_TOOLS_KTVU_FAILURE_H_
#define KTVU_TOOLS_KTVU_FAILURE_H_

#include <stdexcept>
#include <string>
#include <utility>

namespace ktvu {
namespace cli {

// Exit codes: 0 success, 1 the library or a check found a failure, 2 the command line
// was wrong.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A failure that ends the tool with `exit_code`. what() is the message; code() the
// library's code, 0 when the failure is the tool's own.
class Failure : public std::runtime_error {
 public:
  Failure(int exit_code, std::string name, const std::string& message, int code = 0)
      : std::runtime_error(message), exit_code_(exit_code), name_(std::move(name)), code_(code) {}
  int exit_code() const { return exit_code_; }
  const std::string& name() const { return name_; }
  int code() const { return code_; }
  // Marks the failure as already carried by the JSON document the tool printed, so
  // that no second document follows.
  Failure& InDocument() {
    in_document_ = true;
    return *this;
  }
  bool in_document() const { return in_document_; }

 private:
  int exit_code_;
  std::string name_;
  int code_;
  bool in_document_ = false;
};

// The command line names something unusable (exit 2).
class UsageError : public Failure {
 public:
  explicit UsageError(const std::string& message) : Failure(kExitUsage, "usage", message) {}
};

// A library call failed with `code` (exit 1). The message is the library's own when it
// wrote one for this failure, else what the code means; `hint`, when given, follows it.
class LibraryError : public Failure {
 public:
  explicit LibraryError(int code, const std::string& hint = "");
};

// Returns rc when it is 0 or more; throws LibraryError(rc, hint) for a negative rc.
int Check(int rc, const std::string& hint = "");

// The snake_case name of a library code ("file_missing" for KTVU_E_FILE_MISSING),
// "library_error" for a code the tool does not know.
std::string CodeName(int code);

// The library's message for `code` as people read it: without the "Error (code): "
// prefix and the library's tag; what the code means when the last message was not
// written for this failure or only names the library's own function.
std::string LibraryMessage(int code);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_FAILURE_H_
