#include "platform/app/ProcessPool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace engine {

namespace {

struct Running {
  size_t index;
  int fd;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(fd);
  return text;
}

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace

int CoresOnline() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

std::vector<std::string> RunInChildProcesses(size_t count, int jobs,
                                             const std::function<std::string(size_t)>& job) {
  std::vector<std::string> texts(count);
  if (jobs < 1) jobs = CoresOnline();
  std::map<pid_t, Running> running;
  // A finished child's text is read once it has exited: it fits in the pipe, so the child never
  // waits for the reader.
  auto reap = [&] {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    auto it = running.find(pid);
    if (it == running.end()) return;
    std::string text = ReadAll(it->second.fd);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) texts[it->second.index] = std::move(text);
    running.erase(it);
  };
  for (size_t i = 0; i < count; ++i) {
    while (running.size() >= size_t(jobs)) reap();
    int ends[2];
    // Buffered output is written now, or each child would write it again.
    std::fflush(nullptr);
    const pid_t pid = pipe(ends) == 0 ? fork() : -2;
    if (pid < 0) {
      if (pid == -1) {
        close(ends[0]);
        close(ends[1]);
      }
      texts[i] = job(i);
      continue;
    }
    if (pid == 0) {
      close(ends[0]);
      WriteAll(ends[1], job(i));
      std::fflush(nullptr);
      _exit(0);
    }
    close(ends[1]);
    running[pid] = {i, ends[0]};
  }
  while (!running.empty()) reap();
  return texts;
}

}  // namespace engine
