// No memory while reading or writing: whichever allocation fails, the generation ends with
// "Not Enough Memory to Perform Task" and nothing escapes, and the grammar's text is untouched.
//
// This binary replaces the global allocation functions, so that the test can make every
// allocation from a chosen one on fail (or that one alone).

#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"
#include "generator/Pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace {

// Allocations still allowed before the failing one; negative while no failure is wanted.
std::atomic<long> AllowedAllocations{-1};
std::atomic<bool> FailForGood{false};
std::atomic<bool> Tripped{false};

void* Allocate(std::size_t size) {
  if (AllowedAllocations.load() >= 0 && AllowedAllocations.fetch_sub(1) == 0) {
    // the chosen allocation: from here on every one fails, or this one alone
    if (FailForGood.load()) AllowedAllocations.store(0);
    Tripped.store(true);
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// <new> declares the sized forms only where sized deallocation is on (clang leaves it off).
void operator delete(void* p, std::size_t) noexcept;
void operator delete[](void* p, std::size_t) noexcept;
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace bramol {
namespace {

namespace fs = std::filesystem;

const std::string Calc = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM");

// Allocation number Index (from 0) fails, and every later one too when ForGood.
class TFailingAllocations {
public:
  TFailingAllocations(long Index, bool ForGood) {
    Tripped = false;
    FailForGood = ForGood;
    AllowedAllocations = Index;
  }
  ~TFailingAllocations() { AllowedAllocations = -1; }
  TFailingAllocations(const TFailingAllocations&) = delete;
  TFailingAllocations& operator=(const TFailingAllocations&) = delete;
};

struct TMode {
  const char* Name;
  bool ForGood;
};
void PrintTo(const TMode& m, std::ostream* os) {
  *os << m.Name;
}
constexpr TMode Modes[] = {{"one allocation fails", false}, {"every allocation fails", true}};

class OutOfMemory : public testing::TestWithParam<TMode> {};

TEST_P(OutOfMemory, EveryAllocationOfReaderAndWriterFailsIntoGenError) {
  TTextGrammar doc(test::Dos(Calc), "CALC.GRM");
  const std::string text = doc.Text();
  ResetGenerationState();
  BuildGrammar(doc);
  TStringSink whole;
  WriteParser(doc, whole, "CALC");
  ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();

  bool reachedTheEnd = false;
  for (long index = 0; !reachedTheEnd; ++index) {
    ResetGenerationState();
    TStringSink sink;
    bool thrown = false;
    bool tripped = false;
    {
      TFailingAllocations failing(index, GetParam().ForGood);
      try {
        BuildGrammar(doc);
        if (!GenState().GenError) WriteParser(doc, sink, "CALC");
      } catch (...) {
        thrown = true;
      }
      tripped = Tripped;
    }
    reachedTheEnd = !tripped;
    ASSERT_FALSE(thrown) << "allocation " << index;
    EXPECT_EQ(doc.Text(), text) << "allocation " << index;
    if (GenState().GenError) {
      EXPECT_EQ(GenState().GenErrorText, NotEnoughMemoryText) << "allocation " << index;
    } else {
      // An allocation whose failure was met another way: the result must still be whole.
      EXPECT_EQ(sink.Text(), whole.Text()) << "allocation " << index;
    }
  }
}

TEST_P(OutOfMemory, GenerateParserFailsCleanlyAndLeavesNoTemporaryFile) {
  const test::TTempDir tmp("bramol-oom-");
  const fs::path dir = tmp.Path;
  TGenerationOptions options;
  options.OutputDir = dir.string();
  TTextGrammar doc(test::Dos("'+' = Plus.\ns = A [ '+' B ] { C | D e } .\ne = E | F.\n"),
                   (dir / "G.GRM").string());
  ResetGenerationState();
  ASSERT_EQ(GenerateParser(&doc, options), TGenerationOutcome::GenerationDone);
  const std::string whole = test::ReadFile((dir / "G.PAS").string());

  bool reachedTheEnd = false;
  for (long index = 0; !reachedTheEnd; ++index) {
    ResetGenerationState();
    TGenerationOutcome outcome = TGenerationOutcome::NotAGrammar;
    bool thrown = false;
    bool tripped = false;
    {
      TFailingAllocations failing(index, GetParam().ForGood);
      try {
        outcome = GenerateParser(&doc, options);
      } catch (...) {
        thrown = true;
      }
      tripped = Tripped;
    }
    reachedTheEnd = !tripped;
    ASSERT_FALSE(thrown) << "allocation " << index;
    if (outcome == TGenerationOutcome::GenerationFailed) {
      EXPECT_EQ(GenState().GenErrorText, NotEnoughMemoryText) << "allocation " << index;
    } else {
      EXPECT_EQ(outcome, TGenerationOutcome::GenerationDone) << "allocation " << index;
      EXPECT_EQ(test::ReadFile((dir / "G.PAS").string()), whole) << "allocation " << index;
    }
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      ++files;
      EXPECT_NE(entry.path().filename().string()[0], '.') << "allocation " << index;
    }
    EXPECT_LE(files, 1u) << "allocation " << index; // the output file alone
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, OutOfMemory, testing::ValuesIn(Modes),
                         [](const testing::TestParamInfo<TMode>& paramInfo) {
                           std::string name;
                           for (const char* c = paramInfo.param.Name; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

} // namespace
} // namespace bramol
