// Writes a synthetic grammar of the given size, for measuring the command as a whole.

#include "LanguageGrammar.h"
#include "tests/support/SyntheticGrammar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* Usage =
    "usage: bramol-synth [--language] BYTES FILE\n"
    "       bramol-synth --chain-users-last|--chain-users-first RULES FILE\n";

} // namespace

int main(int argc, char** argv) {
  // The program name counts in argc, so 4 means that a shape option stands before the number and
  // the file.
  const char* shape = argc == 4 ? argv[1] : "";
  if (argc != 3 && argc != 4) {
    std::fputs(Usage, stderr);
    return 2;
  }
  // Taken from the end, since the number and the file come last in both forms. It means bytes or
  // rules, depending on the shape.
  const std::size_t count = std::strtoull(argv[argc - 2], nullptr, 10);
  std::string text;
  if (argc == 3)
    text = bramol::bench::SyntheticGrammar(count);
  else if (std::strcmp(shape, "--language") == 0)
    text = bramol::bench::LanguageGrammar(count);
  else if (std::strcmp(shape, "--chain-users-last") == 0)
    text = bramol::bench::ChainGrammar(count, false);
  else if (std::strcmp(shape, "--chain-users-first") == 0)
    text = bramol::bench::ChainGrammar(count, true);
  else {
    std::fputs(Usage, stderr);
    return 2;
  }
  FILE* f = std::fopen(argv[argc - 1], "wb");
  // The result of fclose counts too, because buffered bytes may be written only then and a full
  // disk may first show there.
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    return 1;
  return 0;
}
