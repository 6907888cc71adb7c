#pragma once
// Generations into a folder of their own, made empty before each test and removed after it,
// with the names of the files the folder holds.

#include "../support/TempDir.h"
#include "generator/Pipeline.h"
#include "model/GenerationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace bramol::test {

class TOutputFolderTest : public testing::Test {
protected:
  void SetUp() override {
    Options.OutputDir = Dir.string();
    ResetGenerationState();
  }

  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  const TTempDir Tmp{"bramol-output-"};
  const std::filesystem::path Dir = Tmp.Path;
  TGenerationOptions Options;
};

} // namespace bramol::test
