// scripts/setup.sh against stand-ins for apt-get, dpkg-query and id: it waits while another
// package install holds the lock, up to its limit, and fails at once on any other error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Puts small bash scripts ahead of the system's tools on the PATH, so setup.sh runs unchanged but
// installs nothing.
class SetupScript : public ::testing::Test {
 protected:
  void SetUp() override {
    Tool("dpkg-query", "exit 1");  // nothing is installed
    Tool("id", "echo 0");          // root: no sudo
    Tool("sleep", "exit 0");       // no real waiting between tries
  }
  // Writing a name again replaces the earlier script, which the last test uses to make dpkg-query
  // report installed packages. The execute permission is needed for the PATH lookup to run it.
  void Tool(const std::string& name, const std::string& body) {
    std::string path = dir_.Write("bin/" + name, "#!/usr/bin/env bash\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
  }
  // apt-get answers `lockedTries` calls with `failure`, then succeeds; every call is logged.
  void AptGet(int lockedTries, const std::string& failure) {
    // The call is logged before the lines are counted, so the count includes it: with 3, calls 1
    // to 3 exit with 100 and call 4 succeeds.
    Tool("apt-get", "echo \"$*\" >>\"" + dir_.Dir() + "/calls\"\nn=$(wc -l <\"" + dir_.Dir() +
                        "/calls\")\nif [ \"$n\" -le " + std::to_string(lockedTries) +
                        " ]; then echo '" + failure + "' >&2; exit 100; fi\nexit 0");
  }
  int Run(const std::string& env = "") {
    std::string cmd = "PATH=" + dir_.Dir() + "/bin:/usr/bin:/bin " + env + " bash " +
                      RICOCHET_SCRIPTS_DIR + "/setup.sh >" + dir_.Dir() + "/out 2>" + dir_.Dir() +
                      "/err";
    int status = std::system(cmd.c_str());
    // A shell ended by a signal has no exit status; -1 cannot be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Each call adds one line. The last test relies on a log that was never created counting as 0.
  int Calls() const {
    std::string calls = testing_support::ReadFile(dir_.Path() / "calls");
    return static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
  }
  std::string Err() const { return testing_support::ReadFile(dir_.Path() / "err"); }

  testing_support::TempDir dir_;
};

const char* kLocked =
    "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)";

}  // namespace

TEST_F(SetupScript, WaitsWhileAnotherInstallHoldsTheLock) {
  AptGet(3, kLocked);
  EXPECT_EQ(Run(), 0) << Err();
  EXPECT_EQ(Calls(), 5) << "three refused tries, then update and install";
  EXPECT_NE(Err().find("holds the lock; waiting"), std::string::npos) << Err();
}

TEST_F(SetupScript, GivesUpAfterItsLimit) {
  // More refusals than the script will try, so the lock is in effect never released.
  AptGet(1000000, kLocked);
  EXPECT_NE(Run("RICOCHET_APT_WAIT=1"), 0);
  EXPECT_NE(Err().find("still holds the lock after 1 s"), std::string::npos) << Err();
}

TEST_F(SetupScript, OtherFailuresStopAtOnce) {
  AptGet(1000000, "E: Unable to locate package libbullet-dev");
  EXPECT_NE(Run(), 0);
  // One call means the error was not taken for a held lock and tried again.
  EXPECT_EQ(Calls(), 1);
  EXPECT_NE(Err().find("Unable to locate package"), std::string::npos) << Err();
}

TEST_F(SetupScript, DoesNothingWhenEverythingIsInstalled) {
  Tool("dpkg-query", "echo 'install ok installed'");
  // This apt-get would succeed if called, so the exit code alone could not show that it was left
  // alone; the call count does.
  AptGet(0, "");
  EXPECT_EQ(Run(), 0) << Err();
  EXPECT_EQ(Calls(), 0);
  EXPECT_EQ(testing_support::ReadFile(dir_.Path() / "out"), "");
}
