// mixtype: the protocol types of multi-protocol scripts, as the settings editor needs
// them.
#ifndef KTVU_OUTSIDE_MIXTYPE_H_
#define KTVU_OUTSIDE_MIXTYPE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
  struct Slot {
    uint32_t hash;
    uint32_t at;  // position in types_; kFree for an empty slot
  };
  static constexpr uint32_t kFree = UINT32_MAX;

  // Makes room for `more` types beyond those held.
  void Reserve(size_t more);
  // The slot holding type, or the free slot where it would go.
  Slot* Find(std::string_view type, uint32_t hash);
  // Adds type, whose hash is given, unless it is held already; Reserve made room.
  void Add(std::string_view type, uint32_t hash);

  std::vector<std::string> types_;
  // The duplicate test: an open-addressing table of positions in types_, at most half
  // full, each beside its type's hash. Flat, so that many types cost a few allocations,
  // not one each, and a probe touches one slot.
  std::vector<Slot> slots_;
};

#endif  // KTVU_OUTSIDE_MIXTYPE_H_
