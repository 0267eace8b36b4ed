// mixtype: the protocol types of multi-protocol scripts, as the settings editor needs
// them.
#ifndef KTVU_OUTSIDE_MIXTYPE_H_
#define KTVU_OUTSIDE_MIXTYPE_H_

#include <string>
#include <unordered_set>
#include <vector>

class CMultiUser {
 public:
  CMultiUser();
  virtual ~CMultiUser();
  CMultiUser(const CMultiUser&) = delete;
  CMultiUser& operator=(const CMultiUser&) = delete;

  // Adds the protocol types of a multi-protocol script ([General] "ActiveTypes" of the
  // .usr, split at commas, blanks trimmed, empty pieces dropped) after those already
  // loaded; a type already held is not added twice, so one object loaded from several
  // scripts holds every type any of them uses, in first-seen order. 1 when the
  // descriptor could be read, 0 otherwise (the types held are then unchanged).
  int LoadTypes(const char* usr_path);

  // The types loaded so far.
  const std::vector<std::string>& GetTypes() const { return types_; }

 private:
  std::vector<std::string> types_;
  std::unordered_set<std::string> held_;  // the same types, for the duplicate test
};

#endif  // KTVU_OUTSIDE_MIXTYPE_H_
