// The one process launcher of the tests and benchmarks.
#include "tests/common/launch.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <thread>

#include "tests/common/scratch.h"

// Runs a program to its end, or to a time limit, and hands back its exit code and what it printed.
// Arguments and environment are laid out before the fork, and the child then makes only system
// calls until execve. Its output goes to files in a scratch directory, read once it has been
// reaped, so a chatty child cannot block on a full pipe.
extern char** environ;

namespace tm_test {
namespace {

// The child's environment as "NAME=value" strings.
std::vector<std::string> child_environment(const Launch& launch) {
  if (!launch.inherit_env) return launch.env;
  std::map<std::string, std::string> vars;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry;
  }
  for (const std::string& change : launch.env) {
    const size_t eq = change.find('=');
    const std::string name = change.substr(0, eq);
    // Both "NAME" and "NAME=" remove an inherited variable; with inherit_env off, the list is
    // passed on as it stands.
    if (eq == std::string::npos || eq + 1 == change.size()) {
      vars.erase(name);
    } else {
      vars[name] = change;
    }
  }
  std::vector<std::string> out;
  for (auto& [name, entry] : vars) out.push_back(entry);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  // These point into the strings themselves, so the vector passed in must outlive the result and
  // stay unchanged.
  for (std::string& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Outcome launch(const Launch& launch) {
  Outcome outcome;
  TempDir scratch("tidemarrow-launch");
  if (scratch.path().empty()) return outcome;
  std::vector<std::string> words = {launch.program.string()};
  words.insert(words.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> env = child_environment(launch);
  std::vector<char*> argv = pointers(words), envp = pointers(env);
  const std::string cwd = launch.cwd.string();
  const std::string out_file = (scratch / "out").string(), err_file = (scratch / "err").string();
  // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes on 0, 1 and 2
  // do not inherit the flag.
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t child = (null < 0 || out < 0 || err < 0) ? -1 : ::fork();
  if (child == 0) {
    if (::dup2(null, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    // An ignored signal stays ignored across execve, so a write past the limit fails with an error
    // instead of killing the program. The limit covers the captured output too.
    if (launch.file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {launch.file_size_limit, launch.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    // The user id goes last, since giving up root first would make the two group calls fail.
    if (launch.run_as && (::setgroups(0, nullptr) != 0 || ::setgid(launch.run_as_group) != 0 ||
                          ::setuid(launch.run_as) != 0))
      ::_exit(125);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  for (int fd : {null, out, err})
    if (fd >= 0) ::close(fd);
  if (child < 0) return outcome;

  int status = 0;
  if (launch.limit.count() == 0) {
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return outcome;
    }
  } else {
    const auto deadline = std::chrono::steady_clock::now() + launch.limit;
    for (;;) {
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child) break;
      if (done < 0 && errno != EINTR) return outcome;
      // SIGKILL cannot be caught, so the blocking wait that follows ends and leaves no zombie.
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        outcome.hung = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Death by signal is reported as a shell does: SIGKILL, signal 9, gives 137.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = read_file(out_file);
  outcome.errors = read_file(err_file);
  return outcome;
}

}  // namespace tm_test
