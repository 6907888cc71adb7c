// Writes a synthetic grammar of the given size, for measuring the command as a whole.

#include "tests/support/SyntheticGrammar.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bramol-synth BYTES FILE\n");
    return 2;
  }
  const std::string text = bramol::bench::SyntheticGrammar(std::strtoull(argv[1], nullptr, 10));
  FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    return 1;
  return 0;
}
