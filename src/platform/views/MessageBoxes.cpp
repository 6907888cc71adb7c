// FormatStr, the wrapping of message texts and message boxes.

#include "platform/views/MessageBoxes.h"

#include <algorithm>

#include "platform/views/App.h"
#include "platform/views/Buttons.h"
#include "platform/views/Dialogs.h"

namespace platform {

// ---- FormatStr and message boxes ----

std::vector<std::string> WrapMessage(const std::string& text, int width, TWrap wrap) {
  // Each paragraph ends at a CR or an LF and is wrapped on its own by emit. A CR LF pair counts as
  // two ends and so adds an empty line, and an empty text still gives one empty line.
  std::vector<std::string> out;
  // A width of 0 would make len 0 below, and the wrapping loop would never advance.
  width = std::max(width, 1);
  std::size_t start = 0;
  auto emit = [&](std::string para) {
    // The centring mark comes off before measuring, so it takes no room in the width; the last
    // loop of emit puts it back on every line the paragraph gave.
    bool center = !para.empty() && para[0] == '\x03';
    if (center) para.erase(0, 1);
    std::vector<std::string> lines;
    std::size_t p = 0;
    if (para.empty()) lines.push_back("");
    while (p < para.size()) {
      std::size_t len = std::min(para.size() - p, static_cast<std::size_t>(width));
      if (p + len < para.size()) {
        // At the last blank that the line holds (or the one just after it); else after its
        // last '/', so that a path breaks between its directories; else the word is longer
        // than the line and is cut.
        const std::size_t blank = para.rfind(' ', p + len);
        // The search starts one cell earlier than the one for a blank, because the slash stays on
        // the line and has to fit, while the blank is dropped. With width 8, "C:/abc/def" finds
        // the slash at 6 and gives "C:/abc/" and "def".
        const std::size_t slash = para.rfind('/', p + len - 1);
        // rfind may return a blank of an earlier line, or the one at p itself, which would give an
        // empty line; only one beyond p counts.
        if (blank != std::string::npos && blank > p)
          len = blank - p;
        else if (wrap == TWrap::AtBlanksAndSlashes && slash != std::string::npos && slash > p)
          len = slash + 1 - p;
      }
      std::string line = para.substr(p, len);
      p += len;
      while (p < para.size() && para[p] == ' ') ++p;
      lines.push_back(line);
    }
    for (auto& l : lines) out.push_back(center ? "\x03" + l : l);
  };
  // The loop runs one step past the end so that the last paragraph, which has no terminator, is
  // emitted too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      emit(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string FormatStr(const std::string& format, const std::vector<std::string>& params) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    bool left = false;
    if (j < format.size() && format[j] == '-') {
      left = true;
      ++j;
    }
    // -1 means no width was given, which differs from 0: "%s" leaves the value whole, "%0s" cuts
    // it to nothing.
    int width = -1;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      width = (width < 0 ? 0 : width * 10) + (format[j] - '0');
      ++j;
    }
    if (j >= format.size() || (format[j] != 's' && format[j] != 'd')) {
      // The copy stops before the character at j, which the next round reads afresh: "%5x" gives
      // "%5" and then a plain x. No parameter is used up.
      out.append(format, i, j - i); // not a field: kept as written
      i = j - 1;
      continue;
    }
    std::string v = next < params.size() ? params[next] : std::string();
    ++next;
    // A value that is too long keeps its start whichever way it is justified: "abc" in "%2s" gives
    // "ab", while "ab" in "%5s" gets three blanks in front.
    if (width >= 0) {
      if (static_cast<int>(v.size()) > width)
        v.resize(static_cast<std::size_t>(width));
      else if (left)
        v.append(static_cast<std::size_t>(width) - v.size(), ' ');
      else
        v.insert(0, static_cast<std::size_t>(width) - v.size(), ' ');
    }
    out += v;
    i = j;
  }
  return out;
}

namespace {
const char* BoxTitle(std::uint16_t options) {
  // The low two bits hold the kind of box as a number, not as flags; mfWarning is 0 and takes the
  // default branch.
  switch (options & 0x03) {
  case mfError:
    return "Error";
  case mfInformation:
    return "Information";
  case mfConfirmation:
    return "Confirm";
  default:
    return "Warning";
  }
}

// The box itself, for a text shown as it is.
std::uint16_t ShowMessageBox(const TRect& r, const std::string& body, std::uint16_t options) {
  TProgram* app = TProgram::Application;
  // With no application to run the dialog, the caller gets the same answer as for a cancelled box.
  if (!app) return cmCancel;
  app->InitViews();
  auto d = std::make_unique<TDialog>(r, BoxTitle(options));
  d->Options |= ofCentered;
  // Every line of the box is centred.
  std::vector<std::string> lines = WrapMessage(body, std::max(1, r.b.x - r.a.x - 6));
  // The wrapped lines are joined again into one string for the static text, each with exactly one
  // mark, so a mark that WrapMessage kept is removed first.
  std::string centred;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    if (!l.empty() && l[0] == '\x03') l.erase(0, 1);
    if (i) centred += '\r';
    centred += "\x03" + l;
  }
  int w = d->Size.x, h = d->Size.y;
  // The text is w - 6 wide, the width used for wrapping above, so the lines should not break
  // again. It ends at row h - 3, where the buttons start.
  d->Insert(std::make_unique<TStaticText>(TRect(3, 2, w - 3, std::max(3, h - 3)), centred));
  struct B {
    std::uint16_t flag;
    const char* title;
    std::uint16_t cmd;
  } buttons[] = {{mfYesButton, "~Y~es", cmYes},
                 {mfNoButton, "~N~o", cmNo},
                 {mfOKButton, "O~K~", cmOK},
                 {mfCancelButton, "Cancel", cmCancel}};
  int n = 0;
  for (auto& b : buttons)
    if (options & b.flag) ++n;
  // Buttons are 10 wide with gaps of 2. Three of them take 34 cells, so in a box 40 wide they
  // start at 3, 15 and 27.
  int x = (w - (n * 10 + (n - 1) * 2)) / 2;
  // The first button present becomes the default, in the order of the table: Yes for
  // mfYesNoCancel.
  bool first = true;
  for (auto& b : buttons) {
    if (!(options & b.flag)) continue;
    d->Insert(std::make_unique<TButton>(TRect(x, h - 3, x + 10, h - 1), b.title, b.cmd,
                                        first ? bfDefault : bfNormal));
    first = false;
    x += 12;
  }
  return app->ExecuteDialog(std::move(d), nullptr);
}
} // namespace

std::uint16_t MessageBoxRect(const TRect& r, const std::string& text,
                             const std::vector<std::string>& params, std::uint16_t options) {
  return ShowMessageBox(r, FormatStr(text, params), options);
}

std::uint16_t MessageBox(const std::string& text, std::uint16_t options) {
  const int w = 40;
  // Must wrap at the width ShowMessageBox uses, or the height would not match the text. Three
  // lines give a height of 9: text rows 2 to 5, buttons on rows 6 and 7.
  const int lines = static_cast<int>(WrapMessage(text, w - 6).size());
  return ShowMessageBox(TRect(0, 0, w, std::max(7, lines + 6)), text, options);
}

} // namespace platform
