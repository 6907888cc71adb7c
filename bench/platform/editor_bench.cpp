// The editor on a full buffer: typing at its start and end, moving from the first line to the
// last, and loading and saving a file that fills it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/editor/FileEditor.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// 65,520 bytes of 64-byte lines (62 characters and CR LF), less `less` bytes at the end.
std::string FullText(std::uint32_t less = 0) {
  std::string t;
  while (t.size() + 64 <= MaxBufLength) t += std::string(62, 'x') + "\r\n";
  t += std::string(MaxBufLength - t.size(), 'y');
  t.resize(MaxBufLength - less);
  return t;
}

TRect Box() {
  return TRect(0, 0, 80, 23);
}

void Type(TEditor& ed, char c) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = static_cast<TKeyCode>(0x1000 | static_cast<unsigned char>(c));
  ed.HandleEvent(e);
}

void TypeAt(benchmark::State& state, bool atEnd) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  ed.SetText(FullText(1));
  ed.SetCurPtr(atEnd ? ed.BufLen() : 0, false);
  for (auto _ : state) {
    Type(ed, 'a'); // the buffer is full now
    ed.ExecCommand(cmBackSpace, false);
  }
  benchmark::DoNotOptimize(ed.BufLen());
  state.SetLabel("one character typed and taken back");
}

void BM_TypeAtStartOfFullBuffer(benchmark::State& state) {
  TypeAt(state, false);
}
BENCHMARK(BM_TypeAtStartOfFullBuffer);

void BM_TypeAtEndOfFullBuffer(benchmark::State& state) {
  TypeAt(state, true);
}
BENCHMARK(BM_TypeAtEndOfFullBuffer);

void BM_TypeIntoFullBufferRefused(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  ed.SetText(FullText());
  for (auto _ : state) Type(ed, 'a');
  benchmark::DoNotOptimize(ed.BufLen());
}
BENCHMARK(BM_TypeIntoFullBufferRefused);

void BM_LineDownFirstToLast(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  ed.SetText(FullText());
  const int last = static_cast<int>(ed.Buffer().LineCount()) - 1;
  for (auto _ : state) {
    ed.SetCurPtr(0, false);
    while (ed.CurPos.y < last) ed.ExecCommand(cmLineDown, false);
  }
  state.SetLabel(std::to_string(last) + " Down keys");
}
BENCHMARK(BM_LineDownFirstToLast);

void BM_CtrlEndFromFirstLine(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  ed.SetText(FullText());
  for (auto _ : state) {
    ed.SetCurPtr(0, false);
    ed.ExecCommand(cmTextEnd, false);
  }
}
BENCHMARK(BM_CtrlEndFromFirstLine);

// In overwrite mode the text keeps its length, so the modified mark compares it with the saved
// one at every key.
void BM_OverwriteInFullBuffer(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  ed.SetText(FullText());
  ed.Overwrite = true;
  for (auto _ : state) {
    ed.SetCurPtr(ed.BufLen() / 2, false);
    Type(ed, 'x'); // the text stays the saved one
  }
  benchmark::DoNotOptimize(ed.Modified);
  state.SetLabel("one character overwritten, compared with the saved text");
}
BENCHMARK(BM_OverwriteInFullBuffer);

// 50 KB of 40-character lines, line ends as CR (as a paste arrives).
std::string PasteText() {
  std::string t;
  while (t.size() < 50 * 1024) t += std::string(39, 'p') + "\r";
  return t;
}

void BM_Paste50KbWhole(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  const std::string text = PasteText();
  for (auto _ : state) {
    TEvent e;
    e.What = evPaste;
    e.Paste.Text = &text;
    ed.HandleEvent(e);
    state.PauseTiming();
    ed.SetText({});
    state.ResumeTiming();
  }
  state.SetLabel("one event");
}
BENCHMARK(BM_Paste50KbWhole);

void BM_Paste50KbAsKeys(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  const std::string text = PasteText();
  for (auto _ : state) {
    for (char c : text) {
      TEvent e;
      e.What = evKeyDown;
      e.KeyDown.KeyCode = static_cast<TKeyCode>(static_cast<unsigned char>(c));
      ed.HandleEvent(e);
    }
    state.PauseTiming();
    ed.SetText({});
    state.ResumeTiming();
  }
  state.SetLabel("one key event per character, as views without evPaste get it");
}
BENCHMARK(BM_Paste50KbAsKeys);

class TFile {
public:
  TFile() {
    std::string t = (fs::temp_directory_path() / "bramol-editbench-XXXXXX").string();
    Dir = mkdtemp(t.data());
    Path = Dir + "/FULL.GRM";
    std::string lf;
    for (char c : FullText())
      if (c != '\r') lf += c;
    // LF line ends on disk: the buffer gets CR LF back, 65,520 bytes.
    std::ofstream(Path, std::ios::binary) << lf;
  }
  ~TFile() { fs::remove_all(Dir); }
  std::string Dir, Path;
};

void BM_LoadFullBuffer(benchmark::State& state) {
  TFile f;
  for (auto _ : state) {
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, f.Path);
    if (ed.BufLen() != MaxBufLength) state.SkipWithError("not a full buffer");
  }
}
BENCHMARK(BM_LoadFullBuffer);

void BM_SaveFullBuffer(benchmark::State& state) {
  TFile f;
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, f.Path);
  for (auto _ : state) {
    ed.Modified = true;
    if (!ed.SaveFile()) state.SkipWithError("save failed");
  }
  state.SetLabel("temporary file, sync, backup and rename");
}
BENCHMARK(BM_SaveFullBuffer);

} // namespace
