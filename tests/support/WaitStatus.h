#pragma once
// How a child process ended, as a text to compare: "exit 0", "signal 25 (File size limit
// exceeded)", so that a failed expectation says how it ended instead.

#include <cstring>
#include <string>
#include <sys/wait.h>

namespace platform::test {

inline std::string Exited(int code) {
  return "exit " + std::to_string(code);
}
inline std::string Signalled(int sig) {
  return "signal " + std::to_string(sig) + " (" + ::strsignal(sig) + ")";
}
// How the process whose wait status this is ended.
inline std::string HowEnded(int status) {
  if (WIFEXITED(status)) return Exited(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return Signalled(WTERMSIG(status));
  return "status " + std::to_string(status);
}

} // namespace platform::test

namespace bramol::test {
using platform::test::Exited;
using platform::test::HowEnded;
using platform::test::Signalled;
} // namespace bramol::test
