#pragma once
// A scripted terminal for the help tests: a virtual screen that keeps what the views flushed,
// and a queue of events and checks. A check is a function run when the script reaches it, so a
// test can look at the screen in the middle of a modal loop. An exhausted script throws, so a
// modal loop that never ends fails the test instead of hanging it.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/terminal/Backend.h"
#include "platform/terminal/Keys.h"

namespace platform::test {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the event script ran out") {}
};

class TScriptBackend : public TTerminalBackend {
public:
  explicit TScriptBackend(int cols = 80, int rows = 25) { Shown.Resize(cols, rows); }
  int Cols() const override { return Shown.Cols; }
  int Rows() const override { return Shown.Rows; }
  void Flush(const TScreenBuffer& screen) override {
    Shown = screen;
    ++Flushes;
  }
  bool GetEvent(TTermEvent& event, int timeoutMs) override {
    for (;;) {
      if (steps_.empty()) {
        if (timeoutMs >= 0 && ++idle_ < 50) return false;
        throw ScriptExhausted();
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      if (auto* f = std::get_if<std::function<void()>>(&step)) {
        // What a check scripts goes first, before the rest of the script.
        ++nesting_;
        std::size_t saved = insertAt_;
        insertAt_ = 0;
        (*f)();
        insertAt_ = saved;
        --nesting_;
        continue;
      }
      idle_ = 0;
      event = std::get<TTermEvent>(step);
      if (event.What == TTermEvent::Kind::Resize) Shown.Resize(event.X, event.Y);
      return true;
    }
  }
  void RequestRows(int rows) override {
    RequestedRows = rows;
    TTermEvent e;
    e.What = TTermEvent::Kind::Resize;
    e.X = Shown.Cols;
    e.Y = rows;
    steps_.push_front(e);
  }
  void Suspend() override { ++Suspends; }
  void Resume() override { ++Resumes; }

  // ---- Script ----
  void Key(TKeyCode code, std::uint8_t shift = 0) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Key;
    e.KeyCode = code;
    e.ShiftState = shift;
    push(e);
  }
  void Text(const std::string& s) {
    for (char c : s) Key(static_cast<TKeyCode>(static_cast<unsigned char>(c)));
  }
  void Mouse(TTermEvent::Kind kind, int x, int y, std::uint8_t buttons, bool dbl = false) {
    TTermEvent e;
    e.What = kind;
    e.X = x;
    e.Y = y;
    e.Buttons = buttons;
    e.Double = dbl;
    push(e);
  }
  void Click(int x, int y, std::uint8_t button = mbLeftButton) {
    Mouse(TTermEvent::Kind::MouseDown, x, y, button);
    Mouse(TTermEvent::Kind::MouseUp, x, y, 0);
  }
  void Drag(int x1, int y1, int x2, int y2) {
    Mouse(TTermEvent::Kind::MouseDown, x1, y1, mbLeftButton);
    Mouse(TTermEvent::Kind::MouseMove, x2, y2, mbLeftButton);
    Mouse(TTermEvent::Kind::MouseUp, x2, y2, 0);
  }
  void Resize(int cols, int rows) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Resize;
    e.X = cols;
    e.Y = rows;
    push(e);
  }
  void Then(std::function<void()> check) { push(std::move(check)); }
  bool Empty() const { return steps_.empty(); }

  // ---- Screen ----
  std::string Row(int y) const {
    std::string s;
    if (y < 0 || y >= Shown.Rows) return s;
    for (int x = 0; x < Shown.Cols; ++x) s += static_cast<char>(Shown.At(x, y).Ch);
    return s;
  }
  std::string At(int x, int y, int len) const {
    return Row(y).substr(static_cast<std::size_t>(x), static_cast<std::size_t>(len));
  }
  std::uint8_t Attr(int x, int y) const { return Shown.At(x, y).Attr; }
  bool Find(const std::string& text, int* x = nullptr, int* y = nullptr) const {
    for (int r = 0; r < Shown.Rows; ++r) {
      auto p = Row(r).find(text);
      if (p != std::string::npos) {
        if (x) *x = static_cast<int>(p);
        if (y) *y = r;
        return true;
      }
    }
    return false;
  }

  TScreenBuffer Shown;
  int Flushes = 0, Suspends = 0, Resumes = 0, RequestedRows = 0;

private:
  using Step = std::variant<TTermEvent, std::function<void()>>;
  void push(Step s) {
    if (nesting_ > 0)
      steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(insertAt_++), std::move(s));
    else
      steps_.push_back(std::move(s));
  }
  std::deque<Step> steps_;
  int idle_ = 0;
  int nesting_ = 0;
  std::size_t insertAt_ = 0;
};

} // namespace platform::test
