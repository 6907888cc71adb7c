// The editor on a full buffer of 64 KB: typing at its start and end, moving from the first line
// to the last, and loading and saving a file that fills it; and the same steps, with find, undo,
// block copies and drawing, on a text of 4 MB.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/editor/FileEditor.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The buffer of the full-buffer cases: the 64 KB of a DOS segment.
constexpr std::uint32_t kFull = 65520;

// kFull bytes of 64-byte lines (62 characters and CR LF), less `less` bytes at the end.
std::string FullText(std::uint32_t less = 0) {
  std::string t;
  while (t.size() + 64 <= kFull) t += std::string(62, 'x') + "\r\n";
  t += std::string(kFull - t.size(), 'y');
  t.resize(kFull - less);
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
  TEditor ed(Box(), nullptr, nullptr, nullptr, kFull);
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
  TEditor ed(Box(), nullptr, nullptr, nullptr, kFull);
  ed.SetText(FullText());
  for (auto _ : state) Type(ed, 'a');
  benchmark::DoNotOptimize(ed.BufLen());
}
BENCHMARK(BM_TypeIntoFullBufferRefused);

void BM_LineDownFirstToLast(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr, kFull);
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
  TEditor ed(Box(), nullptr, nullptr, nullptr, kFull);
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
  TEditor ed(Box(), nullptr, nullptr, nullptr, kFull);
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
    if (ed.BufLen() != kFull) state.SkipWithError("not a full buffer");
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

// ---- A text of 4 MB ----

// About 4 MB of grammar-like lines with CR LF line ends, a mark on the last one.
const std::string& BigText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; t.size() < (std::size_t{4} << 20); ++i)
      t += "rule" + std::to_string(i) + " = \"a\" rule" + std::to_string(i + 1) +
           " { ',' term } [ option ] .\r\n";
    t += "(* ENDMARK *)\r\n";
    return t;
  }();
  return text;
}

void BigEditor(TEditor& ed) {
  ed.SetText(BigText());
}

// The megabytes of the text, of the buffer's memory and of the undo list.
void Memory(benchmark::State& state, const TEditor& ed, const std::string& when) {
  constexpr double kMiB = 1 << 20;
  state.counters[when + "text_MB"] = ed.BufLen() / kMiB;
  state.counters[when + "buffer_MB"] = static_cast<double>(ed.Buffer().Allocated()) / kMiB;
  state.counters[when + "undo_MB"] = static_cast<double>(ed.UndoBytes()) / kMiB;
}

void BM_Big_TypeAtStart(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  for (auto _ : state) {
    Type(ed, 'a');
    ed.ExecCommand(cmBackSpace, false);
  }
  state.SetLabel("one character typed and taken back");
}
BENCHMARK(BM_Big_TypeAtStart);

void BM_Big_TypeAtEnd(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  ed.ExecCommand(cmTextEnd, false);
  for (auto _ : state) {
    Type(ed, 'a');
    ed.ExecCommand(cmBackSpace, false);
  }
  state.SetLabel("one character typed and taken back");
}
BENCHMARK(BM_Big_TypeAtEnd);

void BM_Big_EnterInTheMiddle(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  ed.SetCurPtr(ed.Buffer().LineStart(ed.BufLen() / 2), false);
  for (auto _ : state) {
    ed.ExecCommand(cmNewLine, false);
    ed.ExecCommand(cmBackSpace, false);
  }
  state.SetLabel("Enter and Backspace");
}
BENCHMARK(BM_Big_EnterInTheMiddle);

void BM_Big_PageDownUp(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  ed.SetCurPtr(ed.BufLen() / 2, false);
  for (auto _ : state) {
    ed.ExecCommand(cmPageDown, false);
    ed.Draw();
    ed.ExecCommand(cmPageUp, false);
    ed.Draw();
  }
  state.SetLabel("PgDn and PgUp, each drawn");
}
BENCHMARK(BM_Big_PageDownUp);

void BM_Big_CtrlEndCtrlHome(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  for (auto _ : state) {
    ed.ExecCommand(cmTextEnd, false);
    ed.Draw();
    ed.ExecCommand(cmTextStart, false);
    ed.Draw();
  }
  state.SetLabel("Ctrl+End and Ctrl+Home, each drawn");
}
BENCHMARK(BM_Big_CtrlEndCtrlHome);

// Scrolled (by the wheel or the scroll bar) far from the cursor, which stays on the first line.
void BM_Big_WheelFarFromTheCursor(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  const int middle = static_cast<int>(ed.Buffer().LineCount() / 2);
  ed.ScrollTo(0, middle);
  int step = 3;
  for (auto _ : state) {
    ed.ScrollTo(0, ed.Delta.y + step);
    step = -step;
    ed.Draw();
  }
  state.SetLabel("three lines scrolled and drawn");
}
BENCHMARK(BM_Big_WheelFarFromTheCursor);

// The text was changed at both ends and changed back, so the modified mark has no known equal
// start or end; overwriting keeps the length, and every key asks whether the text is the saved.
void BM_Big_OverwriteAfterEditsAtBothEnds(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  Type(ed, 'a');
  ed.ExecCommand(cmBackSpace, false);
  ed.ExecCommand(cmTextEnd, false);
  Type(ed, 'a');
  ed.ExecCommand(cmBackSpace, false);
  ed.Overwrite = true;
  const std::uint32_t middle = ed.BufLen() / 2;
  for (auto _ : state) {
    ed.SetCurPtr(middle, false);
    Type(ed, ed.BufChar(middle)); // the text stays the saved one
  }
  benchmark::DoNotOptimize(ed.Modified);
  state.SetLabel("one character overwritten, compared with the saved text");
}
BENCHMARK(BM_Big_OverwriteAfterEditsAtBothEnds);

void BM_Big_FindAtTheEnd(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  for (auto _ : state) {
    ed.SetCurPtr(0, false);
    if (!ed.Search("ENDMARK", 0)) state.SkipWithError("not found");
    ed.Draw();
  }
  state.SetLabel("from the start, case insensitive, drawn");
}
BENCHMARK(BM_Big_FindAtTheEnd);

void BM_Big_UndoOfALetter(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  ed.SetCurPtr(ed.BufLen() / 2, false);
  for (auto _ : state) {
    Type(ed, 'a');
    ed.Undo();
  }
  state.SetLabel("typed and undone");
}
BENCHMARK(BM_Big_UndoOfALetter);

void BM_Big_CopyBlockOfTheWholeTextAndUndo(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  for (auto _ : state) {
    ed.SetSelect(0, ed.BufLen(), false);
    ed.ExecCommand(cmCopyBlock, false); // Ctrl+K C at the end of the block
    ed.Undo();
  }
  // The memory at the copy's height, and after its undo.
  ed.SetSelect(0, ed.BufLen(), false);
  ed.ExecCommand(cmCopyBlock, false);
  Memory(state, ed, "copied_");
  ed.Undo();
  Memory(state, ed, "undone_");
  state.SetLabel("Ctrl+K C of 4 MB and its undo");
}
BENCHMARK(BM_Big_CopyBlockOfTheWholeTextAndUndo);

void BM_Big_ClipboardCopyPasteAndUndo(benchmark::State& state) {
  TEditor clip(Box(), nullptr, nullptr, nullptr);
  TEditor::Clipboard = &clip;
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  BigEditor(ed);
  for (auto _ : state) {
    ed.SetSelect(0, ed.BufLen(), false);
    ed.ClipCopy();
    ed.SetCurPtr(ed.BufLen(), false);
    ed.ClipPaste();
    ed.Undo();
  }
  ed.SetSelect(0, ed.BufLen(), false);
  ed.ClipCopy();
  ed.SetCurPtr(ed.BufLen(), false);
  ed.ClipPaste();
  Memory(state, ed, "pasted_");
  state.counters["clipboard_MB"] = static_cast<double>(clip.Buffer().Allocated()) / (1 << 20);
  TEditor::Clipboard = nullptr;
  state.SetLabel("Ctrl+Ins of 4 MB, Shift+Ins at the end, undo");
}
BENCHMARK(BM_Big_ClipboardCopyPasteAndUndo);

// A text of one line of 4 MB (no line end at all): every key reads the cursor's line.
void BM_Big_TypeAtTheEndOfOneLongLine(benchmark::State& state) {
  TEditor ed(Box(), nullptr, nullptr, nullptr);
  ed.SetText(std::string(std::size_t{4} << 20, 'x'));
  ed.ExecCommand(cmTextEnd, false);
  for (auto _ : state) {
    Type(ed, 'a');
    ed.ExecCommand(cmBackSpace, false);
    ed.Draw();
  }
  state.SetLabel("one character typed and taken back, drawn");
}
BENCHMARK(BM_Big_TypeAtTheEndOfOneLongLine);

class TBigFile {
public:
  TBigFile() {
    std::string t = (fs::temp_directory_path() / "bramol-editbench-XXXXXX").string();
    Dir = mkdtemp(t.data());
    Path = Dir + "/BIG.GRM";
    std::string lf;
    for (char c : BigText())
      if (c != '\r') lf += c;
    std::ofstream(Path, std::ios::binary) << lf;
  }
  ~TBigFile() { fs::remove_all(Dir); }
  std::string Dir, Path;
};

void BM_Big_Load(benchmark::State& state) {
  TBigFile f;
  for (auto _ : state) {
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, f.Path);
    if (ed.BufLen() != BigText().size()) state.SkipWithError("not loaded");
  }
}
BENCHMARK(BM_Big_Load);

void BM_Big_Save(benchmark::State& state) {
  TBigFile f;
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, f.Path);
  for (auto _ : state) {
    ed.Modified = true;
    if (!ed.SaveFile()) state.SkipWithError("save failed");
  }
  state.SetLabel("temporary file, sync, backup and rename");
}
BENCHMARK(BM_Big_Save);

} // namespace
