// Speed of the collections and of drawing a crowded desktop; through the real views and the
// real screen writer, the bytes a terminal receives for typing one character in a full-screen
// window and for opening a menu, and the time of a full redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/objects/Collections.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/ScreenWriter.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "platform/views/Outline.h"

using namespace platform;

namespace {

struct TInt : TObject {
  explicit TInt(int v) : V(v) {}
  int V;
};

struct TInts : TSortedCollection {
  int Compare(TKey a, TKey b) const override {
    int x = static_cast<const TInt*>(a)->V, y = static_cast<const TInt*>(b)->V;
    return x < y ? -1 : x > y;
  }
};

void SortedInsertRandom(benchmark::State& state) {
  std::vector<int> keys(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int>(i);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  for (auto _ : state) {
    TInts c;
    for (int k : keys) c.Insert(std::make_unique<TInt>(k));
    benchmark::DoNotOptimize(c.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortedInsertRandom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SortedSearch(benchmark::State& state) {
  TInts c;
  for (int i = 0; i < 100000; ++i) c.Insert(std::make_unique<TInt>(i * 2));
  TInt probe(0);
  int index = 0;
  for (auto _ : state) {
    probe.V = (probe.V + 7919) % 200000;
    benchmark::DoNotOptimize(c.Search(&probe, index));
  }
}
BENCHMARK(SortedSearch);

// A backend that only swallows the frames.
struct TNullBackend : TTerminalBackend {
  int Cols() const override { return 80; }
  int Rows() const override { return 25; }
  void Flush(const TScreenBuffer&) override {}
  bool GetEvent(TTermEvent&, int) override { return false; }
  void RequestRows(int) override {}
  void Suspend() override {}
  void Resume() override {}
};

void RedrawDesktopWithWindows(benchmark::State& state) {
  TNullBackend backend;
  TApplication app(backend);
  app.InitViews();
  for (int i = 0; i < state.range(0); ++i)
    app.InsertWindow(std::make_unique<TWindow>(TRect(i * 3, i, 40 + i * 3, 15 + i), "W", i % 10));
  for (auto _ : state) app.DrawView();
}
BENCHMARK(RedrawDesktopWithWindows)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// A terminal that is the real screen writer: every Flush is turned into the bytes a terminal
// would receive, which are counted (and then dropped). Events come from a queue.
struct TWriterBackend : TTerminalBackend {
  TWriterBackend(int cols, int rows) : C(cols), R(rows) {}
  int Cols() const override { return C; }
  int Rows() const override { return R; }
  void Flush(const TScreenBuffer& screen) override {
    Out.clear();
    Writer.Update(screen, Out);
    Sizes.push_back(Out.size());
  }
  bool GetEvent(TTermEvent& e, int) override {
    if (Events.empty()) return false;
    e = Events.front();
    Events.pop_front();
    return true;
  }
  void RequestRows(int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Key(TKeyCode k) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Key;
    e.KeyCode = k;
    Events.push_back(e);
  }
  int C, R;
  TScreenWriter Writer;
  std::string Out;
  std::vector<std::size_t> Sizes; // bytes of each flush
  std::deque<TTermEvent> Events;
};

// The standard application with a File menu, a list window and an outline window, the list
// window in front.
struct TBenchApp : TApplication {
  explicit TBenchApp(TTerminalBackend& b) : TApplication(b) {
    InitViews();
    for (int i = 0; i < 200; ++i)
      words.Insert(std::make_unique<TStringItem>("word number " + std::to_string(i)));
    auto tree = std::make_unique<TNode>(
        "Grammar",
        std::make_unique<TNode>("Expression",
                                std::make_unique<TNode>("Term", std::make_unique<TNode>("Factor")),
                                std::make_unique<TNode>("Statement")));
    auto t = std::make_unique<TWindow>(TRect(30, 2, 78, 20), "Tree", 2);
    TScrollBar* h = t->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = t->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect in = t->GetExtent();
    in.Grow(-1, -1);
    t->Insert(std::make_unique<TOutline>(in, h, v, std::move(tree)));
    InsertWindow(std::move(t));
    auto w = std::make_unique<TWindow>(TRect(2, 1, 40, 20), "Words", 1);
    TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
    in = w->GetExtent();
    in.Grow(-1, -1);
    w->Insert(std::make_unique<TListBox>(in, 1, bar))->NewList(&words);
    InsertWindow(std::move(w));
  }
  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu(
               "~F~ile", hcNoContext, NewMenu(StdFileMenuItems()),
               NewSubMenu("~E~dit", hcNoContext, NewMenu(StdEditMenuItems()),
                          NewSubMenu("~W~indow", hcNoContext, NewMenu(StdWindowMenuItems()))))));
  }
  TCollection words;
};

TEvent KeyEvent(TKeyCode k) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = k;
  return e;
}

// One character typed into an input line that fills a maximized window, cursor at the end of
// some text; the character is taken back with Backspace outside the count.
void BytesForOneTypedCharacter(benchmark::State& state) {
  TWriterBackend backend(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TBenchApp app(backend);
  auto w = std::make_unique<TWindow>(TRect(0, 0, 40, 10), "Typing", 3);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  in.b.y = in.a.y + 1;
  auto* line = w->Insert(std::make_unique<TInputLine>(in, 1000));
  TWindow* win = app.InsertWindow(std::move(w));
  win->Zoom();
  line->Data = "The quick brown fox jumps";
  line->CurPos = static_cast<int>(line->Data.size());
  app.Redraw();
  std::size_t bytes = 0;
  for (auto _ : state) {
    TEvent e = KeyEvent(KeyCodeForChar('x'));
    app.HandleEvent(e);
    backend.Sizes.clear();
    app.Flush();
    bytes += backend.Sizes.back();
    e = KeyEvent(kbBack);
    app.HandleEvent(e);
    app.Flush();
  }
  if (line->Data != "The quick brown fox jumps") state.SkipWithError("the input line went wrong");
  state.counters["bytes_per_char"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BytesForOneTypedCharacter)->Args({80, 25})->Args({250, 80});

// Alt+F opens the File menu over the windows (the bytes of that frame), Esc closes it with the
// bar (the bytes of every frame after the first).
void BytesForOpeningAMenu(benchmark::State& state) {
  TWriterBackend backend(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TBenchApp app(backend);
  app.Redraw();
  std::size_t open = 0, close = 0;
  for (auto _ : state) {
    backend.Sizes.clear();
    backend.Key(kbEsc);
    TEvent e = KeyEvent(kbAltF);
    app.HandleEvent(e); // the menu's own loop flushes before it reads each key
    app.Flush();
    open += backend.Sizes.front();
    for (std::size_t i = 1; i < backend.Sizes.size(); ++i) close += backend.Sizes[i];
  }
  state.counters["bytes_open"] =
      benchmark::Counter(static_cast<double>(open), benchmark::Counter::kAvgIterations);
  state.counters["bytes_close"] =
      benchmark::Counter(static_cast<double>(close), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BytesForOpeningAMenu)->Args({80, 25})->Args({250, 80});

// Every view drawn again and the whole screen written out, as after a resize or a shell.
void FullRedraw(benchmark::State& state) {
  TWriterBackend backend(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TBenchApp app(backend);
  app.Redraw();
  std::size_t bytes = 0;
  for (auto _ : state) {
    backend.Writer.Invalidate();
    backend.Sizes.clear();
    app.Redraw();
    bytes += backend.Sizes.back();
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FullRedraw)->Args({80, 25})->Args({250, 80})->Unit(benchmark::kMicrosecond);

// A root with n children (the alternatives of one big rule), or a chain n deep: every branch
// expanded and the lines counted again, then the last screen of lines drawn.
std::unique_ptr<TNode> WideTree(int n) {
  std::unique_ptr<TNode> children;
  for (int i = 0; i < n; ++i)
    children = std::make_unique<TNode>("alternative " + std::to_string(n - i), nullptr,
                                       std::move(children), false);
  return std::make_unique<TNode>("Rule", std::move(children), nullptr, false);
}
std::unique_ptr<TNode> DeepTree(int n) {
  std::unique_ptr<TNode> node;
  for (int i = 0; i < n; ++i)
    node =
        std::make_unique<TNode>("level " + std::to_string(n - i), std::move(node), nullptr, false);
  return node;
}
void OutlineExpandAll(benchmark::State& state, std::unique_ptr<TNode> (*make)(int)) {
  TNullBackend backend;
  TApplication app(backend);
  app.InitViews();
  auto w = std::make_unique<TWindow>(TRect(0, 0, 60, 20), "Tree", 1);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* o = w->Insert(
      std::make_unique<TOutline>(in, nullptr, nullptr, make(static_cast<int>(state.range(0)))));
  app.InsertWindow(std::move(w));
  for (auto _ : state) {
    o->ExpandAll(o->GetRoot());
    o->Update();
    o->ScrollTo(0, std::max(0, o->LineCount() - o->Size.y));
    o->Draw();
  }
  if (o->LineCount() != state.range(0) + (make == WideTree ? 1 : 0))
    state.SkipWithError("the outline lost lines");
}
BENCHMARK_CAPTURE(OutlineExpandAll, Wide, WideTree)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OutlineExpandAll, Deep, DeepTree)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
