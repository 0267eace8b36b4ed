// ktvu actions: a script's actions, transactions or rendezvous points, or its recorded
// or modified actions without the extra files.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

// Filled by the flags of RegisterActions. Exclusive lets at most one of the four be set, and with
// none set the command lists the script's actions.
struct ActionsArgs {
  std::string script;
  bool transactions = false;
  bool rendezvous = false;
  bool recorded = false;
  bool modified = false;
};

// A name, with the value the recorded and modified lists give it.
struct Item {
  std::string name;
  Json value;  // null in the lists of names
};

// One of the three key lists, released with its own release export.
struct KeyList {
  const char* list;  // the answer's "list"
  // Hands back, through its second argument, a buffer of names, each ended by a NUL, with an empty
  // name closing the list; the release member of the same KeyList frees it.
  int (*get)(const char*, char**);
  void (*release)(void*);
};

// Example: a buffer holding "a\0b\0\0" yields the items a and b, both with null values. When rc is
// negative no names are read and the list comes back empty, unless Check stops it.
std::vector<Item> ReadKeyList(const std::string& usr, const KeyList& list) {
  char* keys = nullptr;
  int rc = list.get(usr.c_str(), &keys);
  std::vector<Item> items;
  if (rc >= 0) {
    // Each step moves past a name and its terminator, so the empty name at the end stops the walk.
    for (const char* name = keys; *name != '\0'; name += std::strlen(name) + 1) {
      items.push_back({name, nullptr});
    }
  }
  list.release(keys);  // also after a failure: the buffer is the caller's
  // Check runs only after release, so the buffer is already given back whatever Check does with a
  // failing code.
  Check(rc);
  return items;
}

// The recorded or modified actions as "name=value" entries split at the commas.
std::vector<Item> ReadActionText(const std::string& usr, bool modified) {
  // The third lambda tells ReadGrowing to read again with a larger buffer, starting from 4096
  // bytes, as long as the library answers KTVU_E_TOO_SMALL.
  GrownRead read = ReadGrowing(
      4096,
      [&](char* data, int size) {
        return modified ? ktvu_get_modified_action(usr.c_str(), data, size)
                        : ktvu_get_recorded_action(usr.c_str(), data, size);
      },
      [](int rc, int, const std::string&) { return rc == KTVU_E_TOO_SMALL; });
  Check(read.rc);
  std::vector<Item> items;
  std::string text = read.Text();
  // Trace of "a=1,b,c=": "a=1" gives a with "1"; "b" has no '=' and gets the value ""; the last
  // entry runs to the end because substr clamps npos, giving c with "". Empty text gives no items.
  for (size_t at = 0; !text.empty();) {
    size_t comma = text.find(',', at);
    std::string entry = text.substr(at, comma - at);
    size_t equals = entry.find('=');
    items.push_back(
        {entry.substr(0, equals), equals == std::string::npos ? "" : entry.substr(equals + 1)});
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return items;
}

void RunActions(Context& ctx, const ActionsArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  static const KeyList kActions = {"actions", ktvu_get_actions, ktvu_get_actions_free};
  static const KeyList kTransactions = {"transactions", ktvu_get_transactions,
                                        ktvu_get_transactions_free};
  static const KeyList kRendezvous = {"rendezvous", ktvu_get_rendezvous, ktvu_get_rendezvous_free};
  // A non-null list here means the name=value text is read instead of a key list.
  const char* list = args.recorded ? "recorded" : args.modified ? "modified" : nullptr;
  std::vector<Item> items;
  if (list != nullptr) {
    items = ReadActionText(usr, args.modified);
  } else {
    const KeyList& keys = args.transactions ? kTransactions
                          : args.rendezvous ? kRendezvous
                                            : kActions;
    list = keys.list;
    items = ReadKeyList(usr, keys);
  }
  // The items are copies owned by this function, so the session can end before the report is
  // built.
  session.End();

  Json json = Json::array();
  std::vector<std::string> text;
  for (const Item& item : items) {
    json.push_back({{"name", item.name}, {"value", item.value}});
    // Only key-list items carry a null value and print as a bare name; an action with an empty
    // value prints as "name=".
    text.push_back(item.value.is_null() ? item.name
                                        : item.name + "=" + item.value.get<std::string>());
  }
  // The "-" appears only in text; the JSON stays an empty array.
  if (text.empty()) text.push_back("-");
  Report report;
  report.Add("script", "script", usr);
  report.Add("list", "list", list);
  report.Add("items", list, json, text);
  report.Print(ctx, std::cout);
}

void RegisterActions(Command& cmd, Context& ctx) {
  // Static, so the reference that the run lambda uses stays valid after registration returns.
  static ActionsArgs args;
  cmd.summary = "List a script's actions, transactions or rendezvous points";
  cmd.Script(&args.script);
  cmd.Flag("--transactions", &args.transactions, "The transactions instead");
  cmd.Flag("--rendezvous", &args.rendezvous, "The rendezvous points instead");
  cmd.Flag("--recorded", &args.recorded,
           "The recorded actions with their values, without extra files");
  cmd.Flag("--modified", &args.modified,
           "The modified actions with their values, without extra files");
  cmd.Exclusive({"--transactions", "--rendezvous", "--recorded", "--modified"});
  cmd.AddExample("actions examples/scripts/params_table --transactions",
                 "the transactions of the sample script");
  cmd.run = [&ctx] { RunActions(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("actions", RegisterActions);

}  // namespace cli
}  // namespace ktvu
