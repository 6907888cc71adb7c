#pragma once
// What the workbench tests share: the application on the headless terminal, working in a
// temporary directory (where generated files land), with grammar files written there.

#include "../support/GrammarFixture.h"
#include "../support/ViewsFixture.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "model/GenerationState.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"

namespace bramol::test {

// Sets an environment variable (or unsets it, for nullopt) and puts it back afterwards.
class TEnvVar {
public:
  TEnvVar(const char* Name, std::optional<std::string> Value) : Name(Name) {
    if (const char* Old = std::getenv(Name)) Saved = Old;
    if (Value)
      ::setenv(Name, Value->c_str(), 1);
    else
      ::unsetenv(Name);
  }
  ~TEnvVar() {
    if (Saved)
      ::setenv(Name, Saved->c_str(), 1);
    else
      ::unsetenv(Name);
  }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

private:
  const char* Name;
  std::optional<std::string> Saved;
};

// Makes a directory the current one, and goes back afterwards.
class TInDir {
public:
  explicit TInDir(const std::string& Dir) : Saved(std::filesystem::current_path()) {
    std::filesystem::current_path(Dir);
  }
  ~TInDir() { std::filesystem::current_path(Saved); }
  TInDir(const TInDir&) = delete;
  TInDir& operator=(const TInDir&) = delete;

private:
  std::filesystem::path Saved;
};

class TWorkbenchFixture : public platform::test::TViewsFixture<TGrammarApp> {
protected:
  void SetUp() override {
    TViewsFixture::SetUp();
    ResetGenerationState();
    In.emplace(Dir.Path);
  }
  void TearDown() override {
    TViewsFixture::TearDown();
    In.reset();
    ResetGenerationState();
  }
  // Writes a grammar file (LF line ends as written) into the directory and opens it as Open
  // does.
  TGrammarWindow* OpenFile(const std::string& Name, const std::string& Text) {
    return app->OpenGrammarFile(Dir.Write(Name, Text));
  }
  // F9 on the current window, with a key ready for the box or the wait at its end.
  void Generate() {
    be->PushKey(platform::kbEnter);
    app->GenerateCommand();
  }
  platform::test::TTempDir Dir;
  std::optional<TInDir> In;
};

} // namespace bramol::test
