// Speed of decoding and encoding whole files, up to the 64 MiB a file may have.

#include "platform/text/TextCodec.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace platform;

namespace {

enum TKind { Ascii, Utf8Text, DosText };

// Program-like text: lines of 20-80 characters; Utf8Text and DosText have some non-ASCII letters
// and box drawing in them.
std::string MakeFile(std::size_t size, TKind kind) {
  // The fixed seed makes the same text in every run, so timings can be compared between runs.
  std::mt19937 rng(7);
  // Each kind is first built as DOS bytes with CR LF and converted only on return.
  std::string cp437;
  cp437.reserve(size + 100);
  const std::string words = "begin end if then else while do procedure var := ; ( ) ";
  while (cp437.size() < size) {
    const std::size_t len = 20 + rng() % 60;
    for (std::size_t i = 0; i < len; ++i) {
      const unsigned r = rng() % 100;
      // About 3 in 100 characters become a byte from 0x80 to 0xFF; Ascii never gets one.
      if (kind != Ascii && r < 3)
        cp437 += static_cast<char>(0x80 + rng() % 128);
      else
        cp437 += words[rng() % words.size()];
    }
    cp437 += "\r\n";
  }
  // The last line can run past size by up to 80 bytes, which the extra 100 in the reserve covers.
  cp437.resize(size);
  // The file form: UTF-8 with LF, or DOS bytes with CR LF.
  return kind == DosText ? cp437 : EncodeText(cp437, {TEncoding::Utf8, TLineEnds::Lf, false});
}

void BM_Decode(benchmark::State& state, TKind kind) {
  const std::string file = MakeFile(static_cast<std::size_t>(state.range(0)), kind);
  std::string buffer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeText(file, buffer));
    benchmark::DoNotOptimize(buffer.data());
  }
  // Counts the bytes of the file as made, which for the UTF-8 kinds differ from the size asked
  // for: CRs are gone and non-ASCII characters take several bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_Encode(benchmark::State& state, TKind kind) {
  const std::string file = MakeFile(static_cast<std::size_t>(state.range(0)), kind);
  std::string buffer;
  // Decoded once, outside the timed loop, to get both the buffer and the form that EncodeText
  // needs.
  const TTextForm form = DecodeText(file, buffer);
  for (auto _ : state) {
    std::string out = EncodeText(buffer, form);
    benchmark::DoNotOptimize(out.data());
  }
  // The rate is per byte of input, here the decoded buffer, while BM_Decode counts file bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

} // namespace

// The sizes are 65,536 and 67,108,864 bytes, the same two for each kind in both directions.
BENCHMARK_CAPTURE(BM_Decode, ascii, Ascii)
    ->Arg(64 << 10)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, utf8, Utf8Text)
    ->Arg(64 << 10)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, dos, DosText)
    ->Arg(64 << 10)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, ascii, Ascii)
    ->Arg(64 << 10)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, utf8, Utf8Text)
    ->Arg(64 << 10)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, dos, DosText)
    ->Arg(64 << 10)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);
