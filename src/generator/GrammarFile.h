#pragma once
// A grammar loaded from a file: its text decoded into code page 437 with CR LF line ends, and
// titled with the file's full path.

#include "model/GrammarDocument.h"

#include <cstddef>
#include <string>

namespace bramol {

class TFileGrammar : public TTextGrammar {
public:
  // Grammar files of up to 64 MiB, as the file holds them.
  static constexpr std::size_t MaxFileSize = std::size_t{64} << 20;
  // Loads Path; false with Error set ("FILE: reason") when it cannot be read.
  bool Load(const std::string& Path);
  const std::string& Error() const { return LoadError; }

  TFileGrammar() : TTextGrammar("", "") {}

private:
  std::string LoadError;
};

} // namespace bramol
