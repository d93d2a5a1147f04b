/*
 * Runs a private PostgreSQL server through its command-line tools: initdb once, then pg_ctl for
 * each start and stop, waited for in run() and judged by exit code. The first start() builds the
 * folder and watchdog and picks a port, which later starts reuse. running_ follows pg_ctl's
 * answer: databases are created only while it is true, and the destructor removes the folder only
 * after a successful stop. The watchdog is a shell blocked on a pipe whose write end this process
 * holds.
 */
#include "tests/services/PostgresProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <pqxx/connection>
#include <pqxx/nontransaction>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace playd_test {

namespace {

constexpr const char* kBinDir = "/usr/lib/postgresql/15/bin";
constexpr const char* kRunuser = "/usr/sbin/runuser";
constexpr const char* kUser = "playd";
// Longer than the 30 seconds pg_ctl is told to wait with -t, so pg_ctl gives up and reports by
// itself first.
constexpr auto kCommandTimeout = std::chrono::seconds(60);
constexpr int kPortAttempts = 3;

bool asRoot() { return ::geteuid() == 0; }

// PostgreSQL refuses to run as root; as root every command runs as the postgres user.
std::vector<std::string> asServerUser(std::vector<std::string> command) {
  if (!asRoot()) return command;
  // The -- ends runuser's own options, so the -D of the wrapped command is not taken for one of
  // them.
  std::vector<std::string> wrapped = {kRunuser, "-u", "postgres", "--"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

// Returns the pid without waiting, or -1 on failure; the caller must reap it. The command is taken
// by value because argv needs writable pointers into strings that live until posix_spawn returns.
pid_t spawn(std::vector<std::string> command, const std::string& logPath, int stdinFd = -1,
            bool ownSession = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Appending lets successive commands share setup.log. Standard error is copied from standard
  // output, so this open must come first.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a command to its end; killed if it takes longer than kCommandTimeout.
bool run(const std::vector<std::string>& command, const std::string& logPath) {
  const pid_t pid = spawn(command, logPath);
  if (pid <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
  int status = 0;
  // Polls because waitpid has no timeout. After a SIGKILL the blocking waitpid still collects the
  // child, so no zombie stays.
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool makeServerFolder(const std::string& path) {
  // PostgreSQL insists on a data folder closed to others and owned by the user it runs as.
  if (::mkdir(path.c_str(), 0700) != 0) return false;
  if (!asRoot()) return true;
  const passwd* server = ::getpwnam("postgres");
  return server != nullptr && ::chown(path.c_str(), server->pw_uid, server->pw_gid) == 0;
}

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back; 0 means
// failure.
unsigned short freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

std::string readAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

PostgresProcess::~PostgresProcess() {
  // Also true when nothing was running. The watchdog is killed before its pipe closes, or it would
  // wake and run its own stop and removal alongside this one.
  const bool stopped = stop();
  // A server that would not stop is left to the watchdog, which the closed pipe wakes.
  if (stopped && watchdog_ > 0) {
    ::kill(watchdog_, SIGKILL);
    ::waitpid(watchdog_, nullptr, 0);
  }
  if (watchdogPipe_ >= 0) ::close(watchdogPipe_);
  std::error_code ec;
  if (stopped && !folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool PostgresProcess::makeCluster() {
  char pattern[] = "/tmp/playd-pg-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return false;
  folder_ = pattern;
  // The server user must reach its folders inside this root-owned one.
  if (::chmod(folder_.c_str(), 0711) != 0 || !makeServerFolder(folder_ + "/data") ||
      !makeServerFolder(folder_ + "/run"))
    return false;
  // Comes before initdb, so that a test program dying during setup has its folder removed too.
  startWatchdog();
  // No fsync at initdb: the cluster lives only as long as the test program.
  return run(asServerUser({std::string(kBinDir) + "/initdb", "-D", folder_ + "/data", "-U", kUser,
                           "--auth=trust", "-E", "UTF8", "--locale=C", "-N"}),
             folder_ + "/setup.log");
}

void PostgresProcess::startWatchdog() {
  int ends[2];
  // Without close-on-exec, a server or watchdog that inherited the write end would hold the pipe
  // open and the end of input would never come. The read end still reaches the watchdog, since
  // dup2 clears the flag on the copy.
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  // It waits for the end of its input, which comes when this process exits however it
  // exits; in its own session, so a kill of the test's process group spares it.
  const std::string script =
      "folder=$1; shift; cat >/dev/null; \"$@\" >/dev/null 2>&1; rm -rf -- \"$folder\"";
  // After the script, sh becomes $0 and folder_ becomes $1; once shifted, the arguments left are
  // the pg_ctl command appended below.
  std::vector<std::string> command = {"/bin/sh", "-c", script, "sh", folder_};
  const std::vector<std::string> stop =
      asServerUser({std::string(kBinDir) + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate",
                    "-w", "-t", "10", "stop"});
  command.insert(command.end(), stop.begin(), stop.end());
  watchdog_ = spawn(command, "/dev/null", ends[0], true);
  ::close(ends[0]);
  watchdogPipe_ = ends[1];
}

bool PostgresProcess::startServer() {
  // The socket goes into run, which the server user can write to.
  const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                              folder_ + "/run -c fsync=off";
  running_ =
      run(asServerUser({std::string(kBinDir) + "/pg_ctl", "-D", folder_ + "/data", "-w", "-t", "30",
                        "-l", folder_ + "/run/server.log", "-o", options, "start"}),
          folder_ + "/setup.log");
  return running_;
}

bool PostgresProcess::start() {
  if (running_) return true;
  if (folder_.empty() && !makeCluster()) return false;
  // A port kept from an earlier successful start is reused, so connection strings already handed
  // out stay valid.
  if (port_ != 0) return startServer();
  // The port is free when picked but may be taken before the server binds it.
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    port_ = freePort();
    if (port_ != 0 && startServer()) return true;
  }
  // Cleared so that the next start() does not take the last failed port for the cluster's own.
  port_ = 0;
  return false;
}

bool PostgresProcess::stop(StopMode mode) {
  if (!running_) return true;
  // A failed pg_ctl leaves running_ true, which tells the destructor that the server may still be
  // using the folder.
  running_ =
      !run(asServerUser({std::string(kBinDir) + "/pg_ctl", "-D", folder_ + "/data", "-m",
                         mode == StopMode::Fast ? "fast" : "immediate", "-w", "-t", "30", "stop"}),
           folder_ + "/setup.log");
  return !running_;
}

std::string PostgresProcess::createDatabase() {
  if (!running_) return {};
  // The counter moves on even when creation fails, so names do not repeat: playd_test_1, then
  // playd_test_2.
  const std::string name = "playd_test_" + std::to_string(++databases_);
  try {
    pqxx::connection admin(connectionString("postgres"));
    // CREATE DATABASE cannot run inside a transaction block, hence nontransaction.
    pqxx::nontransaction(admin).exec0("CREATE DATABASE " + admin.quote_name(name));
  } catch (const std::exception&) {
    return {};
  }
  return name;
}

std::string PostgresProcess::connectionString(const std::string& database) const {
  return "host=127.0.0.1 port=" + std::to_string(port_) + " user=" + kUser + " dbname=" + database;
}

std::string PostgresProcess::serverLog() const {
  return readAll(folder_ + "/setup.log") + readAll(folder_ + "/run/server.log");
}

PostgresProcess* PostgresProcess::shared() {
  static PostgresProcess cluster;
  if (!cluster.running() && !cluster.start()) return nullptr;
  return &cluster;
}

}  // namespace playd_test
