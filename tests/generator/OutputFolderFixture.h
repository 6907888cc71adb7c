#pragma once
// Generations into a folder of their own, made empty before each test and removed after it,
// with the names of the files the folder holds.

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
    Dir = std::filesystem::temp_directory_path() / ("bramol-output-" + std::to_string(getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Options.OutputDir = Dir.string();
    ResetGenerationState();
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path Dir;
  TGenerationOptions Options;
};

} // namespace bramol::test
