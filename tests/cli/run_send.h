// Runs SendMain in this process with standard output and standard error on pipes, and
// gives back what it printed.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "send_main.h"

struct SendRun {
  int status = -1;
  std::string out;
  std::string err;
};

namespace send_run_detail {

class Redirected {
 public:
  explicit Redirected(int fd) : fd_(fd), saved_(::dup(fd)) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    ::dup2(ends[1], fd_);
    ::close(ends[1]);
    reader_ = std::thread([this, in = ends[0]] {
      char chunk[65536];
      ssize_t n;
      while ((n = ::read(in, chunk, sizeof chunk)) > 0) text_.append(chunk, static_cast<size_t>(n));
      ::close(in);
    });
  }
  // Puts the original descriptor back and returns everything written meanwhile.
  std::string Finish() {
    ::dup2(saved_, fd_);
    ::close(saved_);
    reader_.join();
    return text_;
  }

 private:
  int fd_;
  int saved_;
  std::thread reader_;
  std::string text_;
};

}  // namespace send_run_detail

// The environment of the tests: no converter to list (so none to choose among), and a
// driver without diagnostics.
inline SendEnvironment TestEnvironment(std::vector<AttachedDevice> attached = {}) {
  SendEnvironment environment;
  environment.find_devices = [attached](bool) { return attached; };
  return environment;
}

inline SendRun RunSend(std::vector<std::string> args, const SendEnvironment& environment = TestEnvironment()) {
  args.insert(args.begin(), "zagruzchik-send");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  send_run_detail::Redirected out(STDOUT_FILENO);
  send_run_detail::Redirected err(STDERR_FILENO);
  SendRun run;
  run.status = SendMain(static_cast<int>(args.size()), argv.data(), environment);
  std::fflush(stdout);
  std::fflush(stderr);
  run.err = err.Finish();
  run.out = out.Finish();
  return run;
}
