// ktvu actions: a script's actions, transactions or rendezvous points, or its recorded
// or modified actions without the extra files.
#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

struct ActionsArgs {
  std::string script;
  bool transactions = false;
  bool rendezvous = false;
  bool recorded = false;
  bool modified = false;
};

// One of the three key lists, released with its own release export.
struct KeyList {
  const char* key;   // JSON key and label
  const char* call;  // the export, for messages
  int (*get)(const char*, char**);
  void (*release)(void*);
};

std::vector<std::string> ReadKeyList(const std::string& usr, const KeyList& list) {
  char* keys = nullptr;
  int rc = list.get(usr.c_str(), &keys);
  std::vector<std::string> names;
  if (rc >= 0) {
    for (const char* name = keys; *name != '\0'; name += std::strlen(name) + 1) {
      names.push_back(name);
    }
  }
  list.release(keys);  // also after a failure: the buffer is the caller's
  Check(rc, list.call);
  return names;
}

// The recorded or modified actions as their entries; the buffer grows while the text
// does not fit.
std::vector<std::string> ReadActionText(const std::string& usr, bool modified) {
  const char* call = modified ? "ktvu_get_modified_action" : "ktvu_get_recorded_action";
  for (int size = 4096;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    int rc = modified ? ktvu_get_modified_action(usr.c_str(), buffer.data(), size)
                      : ktvu_get_recorded_action(usr.c_str(), buffer.data(), size);
    if (rc == KTVU_E_TOO_SMALL && size < (1 << 28)) continue;
    Check(rc, call);
    std::vector<std::string> entries;
    std::string text = buffer.c_str();
    for (size_t at = 0; !text.empty();) {
      size_t comma = text.find(',', at);
      entries.push_back(text.substr(at, comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return entries;
  }
}

void RunActions(const Context& ctx, const ActionsArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  Report report;
  report.Add("script", "script", usr);
  if (args.recorded || args.modified) {
    const char* key = args.recorded ? "recorded" : "modified";
    report.Add(key, key, EntryList(ctx, ReadActionText(usr, args.modified), "name"));
  } else {
    static const KeyList kActions = {"actions", "ktvu_get_actions", ktvu_get_actions,
                                     ktvu_get_actions_free};
    static const KeyList kTransactions = {"transactions", "ktvu_get_transactions",
                                          ktvu_get_transactions, ktvu_get_transactions_free};
    static const KeyList kRendezvous = {"rendezvous", "ktvu_get_rendezvous", ktvu_get_rendezvous,
                                        ktvu_get_rendezvous_free};
    const KeyList& list = args.transactions ? kTransactions
                          : args.rendezvous ? kRendezvous
                                            : kActions;
    report.Add(list.key, list.key, ReadKeyList(usr, list));
  }
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterActions(CLI::App& app, Context& ctx) {
  static ActionsArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "actions",
      "List a script's actions, transactions, rendezvous points, or its recorded or "
      "modified actions",
      args.script);
  CLI::Option* transactions =
      sub->add_flag("--transactions", args.transactions, "The transactions instead");
  CLI::Option* rendezvous =
      sub->add_flag("--rendezvous", args.rendezvous, "The rendezvous points instead");
  CLI::Option* recorded = sub->add_flag(
      "--recorded", args.recorded, "The recorded actions with their values, without extra files");
  CLI::Option* modified = sub->add_flag(
      "--modified", args.modified, "The modified actions with their values, without extra files");
  std::vector<CLI::Option*> choices = {transactions, rendezvous, recorded, modified};
  for (CLI::Option* one : choices) {
    for (CLI::Option* other : choices) {
      if (one != other) one->excludes(other);
    }
  }
  sub->callback([&ctx] { RunActions(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("actions", RegisterActions);

}  // namespace cli
}  // namespace ktvu
