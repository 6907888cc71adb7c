// Syntax diagrams: the rule tree's groups become items, the items are measured, then drawn
// onto a grid of code page 437 characters.

#include "diagram/Diagram.h"

#include "model/GenerationState.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace bramol {

namespace {

// The box characters of code page 437.
namespace Box {
constexpr char H = '\xC4', V = '\xB3';
constexpr char DownRight = '\xDA', DownLeft = '\xBF', UpRight = '\xC0', UpLeft = '\xD9';
constexpr char VRight = '\xC3', VLeft = '\xB4', HDown = '\xC2';
constexpr char DH = '\xCD';
constexpr char DDownRight = '\xC9', DDownLeft = '\xBB', DUpRight = '\xC8', DUpLeft = '\xBC';
constexpr char DVLeft = '\xB6', DVRight = '\xC7';
} // namespace Box

// Wrapped: a sequence cut into bands (its kids), one below the other, the way out at the right
// of the first band's line.
enum class TKind { Terminal, RuleName, Empty, Sequence, Choice, Loop, Wrapped };

struct TItem {
  TKind Kind = TKind::Empty;
  std::string Text; // what a frame shows
  std::string Rule; // a rule name's name, as written
  std::vector<TItem> Kids;
  int W = 0, H = 1, R = 0; // width, height, the row of the line through it
};

bool IsCloser(const TRuleNode* Node) {
  return Node->IsMeta && (Node->Name.First() == ']' || Node->Name.First() == '}');
}

class TBuilder {
public:
  explicit TBuilder(const TGrammarDocument* document) : Document(document) {}
  std::string Error;

  // The alternatives from First (along Alt); Closer gets where the first one ended.
  TItem Choice(const TRuleNode* First, int Depth, const TRuleNode*& Closer) {
    TItem choice;
    choice.Kind = TKind::Choice;
    Closer = nullptr;
    if (!First) return TItem{};
    choice.Kids.push_back(Sequence(First, Depth, Closer));
    for (const TRuleNode* Alt = First->Alt; Alt && Error.empty(); Alt = Alt->Alt) {
      const TRuleNode* ignored = nullptr;
      choice.Kids.push_back(Sequence(Alt, Depth, ignored));
    }
    if (choice.Kids.size() == 1) return std::move(choice.Kids.front());
    return choice;
  }

private:
  const TGrammarDocument* Document;

  TItem Element(const TRuleNode* Node) {
    TItem item;
    const std::string name = Node->Name.str();
    if (Node->IsTerminal) {
      item.Kind = TKind::Terminal;
      const bool quoted = Document && Node->SourcePos < Document->BufLen() &&
                          Document->BufChar(Node->SourcePos) == '\'';
      item.Text = VisibleText(quoted ? "'" + name + "'" : name);
    } else {
      item.Kind = TKind::RuleName;
      item.Text = VisibleText(name);
      item.Rule = name;
    }
    return item;
  }

  // The sequence from First along Next, up to a group's closer or the end; End gets where.
  TItem Sequence(const TRuleNode* First, int Depth, const TRuleNode*& End) {
    TItem seq;
    seq.Kind = TKind::Sequence;
    const TRuleNode* Node = First;
    while (Node && !IsCloser(Node) && Error.empty()) {
      if (!Node->IsMeta) {
        seq.Kids.push_back(Element(Node));
        Node = Node->Next;
        continue;
      }
      if (Depth >= DiagramDepthLimit) {
        Error = DiagramTooDeepText;
        break;
      }
      const bool optional = Node->Name.First() == '[';
      const TRuleNode* closer = nullptr;
      TItem inside = Choice(Node->Next, Depth + 1, closer);
      TItem group;
      if (optional) {
        group.Kind = TKind::Choice;
        group.Kids.emplace_back(); // the bypass
        if (inside.Kind == TKind::Choice)
          for (TItem& kid : inside.Kids) group.Kids.push_back(std::move(kid));
        else
          group.Kids.push_back(std::move(inside));
      } else {
        group.Kind = TKind::Loop;
        group.Kids.push_back(std::move(inside));
      }
      seq.Kids.push_back(std::move(group));
      Node = closer ? closer->Next : nullptr;
    }
    End = Node;
    if (seq.Kids.empty()) return TItem{};
    if (seq.Kids.size() == 1) return std::move(seq.Kids.front());
    return seq;
  }
};

// Below this width a sequence is no longer wrapped: its bands would hold one item each.
constexpr int NarrowestBand = 20;

void Measure(TItem& Item, int Avail, bool Top = false);

// The items of a sequence cut into bands of at most Limit columns each (an item wider than
// Limit stands on a band of its own); each band is measured.
std::vector<TItem> CutIntoBands(std::vector<TItem>& Kids, int Limit) {
  std::vector<TItem> bands;
  TItem band;
  band.Kind = TKind::Sequence;
  int width = 0;
  for (TItem& kid : Kids) {
    const int more = band.Kids.empty() ? kid.W : width + 2 + kid.W;
    if (!band.Kids.empty() && more > Limit) {
      bands.push_back(std::move(band));
      band = TItem{};
      band.Kind = TKind::Sequence;
      width = kid.W;
    } else {
      width = more;
    }
    band.Kids.push_back(std::move(kid));
  }
  bands.push_back(std::move(band));
  for (TItem& b : bands) {
    if (b.Kids.size() == 1) {
      TItem only = std::move(b.Kids.front());
      b = std::move(only);
    } else {
      Measure(b, INT32_MAX);
    }
  }
  return bands;
}

// Measures Item within Avail columns: a sequence wider than that is wrapped (the rule's own
// sequence, Top, with its bands as wide as Avail; a sequence inside with room for its lines).
void Measure(TItem& Item, int Avail, bool Top) {
  switch (Item.Kind) {
  case TKind::Terminal:
  case TKind::RuleName:
    Item.W = static_cast<int>(Item.Text.size()) + 4;
    Item.H = 3;
    Item.R = 1;
    break;
  case TKind::Empty:
    Item.W = 0;
    Item.H = 1;
    Item.R = 0;
    break;
  case TKind::Wrapped:
    break; // measured as it was made
  case TKind::Sequence: {
    int above = 0, below = 0, width = 0;
    const int bandLimit = Top ? Avail : Avail - 7;
    for (TItem& kid : Item.Kids) {
      if (Avail != INT32_MAX) Measure(kid, bandLimit);
      above = std::max(above, kid.R);
      below = std::max(below, kid.H - kid.R);
      width += kid.W;
    }
    Item.W = width + 2 * (static_cast<int>(Item.Kids.size()) - 1);
    Item.R = above;
    Item.H = above + below;
    if (Item.W <= Avail || bandLimit < NarrowestBand) break;
    Item.Kids = CutIntoBands(Item.Kids, bandLimit);
    Item.Kind = TKind::Wrapped;
    int widest = 0, height = -1;
    for (const TItem& band : Item.Kids) {
      widest = std::max(widest, band.W);
      height += band.H + 1;
    }
    Item.W = widest + 7;
    Item.H = height;
    Item.R = Item.Kids.front().R;
    break;
  }
  case TKind::Choice: {
    int width = 0, height = 0;
    for (TItem& kid : Item.Kids) {
      Measure(kid, Avail == INT32_MAX ? Avail : Avail - 4);
      width = std::max(width, kid.W);
      height += kid.H;
    }
    Item.W = width + 4;
    Item.H = height;
    Item.R = Item.Kids.front().R;
    break;
  }
  case TKind::Loop: {
    TItem& kid = Item.Kids.front();
    Measure(kid, Avail == INT32_MAX ? Avail : Avail - 6);
    Item.W = kid.W + 6;
    Item.H = kid.H + 2;
    Item.R = 0;
    break;
  }
  }
}

class TCanvas {
public:
  TCanvas(int Height, int Width) : Lines(Height, std::string(Width, ' ')) {}
  std::vector<std::string> Lines;
  std::vector<TDiagramLink> Links;

  void Put(int Row, int Col, char C) { Lines[Row][Col] = C; }
  void Across(int Row, int From, int To, char C = Box::H) {
    for (int c = From; c < To; ++c) Put(Row, c, C);
  }
  void Down(int Col, int From, int To, char C = Box::V) {
    for (int r = From; r < To; ++r) Put(r, Col, C);
  }

  void Draw(const TItem& Item, int Row, int Col) {
    switch (Item.Kind) {
    case TKind::Terminal:
      Frame(Item, Row, Col, true);
      break;
    case TKind::RuleName:
      Frame(Item, Row, Col, false);
      Links.push_back({Row, Col, Item.W, 3, Item.Rule});
      break;
    case TKind::Empty:
      break;
    case TKind::Sequence: {
      int x = Col;
      for (std::size_t i = 0; i < Item.Kids.size(); ++i) {
        const TItem& kid = Item.Kids[i];
        Draw(kid, Row + Item.R - kid.R, x);
        x += kid.W;
        if (i + 1 < Item.Kids.size()) {
          Across(Row + Item.R, x, x + 2);
          x += 2;
        }
      }
      break;
    }
    case TKind::Choice: {
      const int inner = Item.W - 4, left = Col, right = Col + Item.W - 1;
      int y = Row, firstRow = 0;
      for (std::size_t i = 0; i < Item.Kids.size(); ++i) {
        const TItem& kid = Item.Kids[i];
        const int r = y + kid.R;
        Draw(kid, y, Col + 2);
        Across(r, Col + 2 + kid.W, Col + 2 + inner);
        Put(r, Col + 1, Box::H);
        Put(r, right - 1, Box::H);
        if (i == 0) {
          firstRow = r;
          Put(r, left, Box::HDown);
          Put(r, right, Box::HDown);
        } else {
          Down(left, firstRow + 1, r);
          Down(right, firstRow + 1, r);
          firstRow = r;
          const bool last = i + 1 == Item.Kids.size();
          Put(r, left, last ? Box::UpRight : Box::VRight);
          Put(r, right, last ? Box::UpLeft : Box::VLeft);
        }
        y += kid.H;
      }
      break;
    }
    case TKind::Wrapped: {
      // Each band ends in a line down at column Turn and back along a row of its own to the
      // left; the last one's line goes up at column Up to the way out, beside the first band.
      const int turn = Col + Item.W - 4, up = Col + Item.W - 2;
      int y = Row;
      const int out = Row + Item.Kids.front().R;
      for (std::size_t i = 0; i < Item.Kids.size(); ++i) {
        const TItem& band = Item.Kids[i];
        const int r = y + band.R;
        Put(r, Col, i == 0 ? Box::H : Box::UpRight);
        Put(r, Col + 1, Box::H);
        Draw(band, y, Col + 2);
        Across(r, Col + 2 + band.W, turn);
        if (i + 1 == Item.Kids.size()) {
          Across(r, turn, up);
          Put(r, up, Box::UpLeft);
          Down(up, out + 1, r);
          Put(out, up, Box::DownRight);
          Put(out, up + 1, Box::H);
          break;
        }
        const int back = y + band.H;
        Put(r, turn, Box::DownLeft);
        Down(turn, r + 1, back);
        Put(back, turn, Box::UpLeft);
        Across(back, Col + 1, turn);
        Put(back, Col, Box::DownRight);
        y = back + 1;
        Down(Col, y, y + Item.Kids[i + 1].R);
      }
      break;
    }
    case TKind::Loop: {
      const TItem& kid = Item.Kids.front();
      const int right = Col + Item.W - 1, r = Row + 1 + kid.R, back = Row + 1 + kid.H;
      Put(Row, Col, Box::HDown);
      Across(Row, Col + 1, right);
      Put(Row, right, Box::HDown);
      Down(Col, Row + 1, r);
      Down(right, Row + 1, r);
      Put(r, Col, Box::UpRight);
      Put(r, right, Box::UpLeft);
      Put(r, Col + 1, Box::HDown);
      Put(r, right - 1, Box::HDown);
      Put(r, Col + 2, Box::H);
      Put(r, right - 2, Box::H);
      Draw(kid, Row + 1, Col + 3);
      Down(Col + 1, r + 1, back);
      Down(right - 1, r + 1, back);
      Put(back, Col + 1, Box::UpRight);
      Put(back, right - 1, Box::UpLeft);
      Across(back, Col + 2, right - 1);
      Put(back, (Col + right) / 2, '<');
      break;
    }
    }
  }

private:
  void Frame(const TItem& Item, int Row, int Col, bool Double) {
    const int right = Col + Item.W - 1;
    const char h = Double ? Box::DH : Box::H;
    Put(Row, Col, Double ? Box::DDownRight : Box::DownRight);
    Across(Row, Col + 1, right, h);
    Put(Row, right, Double ? Box::DDownLeft : Box::DownLeft);
    Put(Row + 1, Col, Double ? Box::DVLeft : Box::VLeft);
    Put(Row + 1, Col + 1, ' ');
    Lines[Row + 1].replace(Col + 2, Item.Text.size(), Item.Text);
    Put(Row + 1, right, Double ? Box::DVRight : Box::VRight);
    Put(Row + 2, Col, Double ? Box::DUpRight : Box::UpRight);
    Across(Row + 2, Col + 1, right, h);
    Put(Row + 2, right, Double ? Box::DUpLeft : Box::UpLeft);
  }
};

} // namespace

int TDiagram::Width() const {
  std::size_t width = 0;
  for (const std::string& line : Lines) width = std::max(width, line.size());
  return static_cast<int>(width);
}

bool LayOutRule(const TRuleNode& Rule, const TGrammarDocument* Document, TDiagram& Out,
                std::string& Error, int WidthLimit) {
  Out = TDiagram{};
  TBuilder builder(Document);
  const TRuleNode* closer = nullptr;
  TItem body = builder.Choice(Rule.Next, 0, closer);
  if (!builder.Error.empty()) {
    Error = builder.Error;
    return false;
  }
  // Two columns of line lead into a band and two lead out of it.
  Measure(body, std::max(1, WidthLimit - 4), true);
  std::vector<TItem> bands;
  if (body.Kind == TKind::Wrapped)
    bands = std::move(body.Kids);
  else
    bands.push_back(std::move(body));
  const std::string title = VisibleText(Rule.Name.view());
  long long width = static_cast<long long>(title.size()), height = 2;
  for (const TItem& band : bands) {
    width = std::max(width, static_cast<long long>(band.W) + 4);
    height += band.H + 1;
  }
  --height;
  if (width * height > DiagramCellLimit) {
    Error = DiagramTooLargeText;
    return false;
  }
  TCanvas canvas(static_cast<int>(height), static_cast<int>(width));
  canvas.Lines[0].replace(0, title.size(), title);
  int y = 2;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const TItem& band = bands[i];
    const int r = y + band.R, end = 2 + band.W;
    canvas.Put(r, 0, i == 0 ? Box::H : Box::UpRight);
    canvas.Put(r, 1, Box::H);
    canvas.Draw(band, y, 2);
    canvas.Put(r, end, Box::H);
    if (i + 1 == bands.size()) {
      canvas.Put(r, end + 1, Box::H);
      break;
    }
    // The connector: down at the right, back along a row of its own, down at the left.
    const int back = y + band.H;
    canvas.Put(r, end + 1, Box::DownLeft);
    canvas.Down(end + 1, r + 1, back);
    canvas.Put(back, end + 1, Box::UpLeft);
    canvas.Across(back, 1, end + 1);
    canvas.Put(back, 0, Box::DownRight);
    y = back + 1;
    canvas.Down(0, y, y + bands[i + 1].R);
  }
  for (std::string& line : canvas.Lines) line.erase(line.find_last_not_of(' ') + 1);
  Out.Lines = std::move(canvas.Lines);
  Out.Links = std::move(canvas.Links);
  return true;
}

} // namespace bramol
