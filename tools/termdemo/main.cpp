// A small full-screen program on the real terminal backend: a frame, a title, and every
// decoded event echoed as a line. Esc quits, F2 asks for 25/50 lines, '!' runs a shell command
// between Suspend and Resume, 'T' calls std::terminate. Used by the end-to-end test and for trying
// terminals by hand.
//
//   bramol_termdemo [--delay MS] [--pidfile PATH]
//     --delay MS      wait MS milliseconds after taking the terminal, before the first draw
//                     (keys typed meanwhile must still arrive)
//     --pidfile PATH  write the process id there (for tests that send signals)

#include "platform/terminal/EventText.h"

#include "platform/terminal/Keys.h"
#include "platform/terminal/TermBackend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace platform;

void Put(TScreenBuffer& s, int x, int y, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    if (cx < 0 || cx >= s.Cols || y < 0 || y >= s.Rows) continue;
    s.At(cx, y) = {static_cast<std::uint8_t>(text[i]), attr};
  }
}

void Draw(TScreenBuffer& s, int cols, int rows, long events, const std::deque<std::string>& log) {
  s.Resize(cols, rows);
  const std::uint8_t frame = 0x1F, title = 0x1E, body = 0x07;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      std::uint8_t ch = ' ';
      const bool top = y == 0, bottom = y == rows - 1, left = x == 0, right = x == cols - 1;
      if ((top || bottom) && (left || right)) {
        ch = top ? (left ? 0xC9 : 0xBB) : (left ? 0xC8 : 0xBC); // ╔ ╗ ╚ ╝
      } else if (top || bottom) {
        ch = 0xCD; // ═
      } else if (left || right) {
        ch = 0xBA; // ║
      }
      s.At(x, y) = {ch, (top || bottom || left || right) ? frame : body};
    }
  }
  Put(s, 2, 0, " \xF0 BRAMOL terminal demo ", title); // ≡
  Put(s, 2, 1,
      "ready  size " + std::to_string(cols) + "x" + std::to_string(rows) + "  events " +
          std::to_string(events),
      body);
  Put(s, 2, 2, "Esc quits  F2 25/50 lines  ! shell  caf\x82 \xB0\xB1\xB2\xDB", 0x0A);
  int y = 3;
  for (const std::string& line : log) Put(s, 2, y++, line, body);
  s.CursorVisible = true;
  s.CursorInsert = true;
  s.CursorX = 2;
  s.CursorY = y < rows - 1 ? y : rows - 2;
}

} // namespace

int main(int argc, char** argv) {
  int delayMs = 0;
  const char* pidfile = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc) {
      delayMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--pidfile") == 0 && i + 1 < argc) {
      pidfile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--delay MS] [--pidfile PATH]\n", argv[0]);
      return 2;
    }
  }
  try {
    TTermBackend term;
    if (pidfile != nullptr) {
      if (FILE* f = std::fopen(pidfile, "w")) {
        std::fprintf(f, "%ld\n", static_cast<long>(::getpid()));
        std::fclose(f);
      }
    }
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));

    std::deque<std::string> log;
    long events = 0;
    TScreenBuffer screen;
    for (;;) {
      Draw(screen, term.Cols(), term.Rows(), events, log);
      term.Flush(screen);
      TTermEvent e;
      if (!term.GetEvent(e, -1)) continue;
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == kbEsc) break;
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == kbF2) {
        term.RequestRows(term.Rows() == 25 ? 50 : 25);
      }
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == KeyCodeForChar('T')) {
        std::terminate(); // the terminate handler must give the terminal back
      }
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == KeyCodeForChar('!')) {
        term.Suspend();
        [[maybe_unused]] const int rc = std::system("echo SHELL-RAN; sleep 0.3");
        term.Resume();
      }
      ++events;
      std::string line = "#" + std::to_string(events) + " " + DescribeEvent(e);
      if (e.What == TTermEvent::Kind::Resize) {
        line += " " + std::to_string(term.Cols()) + "x" + std::to_string(term.Rows());
      }
      log.push_back(line);
      const std::size_t keep = term.Rows() > 5 ? static_cast<std::size_t>(term.Rows() - 5) : 1;
      while (log.size() > keep) log.pop_front();
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "termdemo: %s\n", ex.what());
    return 1;
  }
  return 0;
}
