// The floor of a generator: what any generator of a file of a given size must at least do. It reads
// the whole grammar file, writes that many bytes (the grammar's text over and over) to a new
// temporary file in the output folder and renames it into place, as bramol-gen does with its
// output (without syncing it to the disk either).
//
// Usage: bramol-floor GRAMMAR OUTPUT BYTES

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "bramol-floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: bramol-floor GRAMMAR OUTPUT BYTES\n", stderr);
    return 2;
  }
  const std::string grammar = argv[1], output = argv[2];
  const std::size_t bytes = std::strtoull(argv[3], nullptr, 10);

  std::string text;
  const int in = ::open(grammar.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail("cannot open", grammar);
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, chunk, sizeof chunk);
    if (got < 0) return Fail("cannot read", grammar);
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(in);
  if (text.empty()) text.push_back('\n');

  const std::string temporary = output + ".floor-tmp";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return Fail("cannot create", temporary);
  // Written in pieces of 64 KB from a buffer, as a buffered writer would.
  std::vector<char> buffer;
  buffer.reserve(sizeof chunk);
  std::size_t left = bytes, from = 0;
  while (left > 0) {
    buffer.clear();
    while (buffer.size() < sizeof chunk && left > 0) {
      const std::size_t take = std::min({sizeof chunk - buffer.size(), left, text.size() - from});
      buffer.insert(buffer.end(), text.data() + from, text.data() + from + take);
      left -= take;
      from = (from + take) % text.size();
    }
    for (std::size_t done = 0; done < buffer.size();) {
      const ssize_t put = ::write(out, buffer.data() + done, buffer.size() - done);
      if (put < 0) {
        ::unlink(temporary.c_str());
        return Fail("cannot write", temporary);
      }
      done += static_cast<std::size_t>(put);
    }
  }
  if (::close(out) != 0 || ::rename(temporary.c_str(), output.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return Fail("cannot write", output);
  }
  return 0;
}
