// The program itself, run in a fresh folder of sample data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Filled by Wait once the child has ended: status comes from the wait status, the two texts from
// files in the test's folder. A child killed by a signal keeps -1, and one whose execve failed
// shows 127.
struct ProgramRun {
  int status = -1;  // exit code; -1 when it did not exit normally
  std::string log;  // deb.log
  std::string errors;
};

// Start forks the program, Wait reaps it and collects its output, and RunProgram joins the two for
// runs that end by themselves. A test that must act on the live program calls Start, WaitForLog
// and Wait in that order.
class E2eProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Starts the program with the arguments; frames > 0 ends it after that
  // many frames; video names SDL's video driver. Returns the child's id.
  pid_t Start(const std::vector<std::string>& args, int frames, const std::string& video = "offscreen") {
    pid_t pid = fork();
    if (pid == 0) {
      // Truncated on each start, so when a test runs the program several times in one folder the
      // file holds only the last run's errors.
      int err = open((dir.path() + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, 2);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      std::string lock = "DROVENTA_INSTANCE_LOCK=" + dir.path() + "/instance.lock";
      std::string quit = "DROVENTA_QUIT_AFTER_FRAMES=" + std::to_string(frames);
      // execve hands over exactly this list, so nothing of the test process's own environment
      // reaches the program.
      std::vector<std::string> env = {lock, "SDL_VIDEODRIVER=" + video, "SDL_AUDIODRIVER=dummy",
                                      "HOME=" + dir.path()};
      // With frames at 0 the variable is left out altogether, and the caller has to end the
      // program, as the signal test does.
      if (frames > 0) env.push_back(quit);
      std::vector<char*> argv = {const_cast<char*>(DROVENTA_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      // Pointers are taken only after the last push_back to env: growing the vector moves its
      // strings and would leave earlier pointers dangling.
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      execve(DROVENTA_PROGRAM, argv.data(), envp.data());
      // Reached only when execve fails. _exit, unlike exit, keeps the forked copy from running the
      // test process's exit handlers and flushing its buffered output a second time.
      _exit(127);
    }
    return pid;
  }

  ProgramRun Wait(pid_t pid, int seconds = 30) {
    ProgramRun run;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // With WNOHANG, waitpid gives 0 while the child still runs; once it has ended, the same call
    // reaps it and fills status.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // The killed child still has to be reaped. Its status then normally reports a signal, so
        // run.status stays -1, and the log is still read to show how far it got.
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.log = dir.ReadFile("deb.log");
    run.errors = dir.ReadFile("stderr.txt");
    return run;
  }

  ProgramRun RunProgram(const std::vector<std::string>& args, int frames, const std::string& video = "offscreen") {
    return Wait(Start(args, frames, video));
  }

  // Rereads the whole log every 5 ms until the text appears, or returns false at the deadline.
  // Text left by an earlier run would match at once, so remove the old log before starting the
  // child.
  bool WaitForLog(const std::string& text, int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (dir.ReadFile("deb.log").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  TempFolder dir;
};

// Compared as a whole, so an added, missing or reordered log line fails the test.
const char kNormalLog[] =
    "read config\nget command line\npreinit d3d\nload bans\nload font\n"
    "maxtexsize 4096, candoshadows 1, cando2x 1, candomultitex 1\ncreate english file\n"
    "initialisations\nhuman system\ninit sound\ntables\ninit controllers\ndefault light map\n"
    "start intro\nend of initialisation\nHV1\n";  // the intro's track, once its replays are searched

// Differs from the normal log by having no graphics or sound lines, and by the track line coming
// before the end of initialisation.
const char kInvisibleLog[] =
    "read config\nget command line\nload bans\nload font\ncreate english file\n"
    "initialisations\nhuman system\ntables\ninit controllers\ndefault light map\n"
    "start intro\nHV1\nend of initialisation\n";  // a host's intro loads its track at once

TEST_F(E2eProgram, NormalModeOpensItsWindowRunsFramesAndSavesTheSettings) {
  // The exact comparison below then also proves that a run replaces the old log instead of
  // appending to it.
  dir.WriteFile("deb.log", "a line of the previous run\n");
  ProgramRun run = RunProgram({}, 5);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log, kNormalLog);
  EXPECT_NE(dir.ReadFile("cfg.txt").find("Start Windowed 0"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("data/misc/bans.ban").substr(0, 6), "ZOVBAN");
}

TEST_F(E2eProgram, InvisibleDedicatedHostRunsWithoutWindowAndSavesTheBans) {
  // With the old file gone, the one checked below must have been written by this run.
  fs::remove(dir.path() + "/data/misc/bans.ban");
  // Two arguments, split at the space in the host name as a shell splits unquoted text; the signal
  // test passes the same text as one argument.
  ProgramRun run = RunProgram({"/host=Test", "Host/dedicated=invisible"}, 5);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log, kInvisibleLog);
  EXPECT_NE(dir.ReadFile("cfg.txt").find("Start Windowed 1"), std::string::npos);
  // The ban lists were loaded (empty) and written back at shutdown.
  std::string bans = dir.ReadFile("data/misc/bans.ban");
  // Fatal on a wrong size, so that index 7 below is within the string.
  ASSERT_EQ(bans.size(), 16u);
  EXPECT_EQ(bans.substr(0, 6), "ZOVBAN");
  // Where char is signed, byte 246 would read as -10; the cast makes the comparison hold.
  EXPECT_EQ(static_cast<unsigned char>(bans[7]), 246);
}

TEST_F(E2eProgram, ConsoleHostRunsInAPlainWindow) {
  ProgramRun run = RunProgram({"/host=Console/dedicated=nogfx"}, 5);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find("end of initialisation"), std::string::npos);
  EXPECT_EQ(run.log.find("preinit d3d"), std::string::npos);
  EXPECT_EQ(run.log.find("init sound"), std::string::npos);
}

TEST_F(E2eProgram, SignalsEndTheProgramInOrder) {
  for (int sig : {SIGINT, SIGTERM}) {
    // Leftovers of the first signal's round would satisfy both the wait for the log and the check
    // for saved settings in the second.
    fs::remove(dir.path() + "/cfg.txt");
    fs::remove(dir.path() + "/deb.log");
    pid_t pid = Start({"/host=Test Host/dedicated=invisible"}, 0);
    ASSERT_TRUE(WaitForLog("end of initialisation")) << sig;
    kill(pid, sig);
    ProgramRun run = Wait(pid);
    // Zero needs a normal exit: a program simply killed by the signal would give -1.
    EXPECT_EQ(run.status, 0) << sig;
    EXPECT_TRUE(fs::exists(dir.path() + "/cfg.txt")) << "shutdown saved the settings after signal " << sig;
  }
}

// A failed start is a failure for the shell too: exit status 1, the text
// in "deb.log" and on standard error.
TEST_F(E2eProgram, FatalStartTextsGoToTheLogAndStandardErrorAndTheStatusIsOne) {
  // The log must end with lastStep followed by text. Cases that don't name a video driver get the
  // offscreen one.
  struct Case {
    const char* what;
    const char* breakage;  // what is done to the data folder
    std::vector<std::string> args;
    const char* text;
    const char* lastStep;
    const char* video = "offscreen";
  } cases[] = {
      {"no video driver for the graphics", "", {},
       "Droventa : Could not pre-initialise graphics - OpenGL 3.3 or later is required", "preinit d3d",
       "no-such-video-driver"},
      {"data folder cannot be written (it is a file)", "data-file", {},
       "Could not write to data folder - is Droventa correctly installed on a hard drive?", "preinit d3d"},
      {"a data folder cannot be created (a file is in its place)", "drv-file", {},
       "Could not create a data folder - is Droventa correctly installed on a hard drive?", "preinit d3d"},
      {"sky picture missing", "no-sky", {}, "Missing file - you must install patch G before this patch",
       "preinit d3d"},
      {"command line without a slash", "", {"dedicated=invisible"}, "Invalid command line", "get command line"},
      {"unknown option", "", {"/nosuchword=1"}, "Parameter 1 is invalid", "get command line"},
      {"data folder missing in the console host", "no-data", {"/host=X/dedicated=invisible"},
       "Could not write to data folder - is Droventa correctly installed on a hard drive?", "get command line"},
  };
  // The cases share one folder, so each one's damage is undone at the end of the loop body.
  for (const Case& c : cases) {
    std::string breakage = c.breakage;
    std::string data = dir.path() + "/data";
    if (breakage == "data-file" || breakage == "no-data") {
      fs::rename(data, dir.path() + "/data.saved");
      if (breakage == "data-file") dir.WriteFile("data", "not a folder");
    } else if (breakage == "drv-file") {
      fs::remove_all(data + "/drv");
      dir.WriteFile("data/drv", "not a folder");
    } else if (breakage == "no-sky") {
      fs::rename(data + "/pic/SKY_semisun_E.raw", data + "/pic/sky.saved");
    }
    fs::remove(dir.path() + "/cfg.txt");

    // The frame limit ends the program soon even if a start that should fail succeeds.
    ProgramRun run = RunProgram(c.args, 5, c.video);
    EXPECT_EQ(run.status, 1) << c.what;
    // For the unknown option this is "get command line\nParameter 1 is invalid\n".
    std::string tail = std::string(c.lastStep) + "\n" + c.text + "\n";
    // A log shorter than the tail would make the unsigned subtraction below wrap and substr throw.
    ASSERT_GE(run.log.size(), tail.size()) << c.what;
    EXPECT_EQ(run.log.substr(run.log.size() - tail.size()), tail) << c.what;
    EXPECT_NE(run.errors.find(std::string(c.text) + "\n"), std::string::npos) << c.what << ": on standard error";
    EXPECT_FALSE(fs::exists(dir.path() + "/cfg.txt")) << c.what << ": no shutdown step ran";

    // Mend the folder for the next case.
    if (breakage == "data-file" || breakage == "no-data") {
      // Frees the name for the rename. In the "no-data" case there may be nothing here, which
      // fs::remove reports as false, not as an error.
      fs::remove(data);
      fs::rename(dir.path() + "/data.saved", data);
    } else if (breakage == "drv-file") {
      // Only the blocking file goes; the drv folder itself is not put back for the cases that
      // follow.
      fs::remove(data + "/drv");
    } else if (breakage == "no-sky") {
      fs::rename(data + "/pic/sky.saved", data + "/pic/SKY_semisun_E.raw");
    }
  }
}

}  // namespace
