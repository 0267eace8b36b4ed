// ktvu session: opens a library session on an installation and shows where it found
// its files.
#include <iostream>

#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

// The library keeps these paths private. They are derived here the way the library
// derives them: the installation is the parent of the program directory; the data
// directory is [Misc] DataDir of the profile file that dat/cfg/pellam.cfg names, a relative
// one taken from the profile's folder.
void RunSession(Context& ctx) {
  ctx.subject.clear();
  Session session(ctx);
  const std::string& install = session.install_dir();
  std::string dat = install + "/dat";

  std::string profile = ProfileFile(install);
  std::string data_dir = ProfileDataDir(install);

  Report report;
  report.Add("installation", "installation", install);
  report.Add("pellam_dat", "pellam.dat", dat + "/pellam.dat");
  report.Add("param_dat", "param.dat", dat + "/param.dat");
  report.Add("protocols_directory", "protocols directory", dat + "/protocols/");
  report.Add("profile_file", "profile file", profile);
  report.Add("profile_file_exists", "profile file exists", Exists(profile));
  // "None" is the library's own word for a profile without a data directory.
  report.Add("data_directory", "data directory", data_dir == "None" ? Json() : Json(data_dir));
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterSession(Command& cmd, Context& ctx) {
  cmd.summary = "Start a session on an installation and show the paths it uses";
  cmd.AddExample("session --install /opt/pellam", "the paths of the installation in /opt/pellam");
  cmd.run = [&ctx] { RunSession(ctx); };
}

}  // namespace

KTVU_SUBCOMMAND("session", RegisterSession);

}  // namespace cli
}  // namespace ktvu
