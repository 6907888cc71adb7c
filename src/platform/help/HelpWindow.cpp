/*
 * Shows one help topic at a time in a scrolling viewer and lets the user move between topics by
 * cross-reference, with a way back. The viewer owns the help file and the topic shown; opening,
 * following and going back all end in ShowTopic, which lays the text out and resets scrolling and
 * selection. Before a jump the current request is saved, so the history holds requests, not
 * topics, and going back reads the file again. The window around it adds the title and Esc, and
 * ShowHelp opens the file and runs that window modally.
 */
#include "platform/help/HelpWindow.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dos/Dos.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "platform/views/Palettes.h"

namespace platform {

namespace palettes {
const TPalette HelpColor = "\x37\x3F\x3A\x13\x13\x30\x3E\x1E";
// A colour passes through three palettes: the viewer's entry 1 is 6, the window's entry 6 is 0x85
// = 133, and that is the sixth entry of HelpColor. This needs AppColor to have exactly 127
// entries, so that HelpColor starts at 128.
const TPalette HelpWindow = "\x80\x81\x82\x83\x84\x85\x86\x87";
const TPalette HelpViewer = "\x06\x07\x08";
} // namespace palettes

const TPalette& AppColorWithHelp() {
  // Built at the first call rather than at program start, because AppColor is defined elsewhere
  // and the order of initialization across source files is not fixed.
  static const TPalette p = palettes::AppColor + palettes::HelpColor;
  return p;
}

// ---- THelpViewer ----

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v,
                         std::unique_ptr<THelpFile> helpFile, std::uint16_t context)
    : TScroller(bounds, h, v), HFile(std::move(helpFile)) {
  Options |= ofSelectable;
  GrowMode = gfGrowHiX | gfGrowHiY;
  // A missing file becomes a THelpFile without a stream, so later code can use HFile without a
  // null test.
  if (!HFile) HFile = std::make_unique<THelpFile>(nullptr);
  current_ = {-1, context};
  ShowTopic(HFile->GetTopic(context), 1, {0, 0});
}

const TPalette* THelpViewer::GetPalette() const {
  return &palettes::HelpViewer;
}

// A new width flows wrapped paragraphs anew, so both limits are taken again after SetWidth.
// Selected is a number, not a position, and stays valid.
void THelpViewer::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  if (Topic) {
    Topic->SetWidth(Size.x);
    SetLimit(Topic->LongestLine(), Topic->NumLines());
  }
  DrawView();
}

void THelpViewer::Draw() {
  const std::uint8_t normal = MapColor(1), keyword = MapColor(2), selected = MapColor(3);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    const int line = Delta.y + y;
    if (Topic) {
      std::string text = Topic->GetLine(line);
      // substr throws when its start lies past the end, so a line that ends left of the scrolled
      // area stays blank.
      if (static_cast<int>(text.size()) > Delta.x)
        b.MoveStr(0,
                  std::string_view(text).substr(static_cast<std::size_t>(Delta.x),
                                                static_cast<std::size_t>(std::max(0, Size.x))),
                  normal);
      for (int i = 0; i < Topic->NumCrossRefs(); ++i) {
        TPoint loc;
        int len = 0, target = 0;
        Topic->GetCrossRef(i, loc, len, target);
        if (loc.y != line) continue;
        // References are numbered from 0 in the topic but from 1 in Selected.
        const std::uint8_t c = i + 1 == Selected ? selected : keyword;
        for (int k = 0; k < len; ++k) {
          // Only attributes change here; the text is already in the buffer. A reference at column
          // 10 with length 5, scrolled by 12, colours view columns 0 to 2.
          int x = loc.x + k - Delta.x;
          if (x >= 0 && x < Size.x) b.PutAttribute(x, c);
        }
      }
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

// Works on the same positions as Draw, so a click hits what is coloured. The end is exclusive:
// column 10 with length 5 covers 10 to 14.
int THelpViewer::CrossRefAt(TPoint local) const {
  if (!Topic) return 0;
  const TPoint p = local + Delta;
  for (int i = 0; i < Topic->NumCrossRefs(); ++i) {
    TPoint loc;
    int len = 0, target = 0;
    Topic->GetCrossRef(i, loc, len, target);
    if (p.y == loc.y && p.x >= loc.x && p.x < loc.x + len) return i + 1;
  }
  return 0;
}

void THelpViewer::SelectCrossRef(int i) {
  if (!Topic || i < 1 || i > Topic->NumCrossRefs()) return;
  Selected = i;
  TPoint loc;
  int len = 0, target = 0;
  Topic->GetCrossRef(i - 1, loc, len, target);
  TPoint d = Delta;
  if (loc.y < d.y || loc.y >= d.y + Size.y) d.y = std::max(0, loc.y - Size.y / 2);
  // Sideways it moves only as far as needed: with 46 columns, a reference at column 60 of length
  // 10 gives 70 - 46 = 24.
  if (loc.x < d.x)
    d.x = loc.x;
  else if (loc.x + len > d.x + Size.x)
    d.x = std::max(0, loc.x + len - Size.x);
  if (!(d == Delta)) ScrollTo(d.x, d.y);
  // Needed even without scrolling, because the highlight has moved.
  DrawView();
}

// The topic must not be null. The order matters: the width decides the lines, the lines decide the
// limits, and the limits must be the new topic's before ScrollTo is called.
void THelpViewer::ShowTopic(std::unique_ptr<THelpTopic> topic, int selected, TPoint delta) {
  Topic = std::move(topic);
  Topic->SetWidth(Size.x);
  SetLimit(Topic->LongestLine(), Topic->NumLines());
  const int n = Topic->NumCrossRefs();
  // std::clamp needs its lower bound not above its upper one, so a topic without references is
  // handled apart.
  Selected = n == 0 ? 0 : std::clamp(selected, 1, n);
  ScrollTo(delta.x, delta.y);
  // The frame shows the topic's title, so it is redrawn too. An owner that is no window, or has no
  // frame yet, is skipped.
  if (auto* w = dynamic_cast<TWindow*>(Owner); w && w->Frame) w->Frame->DrawView();
  DrawView();
}

void THelpViewer::FollowCrossRef(int i) {
  if (!Topic || i < 1 || i > Topic->NumCrossRefs()) return;
  TPoint loc;
  int len = 0, target = 0;
  Topic->GetCrossRef(i - 1, loc, len, target);
  // Saved before current_ is overwritten, with the reference and scroll position that GoBack
  // restores.
  history_.push_back({current_, i, Delta});
  current_ = {target, 0};
  ShowTopic(HFile->GetTopicAt(target), 1, {0, 0});
}

bool THelpViewer::GoBack() {
  if (history_.empty()) return false;
  TVisit v = history_.back();
  history_.pop_back();
  current_ = v.Shown;
  // If context 5 was opened and its reference 3 followed to topic 12, the saved request is {-1,
  // 5}: GetTopic(5) is called and reference 3 selected again.
  ShowTopic(current_.Number >= 0 ? HFile->GetTopicAt(current_.Number)
                                 : HFile->GetTopic(current_.Context),
            v.Selected, v.Delta);
  return true;
}

void THelpViewer::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  if (!Topic) return;
  const int n = Topic->NumCrossRefs();
  if (event.What == evKeyDown) {
    switch (event.KeyDown.KeyCode) {
    case kbTab:
      // Wraps around: with three references, 3 % 3 + 1 = 1 and 1 % 3 + 1 = 2.
      if (n > 0) SelectCrossRef(Selected % n + 1);
      break;
    case kbShiftTab:
      if (n > 0) SelectCrossRef(Selected <= 1 ? n : Selected - 1);
      break;
    case kbEnter:
      if (Selected > 0) FollowCrossRef(Selected);
      break;
    case kbAltF1:
      GoBack();
      break;
    default:
      // Other keys are left uncleared, so that THelpWindow still sees Esc. The keys above are
      // consumed even when they had nothing to do.
      return;
    }
    ClearEvent(event);
  } else if (event.What == evMouseDown) {
    int i = CrossRefAt(MakeLocal(event.Mouse.Where));
    if (i > 0) {
      SelectCrossRef(i);
      FollowCrossRef(i);
    }
    ClearEvent(event);
  }
}

// ---- THelpWindow ----

THelpWindow::THelpWindow(std::unique_ptr<THelpFile> helpFile, std::uint16_t context)
    : TWindow(TRect(0, 0, 50, 18), "Help", wnNoNumber) {
  Options |= ofCentered;
  TRect r = GetExtent();
  r.Grow(-2, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Viewer = Insert(std::make_unique<THelpViewer>(r, h, v, std::move(helpFile), context));
}

const TPalette* THelpWindow::GetPalette() const {
  return &palettes::HelpWindow;
}

std::string THelpWindow::GetTitle(int maxSize) {
  std::string t = Title;
  // Viewer is null until the constructor's last statement, while the scroll bars are already being
  // inserted.
  if (Viewer && Viewer->Topic && !Viewer->Topic->Title().empty())
    t += " - " + Viewer->Topic->Title();
  // A negative maxSize means no limit.
  if (maxSize >= 0 && static_cast<int>(t.size()) > maxSize)
    t.resize(static_cast<std::size_t>(maxSize));
  return t;
}

void THelpWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
    // Cleared first, so that nothing touches the window after Close.
    ClearEvent(event);
    if (State & sfModal)
      EndModal(cmCancel);
    else
      Close();
  }
}

// ---- FindHelpFile ----

namespace {
// The error_code form reports a failed lookup as false instead of throwing. Directories do not
// count as files.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
} // namespace

std::string FindHelpFile(const std::string& fileName, const std::string& programPath) {
  if (fileName.empty()) return {};
  if (IsFile(fileName)) return FExpand(fileName);
  if (programPath.empty()) return {};
  std::string dir, name, ext;
  FSplit(programPath, dir, name, ext);
  if (dir.empty()) return {};
  // ".." is taken lexically, so that the directory of the program need not exist as such.
  for (const std::string& candidate :
       {FExpand(dir + fileName), FExpand(dir + "../share/bramol/" + fileName)})
    if (IsFile(candidate)) return candidate;
  return {};
}

std::string FindHelpFile(const std::string& fileName) {
  return FindHelpFile(fileName, ProgramPath());
}

bool ShowHelp(const std::string& Path, std::uint16_t Context) {
  auto file = std::make_unique<THelpFile>(std::make_unique<TDosStream>(Path, stOpenRead));
  if (file->Stream->Status != stOk) {
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    MessageBox("\x03"
               "Could not open help file.",
               mfError | mfOKButton);
    return false;
  }
  TProgram* app = TProgram::Application;
  auto window = std::make_unique<THelpWindow>(std::move(file), Context);
  // ExecView gets a plain pointer; the window, and the help file with it, is freed when this
  // function returns.
  if (app && app->ValidView(window.get())) {
    window->HelpCtx = hcNoContext;
    app->ExecView(window.get());
  }
  return true;
}

} // namespace platform
