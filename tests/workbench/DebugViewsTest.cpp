// The debug windows: the syntax tree outline and the punctuation and key word lists, their
// titles and geometry, the boxes of the Debug commands, and the refresh after a generation.

#include "Fixture.h"

#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "workbench/Commands.h"
#include "workbench/SymbolViews.h"
#include "workbench/SyntaxTreeView.h"

using namespace bramol;
using namespace platform;
using platform::test::TTestApp;

namespace {

// A grammar read and written as a generation does (into memory), made the current grammar.
void Generate(TTextGrammar& Grammar) {
  // A failed build leaves GenError set and returns before anything is written, so the tests of a
  // bad grammar can look at what the build left in the tables.
  BuildGrammar(Grammar);
  if (GenState().GenError) return;
  TStringSink Sink;
  WriteParser(Grammar, Sink, "T");
}

// The expected values below follow from this text: three punctuation symbols, three rules, and
// five names without a rule of their own (BEGIN, END, IDENT, PRINT, NUMBER), which become the key
// words. A change here shifts Range, LineCount and the list lines in many tests.
const char* const Calc = "'+' = Plus.\n"
                         "';' = Semi.\n"
                         "':=' = Becomes.\n"
                         "prog = BEGIN stat { ';' stat } END.\n"
                         "stat = IDENT ':=' expr | PRINT expr.\n"
                         "expr = NUMBER { '+' NUMBER }.\n";

// Gives each test an application, a clean generation state and grammars built in memory. Grammar()
// makes a grammar current, the Open methods then show views of it, and Find gets at those views.
// Steps queued with be->Then or ExpectBox take effect once the test calls Run().
class DebugViewsTest : public platform::test::TViewsFixture<TTestApp> {
public:
  void SetUp() override {
    TViewsFixture::SetUp();
    ResetGenerationState();
  }
  // The base is torn down before the generation state is reset, the reverse of SetUp, so the state
  // is still whole while the base does its part.
  void TearDown() override {
    TViewsFixture::TearDown();
    ResetGenerationState();
  }
  // A generated grammar of that text and path, the current one.
  TTextGrammar& Grammar(const char* Text = Calc, std::string Path = "/grm/CALC.GRM") {
    // Each grammar sits behind its own unique_ptr, so a reference returned earlier stays good when
    // the vector grows. Tests rely on this when they make a second grammar and go on using the
    // first.
    Grammars.push_back(std::make_unique<TTextGrammar>(bramol::test::Dos(Text), std::move(Path)));
    Generate(*Grammars.back());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this method
    // has to return a reference.
    EXPECT_FALSE(GenState().GenError) << GenState().GenErrorText.str();
    return *Grammars.back();
  }
  // The desktop's window of that type (the first from the front), or null.
  template <class W> W* Find() {
    // When no view matches, FirstThat gives null and the cast keeps it null, so callers can test
    // the result directly.
    return dynamic_cast<W*>(
        TProgram::DeskTop->FirstThat([](TView* v) { return dynamic_cast<W*>(v) != nullptr; }));
  }
  // Puts the three kinds of window side by side, so that each shows whole.
  void SpreadOut() {
    // A kind that is not open is skipped. At a width of 30, the key word window placed at column
    // 50 ends exactly at the right edge of the 80 columns.
    if (auto* w = Find<TSyntaxTreeWindow>()) w->MoveTo(0, 0);
    if (auto* w = Find<TPunctWindow>()) w->MoveTo(30, 0);
    if (auto* w = Find<TKeyWordWindow>()) w->MoveTo(50, 2);
  }
  // The text is the tail of the "already opened" box. It begins with a blank because the grammar
  // name goes in front: "CALC" and " Syntax Tree Window" give "CALC Syntax Tree Window".
  void OpenTree() {
    OpenDebugWindow(cmFindTreeWindow, " Syntax Tree Window",
                    [] { return std::make_unique<TSyntaxTreeWindow>(); });
  }
  // The window is passed as a function that makes it, so CurrentGrammar is dereferenced when a
  // window is really wanted. Made beforehand, it would follow a null pointer in the test that runs
  // this command with no grammar.
  void OpenPunct() {
    OpenDebugWindow(cmFindPunctWindow, " Ponctuation List Window",
                    [] { return std::make_unique<TPunctWindow>(*GenState().CurrentGrammar); });
  }
  void OpenKeyWords() {
    OpenDebugWindow(cmFindKeyWordWindow, " Key Words Window",
                    [] { return std::make_unique<TKeyWordWindow>(*GenState().CurrentGrammar); });
  }
  // Runs Open inside the application and checks the box it shows (both lines), then OK.
  void ExpectBox(const std::function<void()>& Open, const std::string& Line1,
                 const std::string& Line2) {
    // The steps run after ExpectBox has returned, hence the captures by value. Open does not come
    // back until the box is closed, so the check and the Enter that closes it must be queued
    // first; queued after Open, they would come too late and the box would wait for a key.
    be->Then([this, Open, Line1, Line2] {
      be->Then([this, Line1, Line2] {
        EXPECT_TRUE(be->Find(Line1)) << Line1;
        EXPECT_TRUE(be->Find(Line2)) << Line2;
        EXPECT_TRUE(be->Find("Error"));
      });
      be->PushKey(kbEnter);
      Open();
    });
  }
  // Keeps the grammars alive as long as the fixture, unless a test clears the vector to see what
  // the views do without them.
  std::vector<std::unique_ptr<TTextGrammar>> Grammars;
};

// ---- Titles, geometry, flags ----

struct TWindowCase {
  const char* Kind;
  std::function<void(DebugViewsTest&)> Open;
  std::string Title;
  std::uint8_t Flags;
  bool Tileable;
  // Whether a horizontal scroll bar is expected beside the vertical one, which every case has.
  bool HBar;
};

TEST_F(DebugViewsTest, WindowsHaveTheirTitlesGeometryFlagsAndBars) {
  App();
  Grammar();
  const std::vector<TWindowCase> Cases = {
      {"tree", [](DebugViewsTest& t) { t.OpenTree(); }, "Syntax Tree [CALC]",
       wfMove | wfGrow | wfClose | wfZoom, true, true},
      {"punctuation", [](DebugViewsTest& t) { t.OpenPunct(); }, "Ponctuation [CALC]",
       wfMove | wfClose, false, false},
      {"key words", [](DebugViewsTest& t) { t.OpenKeyWords(); }, "Key Words [CALC]",
       wfMove | wfClose, false, false},
  };
  for (const TWindowCase& c : Cases) {
    SCOPED_TRACE(c.Kind);
    c.Open(*this);
    // A newly opened window becomes the current one, so each pass looks at its own window although
    // those of the earlier passes are still open behind it.
    auto* w = dynamic_cast<TDebugWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Title, c.Title);
    // The title is looked for on the screen next, so pending drawing has to be sent out first.
    app->Flush();
    EXPECT_TRUE(be->Find(" " + c.Title + " ")) << "the frame shows the title whole";
    EXPECT_EQ(w->GrammarName, "CALC");
    EXPECT_EQ(w->Number, wnNoNumber);
    EXPECT_EQ(w->HelpCtx, hcNoContext);
    EXPECT_EQ(w->Flags, c.Flags);
    EXPECT_EQ((w->Options & ofTileable) != 0, c.Tileable);
    // ofCentered joins the horizontal and the vertical centring bits. Comparing with the whole
    // mask asks for both, where a test against zero would pass with one.
    EXPECT_EQ(w->Options & ofCentered, ofCentered);
    // 30 by 20, centred in the 80 by 23 desktop.
    const TRect r = w->GetBounds();
    // (80 - 30) / 2 = 25 columns, and (23 - 20) / 2 = 1 row in whole numbers, so the odd row is
    // left over below the window.
    EXPECT_EQ(r.a.x, 25);
    EXPECT_EQ(r.a.y, 1);
    EXPECT_EQ(r.b.x - r.a.x, 30);
    EXPECT_EQ(r.b.y - r.a.y, 20);
    int HBars = 0, VBars = 0;
    w->ForEach([&](TView* v) {
      if (auto* bar = dynamic_cast<TScrollBar*>(v)) ++(bar->Vertical() ? VBars : HBars);
    });
    EXPECT_EQ(VBars, 1);
    EXPECT_EQ(HBars, c.HBar ? 1 : 0);
  }
}

// All three windows start with the same centred bounds. Tile rearranges windows that have
// ofTileable, which here is the tree alone, so its bounds change and those of the lists must not.
TEST_F(DebugViewsTest, TileLeavesTheListsWhereTheyAre) {
  App();
  Grammar();
  OpenPunct();
  OpenKeyWords();
  OpenTree();
  const TRect Punct = Find<TPunctWindow>()->GetBounds();
  const TRect KeyWords = Find<TKeyWordWindow>()->GetBounds();
  const TRect Tree = Find<TSyntaxTreeWindow>()->GetBounds();
  app->Tile();
  EXPECT_EQ(Find<TPunctWindow>()->GetBounds(), Punct);
  EXPECT_EQ(Find<TKeyWordWindow>()->GetBounds(), KeyWords);
  EXPECT_NE(Find<TSyntaxTreeWindow>()->GetBounds(), Tree);
}

// ---- The outline ----

// The visible lines of an outline: its text, indented two blanks per level.
std::vector<std::string> OutlineLines(TSyntaxOutline& Outline) {
  std::vector<std::string> Lines;
  // FirstThat stops at the first node for which the function returns true. Returning false each
  // time takes it through every visible line, and nodes under a collapsed one are not visited.
  Outline.FirstThat([&](void* Node, int Level, int, const platform::TOutlineLines&, std::uint16_t) {
    Lines.push_back(std::string(2 * static_cast<std::size_t>(Level), ' ') + Outline.GetText(Node));
    return false;
  });
  return Lines;
}

TEST_F(DebugViewsTest, OutlineChainsShowAlternativesUnderTheElementBefore) {
  App();
  // R's Next is a; a's Next b and Alt c; c's Next d: R is the only rule.
  TRuleTree Tree;
  auto Node = [&](const char* Name) { return Tree.NewNode(Name); };
  TRuleNode *R = Node("R"), *a = Node("a"), *b = Node("b"), *c = Node("c"), *d = Node("d");
  R->IsRule = 1;
  R->Next = a;
  a->Next = b;
  a->Alt = c;
  c->Next = d;
  GenState().RuleList = R;
  // Making the outline puts a new node named "Root" in front of the list and stores it in
  // GenState().RuleList, with R as its Alt. That is why the list is read again below instead of
  // using R.
  TSyntaxOutline Outline(TRect(0, 0, 28, 18), nullptr, nullptr, R);
  TRuleNode* Root = GenState().RuleList;
  ASSERT_NE(Root, R);
  EXPECT_EQ(Root->Alt, R);
  EXPECT_EQ(Outline.GetRoot(), Root);
  EXPECT_EQ(OutlineLines(Outline), std::vector<std::string>{"Root"}); // collapsed at first

  Outline.ExpandAll(Root);
  // The root's children are its Alt chain, here R. A rule's children are its Next chain, a and b.
  // The children of a are its Alt c and then c's Next d, so the alternative stands indented under
  // a while b stays on a's level.
  EXPECT_EQ(OutlineLines(Outline),
            (std::vector<std::string>{"Root", "  R", "    a", "      c", "      d", "    b"}));
  EXPECT_EQ(R->Expanded, 1);
  EXPECT_EQ(d->Expanded, 0); // no children, never adjusted

  // GetChild from 0, null past the chain; counts and HasChildren on each kind of node.
  EXPECT_EQ(Outline.GetChild(R, 0), a);
  EXPECT_EQ(Outline.GetChild(R, 1), b);
  EXPECT_EQ(Outline.GetChild(R, 2), nullptr);
  EXPECT_EQ(Outline.GetChild(a, 0), c);
  EXPECT_EQ(Outline.GetChild(a, 1), d);
  EXPECT_EQ(Outline.GetChild(a, 2), nullptr);
  EXPECT_EQ(Outline.GetNumChildren(Root), 1);
  EXPECT_EQ(Outline.GetNumChildren(R), 2);
  EXPECT_EQ(Outline.GetNumChildren(a), 2);
  EXPECT_EQ(Outline.GetNumChildren(b), 0);
  EXPECT_FALSE(Outline.HasChildren(b));
  EXPECT_FALSE(Outline.HasChildren(c)); // c has a Next but no Alt
  Outline.Adjust(R, false);
  EXPECT_FALSE(Outline.IsExpanded(R));
}

TEST_F(DebugViewsTest, OutlineOfABareListShowsItsFirstRuleAsTheRoot) {
  App();
  // What a failed build leaves: rules with no root node in front; the root test wins.
  TRuleTree Tree;
  TRuleNode *first = Tree.NewNode("first"), *second = Tree.NewNode("second"),
            *body = Tree.NewNode("BODY");
  // The node first is given both a Next and an Alt, so the lines show which chain is followed: as
  // head of the list it counts as the root, its children come from Alt, and BODY does not appear.
  first->IsRule = 1;
  first->Next = body;
  second->IsRule = 1;
  first->Alt = second;
  GenState().RuleList = nullptr;
  TSyntaxOutline Outline(TRect(0, 0, 28, 18), nullptr, nullptr, nullptr);
  // An empty list: "Root" alone, without children.
  EXPECT_EQ(OutlineLines(Outline), std::vector<std::string>{"Root"});
  EXPECT_FALSE(Outline.HasChildren(Outline.GetRoot()));
  // Set after the outline was made, so no root node has been put in front of first.
  GenState().RuleList = first;
  Outline.ExpandAll(first);
  EXPECT_EQ(OutlineLines(Outline), (std::vector<std::string>{"first", "  second"}));
}

TEST_F(DebugViewsTest, TreeViewShowsTheRulesOfTheGenerationAndOpensOnAClick) {
  App();
  Grammar();
  OpenTree();
  auto* w = Find<TSyntaxTreeWindow>();
  ASSERT_NE(w, nullptr);
  Settle();
  // The plus sign marks a collapsed node that has children; the rule names must not be on the
  // screen until the click opens it.
  EXPECT_TRUE(be->Find("+Root"));
  EXPECT_FALSE(be->Find("prog"));
  ClickOn(*w->Outline, "+Root");
  Settle();
  EXPECT_TRUE(be->Find("prog"));
  EXPECT_TRUE(be->Find("stat"));
  EXPECT_TRUE(be->Find("expr"));
  // Root and the three rules prog, stat and expr, themselves still collapsed.
  EXPECT_EQ(w->Outline->LineCount(), 4);
}

TEST_F(DebugViewsTest, TreeOpenedAgainKeepsOneRootInFront) {
  App();
  Grammar();
  OpenTree();
  TRuleNode* Root = GenState().RuleList;
  Find<TSyntaxTreeWindow>()->Close();
  // Frees the closed window now, so that the second OpenTree starts without the first one.
  TView::FreeDestroyed();
  OpenTree();
  auto* w = Find<TSyntaxTreeWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GenState().RuleList, Root);
  w->Outline->ExpandAll(Root);
  // Had the second opening put another root in front, the line at index 1 would be "  Root"
  // instead of the first rule.
  EXPECT_EQ(OutlineLines(*w->Outline).at(1), "  prog");
}

// ---- The lists ----

TEST_F(DebugViewsTest, ListLinesHaveTheirFieldWidths) {
  App();
  // The tables are filled by hand instead of by a generation, which allows symbols and names of
  // chosen lengths.
  TTextGrammar g("", "/grm/X.GRM");
  GenState().CurrentGrammar = &g;
  g.PunctTable = std::make_shared<TPunctTable>(30, 10);
  g.KeyWordTable = std::make_shared<TKeyWordCollection>(100, 10);
  g.PunctTable->Insert(std::make_unique<TPunctEntry>(":=", "Assign"));
  // A line is the symbol in 5 columns, " as ", and the name in 19, together 28. Both fields are
  // padded when short and cut when long: seven "<" become five, and the name loses "Indeed".
  g.PunctTable->Insert(std::make_unique<TPunctEntry>("<<<<<<<", "AVeryLongSymbolNameIndeed"));
  // Percent signs in the data must come out unchanged, which fails if an entry is ever used as a
  // format string.
  g.PunctTable->Insert(std::make_unique<TPunctEntry>("%d", "%s"));
  AddKeyWord(g, "BEGIN");
  // Key word lines are 30 columns wide, so 40 letters are cut to 30 and BEGIN is filled up with 25
  // blanks.
  AddKeyWord(g, std::string(40, 'K'));
  OpenPunct();
  OpenKeyWords();
  TPunctList& Punct = *Find<TPunctWindow>()->Viewer;
  TKeyWordList& KeyWords = *Find<TKeyWordWindow>()->Viewer;
  struct {
    TListBox& List;
    int Item;
    std::string Line;
  } const Cases[] = {
      {Punct, 0, ":=    as Assign             "}, {Punct, 1, "<<<<< as AVeryLongSymbolName"},
      {Punct, 2, "%d    as %s                 "}, {KeyWords, 0, "BEGIN                         "},
      {KeyWords, 1, std::string(30, 'K')},
  };
  for (const auto& c : Cases) EXPECT_EQ(c.List.GetText(c.Item, 255), c.Line) << c.Line;
  EXPECT_EQ(Punct.GetText(1, 255).size(), 28u);
  // The second argument limits the length of the text returned, here to the first 4 characters of
  // the line.
  EXPECT_EQ(Punct.GetText(0, 4), ":=  ");
  EXPECT_EQ(Punct.Range, 3);
  EXPECT_EQ(KeyWords.Range, 2);
  be->Then([&] { EXPECT_TRUE(be->Find("BEGIN")); });
  Run();
}

TEST_F(DebugViewsTest, ListsShowTheTablesInTableOrder) {
  App();
  Grammar();
  OpenPunct();
  TPunctList& Punct = *Find<TPunctWindow>()->Viewer;
  EXPECT_EQ(Punct.Range, 3);
  // Punctuation stands in the order in which the grammar declares it. By character code ":=" would
  // come before ";".
  EXPECT_EQ(Punct.GetText(0, 255), "+     as Plus               ");
  EXPECT_EQ(Punct.GetText(1, 255), ";     as Semi               ");
  EXPECT_EQ(Punct.GetText(2, 255), ":=    as Becomes            ");
  EXPECT_EQ(Punct.Focused, 0);
  OpenKeyWords(); // allowed beside the punctuation view
  TKeyWordList& KeyWords = *Find<TKeyWordWindow>()->Viewer;
  std::vector<std::string> Words;
  for (int i = 0; i < KeyWords.Range; ++i) Words.push_back(KeyWords.GetText(i, 5));
  // Key words are sorted: NUMBER precedes PRINT although the grammar uses PRINT first. The limit
  // of 5 cuts NUMBER to "NUMBE" and leaves "END" with two of its padding blanks.
  EXPECT_EQ(Words, (std::vector<std::string>{"BEGIN", "END  ", "IDENT", "NUMBE", "PRINT"}));
}

TEST_F(DebugViewsTest, EmptyTablesGiveEmptyLists) {
  App();
  // Each name on a right side has a rule of its own and nothing is quoted, so the generation finds
  // neither key words nor punctuation.
  Grammar("prog = x.\nx = y.\ny = z.\nz = x.\n", "/grm/NONE.GRM");
  OpenPunct();
  OpenKeyWords();
  for (TListBox* List : {static_cast<TListBox*>(Find<TPunctWindow>()->Viewer),
                         static_cast<TListBox*>(Find<TKeyWordWindow>()->Viewer)}) {
    EXPECT_EQ(List->Range, 0);
    EXPECT_EQ(List->GetText(0, 255), "");
  }
  Run();
}

// ---- The boxes ----

TEST_F(DebugViewsTest, WithoutAGeneratedGrammarEachCommandGivesTheBox) {
  App();
  for (auto Open :
       {&DebugViewsTest::OpenTree, &DebugViewsTest::OpenPunct, &DebugViewsTest::OpenKeyWords})
    ExpectBox([this, Open] { (this->*Open)(); }, "A .GRM file has to be opened",
              "and compiled first");
  Run();
  EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
}

TEST_F(DebugViewsTest, ASecondRequestGivesTheAlreadyOpenedBoxAndSelectsNothing) {
  App();
  TTextGrammar& calc = Grammar();
  OpenTree();
  OpenPunct();
  OpenKeyWords();
  // The key word window, opened last. The refused requests must leave it in front, even those for
  // the windows behind it.
  TView* Front = TProgram::DeskTop->Current;
  ExpectBox([this] { OpenTree(); }, "CALC Syntax Tree Window", "already opened");
  ExpectBox([this] { OpenPunct(); }, "CALC Ponctuation List Window", "already opened");
  ExpectBox([this] { OpenKeyWords(); }, "CALC Key Words Window", "already opened");
  // Another grammar of the same name in another directory shares the views.
  be->Then([&] { Grammar(calc.Text().c_str(), "/other/CALC.GRM"); });
  ExpectBox([this] { OpenTree(); }, "CALC Syntax Tree Window", "already opened");
  Run();
  EXPECT_EQ(TProgram::DeskTop->Current, Front);
  int Windows = 0;
  TProgram::DeskTop->ForEach(
      [&](TView* v) { Windows += dynamic_cast<TDebugWindow*>(v) != nullptr; });
  EXPECT_EQ(Windows, 3);
}

// The name goes into the title and into the box; in both, "%d" must survive as text and not be
// taken as a conversion.
TEST_F(DebugViewsTest, APercentInTheGrammarNameIsShownAsWritten) {
  App();
  Grammar(Calc, "/grm/100%d.GRM");
  OpenPunct();
  EXPECT_EQ(Find<TPunctWindow>()->Title, "Ponctuation [100%d]");
  ExpectBox([this] { OpenPunct(); }, "100%d Ponctuation List Window", "already opened");
  Run();
}

// The two UTF-8 bytes C3 A9 are the single character 82 in code page 437. Title and box show the
// converted form, while GrammarName keeps the bytes of the file name.
TEST_F(DebugViewsTest, AUtf8NameShowsInCodePage437AndStillMatches) {
  App();
  Grammar(Calc, "/grm/caf\xC3\xA9.GRM");
  OpenKeyWords();
  EXPECT_EQ(Find<TKeyWordWindow>()->Title, "Key Words [caf\x82]");
  EXPECT_EQ(Find<TKeyWordWindow>()->GrammarName, "caf\xC3\xA9");
  ExpectBox([this] { OpenKeyWords(); }, "caf\x82 Key Words Window", "already opened");
  Run();
}

// ---- The refresh ----

// Notes the find broadcasts it sees, answering none.
class TBroadcastSpy : public TWindow {
public:
  TBroadcastSpy() : TWindow(TRect(0, 0, 10, 5), "spy", wnNoNumber) { EventMask |= evBroadcast; }
  void HandleEvent(TEvent& Event) override {
    // The range test relies on the three find commands being numbered together, with the tree
    // first and the key words last.
    if (Event.What == evBroadcast && Event.Message.Command >= cmFindTreeWindow &&
        Event.Message.Command <= cmFindKeyWordWindow)
      Seen.push_back(Event.Message.Command);
    // The event is passed on without being cleared, so the window that is really sought can still
    // answer.
    TWindow::HandleEvent(Event);
  }
  std::vector<int> Seen;
};

TEST_F(DebugViewsTest, RefreshGoesPunctuationKeyWordsThenTree) {
  App();
  TTextGrammar& g = Grammar();
  OpenTree();
  OpenPunct();
  OpenKeyWords();
  auto* Tree = Find<TSyntaxTreeWindow>();
  // Fully opened here, so that the single line after the refresh proves that the new root starts
  // collapsed.
  Tree->Outline->ExpandAll(GenState().RuleList);
  auto* Spy = static_cast<TBroadcastSpy*>(app->InsertWindow(std::make_unique<TBroadcastSpy>()));
  // Hidden, the spy covers nothing on the screen, yet broadcasts still reach it.
  Spy->Hide();
  SpreadOut();

  // The path stays the same, so the views still match by name. The new text again has three
  // symbols, so Range alone would not reveal a missed refresh; the text of the last line does.
  g.SetText(bramol::test::Dos("'-' = Minus.\n'*' = Times.\n'/' = Slash.\n"
                              "top = ALPHA | BETA.\n"));
  Generate(g);
  ASSERT_FALSE(GenState().GenError);
  RefreshDebugViews();
  EXPECT_EQ(Spy->Seen,
            (std::vector<int>{cmFindPunctWindow, cmFindKeyWordWindow, cmFindTreeWindow}));

  TPunctList& Punct = *Find<TPunctWindow>()->Viewer;
  EXPECT_EQ(Punct.Range, 3);
  EXPECT_EQ(Punct.GetText(2, 255), "/     as Slash              ");
  TKeyWordList& KeyWords = *Find<TKeyWordWindow>()->Viewer;
  EXPECT_EQ(KeyWords.Range, 2);
  EXPECT_EQ(KeyWords.GetText(1, 4), "BETA");
  // A single collapsed "Root" over the new rules.
  TRuleNode* Root = GenState().RuleList;
  EXPECT_EQ(Root->Name, "Root");
  EXPECT_EQ(Root->Alt->Name, "top");
  EXPECT_EQ(Tree->Outline->LineCount(), 1);
  be->Then([&] { EXPECT_TRUE(be->Find("+Root")); });
  Run();
}

// A refresh concerns the views named after the current grammar, B. The list of A does not answer,
// and keeps its three symbols where B has one.
TEST_F(DebugViewsTest, ViewsOfAnotherGrammarAreNotRefreshed) {
  App();
  Grammar(Calc, "/grm/A.GRM");
  OpenPunct();
  TPunctList& Punct = *Find<TPunctWindow>()->Viewer;
  Grammar("'<' = Less.\ns = X.\n", "/grm/B.GRM");
  RefreshDebugViews();
  EXPECT_EQ(Punct.Range, 3);
  EXPECT_EQ(Punct.GetText(0, 255), "+     as Plus               ");
}

TEST_F(DebugViewsTest, ListsOutliveTheirGrammar) {
  App();
  Grammar();
  OpenPunct();
  OpenKeyWords();
  // The grammar window goes (its destructor forgets it as the current grammar); the lists keep
  // the tables and draw them.
  Grammars.clear();
  // Done by hand, since the pointer would otherwise refer to a grammar just destroyed.
  GenState().CurrentGrammar = nullptr;
  RefreshDebugViews(); // nobody answers without a current grammar
  SpreadOut();
  // The lists share ownership of their tables, so a refresh reads the same three entries although
  // the grammar is gone.
  Find<TPunctWindow>()->Refresh();
  Find<TKeyWordWindow>()->Refresh();
  be->Then([&] {
    EXPECT_TRUE(be->Find("+     as Plus"));
    EXPECT_TRUE(be->Find("BEGIN"));
  });
  Run();
  EXPECT_EQ(Find<TPunctWindow>()->Viewer->Range, 3);
}

TEST_F(DebugViewsTest, ATableThatShrankIsNeverReadPastItsEnd) {
  App();
  TTextGrammar& g = Grammar();
  OpenPunct();
  OpenKeyWords();
  TPunctList& Punct = *Find<TPunctWindow>()->Viewer;
  TKeyWordList& KeyWords = *Find<TKeyWordWindow>()->Viewer;
  // A failed build empties both tables and refills the punctuation read before the error; no
  // refresh follows.
  g.SetText(bramol::test::Dos("'-' = Minus.\nprog = BEGIN ( .\n"));
  Generate(g);
  ASSERT_TRUE(GenState().GenError);
  ASSERT_EQ(g.PunctTable->Count(), 1);
  ASSERT_EQ(g.KeyWordTable->Count(), 0);
  SpreadOut();
  // Range still has the old count, while the table the list shares now holds one entry. GetText
  // therefore has to check the index against the table: 0 gives the new entry, 1 gives an empty
  // text.
  EXPECT_EQ(Punct.Range, 3);
  EXPECT_EQ(Punct.GetText(0, 255), "-     as Minus              ");
  EXPECT_EQ(Punct.GetText(1, 255), "");
  EXPECT_EQ(KeyWords.GetText(0, 255), "");
  be->Then([&] {
    EXPECT_TRUE(be->Find("-     as Minus"));
    EXPECT_FALSE(be->Find("Becomes"));
    EXPECT_FALSE(be->Find("BEGIN"));
  });
  // A step of its own after the screen check, so that the lists are first drawn with the outdated
  // Range; the next step then sees Range brought down to 1.
  be->Then([&] { Find<TPunctWindow>()->Refresh(); });
  be->Then([&] { EXPECT_EQ(Punct.Range, 1); });
  Run();
}

// ---- Through the application ----

using DebugCommandsTest = bramol::test::TWorkbenchFixture;

TEST_F(DebugCommandsTest, HandlersOpenTheViewsAndGenerateRefreshesThem) {
  App();
  TGrammarWindow* Grammar = OpenFile("CALC.GRM", Calc);
  ASSERT_NE(Grammar, nullptr);
  // This is the fixture's own Generate, which hides the function of that name at the top and works
  // through the application.
  Generate();
  ASSERT_EQ(GenState().CurrentGrammar, Grammar);
  app->OpenPunctuationView();
  app->OpenKeyWordView();
  app->OpenSyntaxTreeView();
  auto* Punct = dynamic_cast<TPunctWindow*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindPunctWindow, nullptr));
  auto* KeyWords = dynamic_cast<TKeyWordWindow*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindKeyWordWindow, nullptr));
  auto* Tree = dynamic_cast<TSyntaxTreeWindow*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindTreeWindow, nullptr));
  ASSERT_TRUE(Punct && KeyWords && Tree);
  EXPECT_EQ(Punct->Title, "Ponctuation [CALC]");
  EXPECT_EQ(KeyWords->Title, "Key Words [CALC]");
  EXPECT_EQ(Tree->Title, "Syntax Tree [CALC]");
  EXPECT_EQ(Punct->Viewer->Range, 3);

  // The tree was opened last and is in front, so the grammar window is brought back before the
  // next generation.
  Grammar->Select();
  Grammar->Editor->SetText(bramol::test::Dos("'-' = Minus.\ntop = ALPHA.\n"));
  Generate();
  // RefreshDebugViews is not called here: the generation itself has to bring the open views up to
  // date.
  EXPECT_EQ(Punct->Viewer->Range, 1);
  EXPECT_EQ(Punct->Viewer->GetText(0, 255), "-     as Minus              ");
  EXPECT_EQ(KeyWords->Viewer->Range, 1);
  EXPECT_EQ(GenState().RuleList->Name, "Root");
  EXPECT_EQ(GenState().RuleList->Alt->Name, "top");
}

TEST_F(DebugCommandsTest, ListsStayWithTheirGrammarWhenOneOfTheSameNameIsGenerated) {
  App();
  TGrammarWindow* First = OpenFile("a/CALC.GRM", Calc);
  Generate();
  app->OpenPunctuationView();
  app->OpenKeyWordView();
  auto* Punct = dynamic_cast<TPunctWindow*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindPunctWindow, nullptr));
  auto* KeyWords = dynamic_cast<TKeyWordWindow*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindKeyWordWindow, nullptr));
  ASSERT_TRUE(Punct && KeyWords);
  // Another CALC.GRM, elsewhere: its generation refreshes the lists named CALC, which go on
  // showing the tables of the grammar they were opened for.
  OpenFile("b/CALC.GRM", "'-' = Minus.\ntop = ALPHA.\n");
  Generate();
  ASSERT_NE(GenState().CurrentGrammar, First);
  // Compares the table pointers, so a copy with equal contents would fail: the list must hold the
  // very table of the first grammar.
  EXPECT_EQ(Punct->Viewer->Shown(), First->PunctTable);
  EXPECT_EQ(Punct->Viewer->Range, 3);
  EXPECT_EQ(Punct->Viewer->GetText(0, 255), "+     as Plus               ");
  EXPECT_EQ(KeyWords->Viewer->Shown(), First->KeyWordTable);
}

TEST_F(DebugCommandsTest, TheTreeBelongsToTheGrammarLastGeneratedIntoIt) {
  App();
  TGrammarWindow* First = OpenFile("a/CALC.GRM", Calc);
  Generate();
  app->OpenSyntaxTreeView();
  auto* Tree = dynamic_cast<TSyntaxTreeWindow*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindTreeWindow, nullptr));
  ASSERT_NE(Tree, nullptr);
  // Another CALC.GRM generated into it, then saved under another name and closed: the tree,
  // showing its rules, goes with it; the first grammar stays.
  TGrammarWindow* Second = OpenFile("b/CALC.GRM", "top = ALPHA.\n");
  Generate();
  EXPECT_EQ(GenState().RuleList->Alt->Name, "top");
  // Stands for saving under another name. The tree is still titled CALC, so closing cannot find it
  // by the name OTHER and must know which grammar was generated into it.
  Second->Editor->FileName = Dir / "b/OTHER.GRM";
  Second->Select();
  Message(Second, evCommand, cmClose, nullptr);
  TView::FreeDestroyed();
  EXPECT_EQ(TProgram::DeskTop->FirstThat([](TView* v) { return dynamic_cast<TDebugWindow*>(v); }),
            nullptr);
  // IndexOf gives a negative number for a view that is not on the desktop, so this checks that the
  // first grammar window is still there.
  EXPECT_GE(TProgram::DeskTop->IndexOf(First), 0);
}

TEST_F(DebugCommandsTest, ListsOfAGrammarSavedUnderAnotherNameCloseWithItsWindow) {
  App();
  TGrammarWindow* Grammar = OpenFile("CALC.GRM", Calc);
  Generate();
  app->OpenPunctuationView();
  app->OpenKeyWordView();
  // Saved as another file, the window still closes the lists it was generated into, though
  // they are named after the first.
  Grammar->Editor->FileName = Dir / "OTHER.GRM";
  Grammar->Select();
  Message(Grammar, evCommand, cmClose, nullptr);
  TView::FreeDestroyed();
  EXPECT_EQ(GenState().CurrentGrammar, nullptr);
  EXPECT_EQ(TProgram::DeskTop->FirstThat([](TView* v) { return dynamic_cast<TDebugWindow*>(v); }),
            nullptr);
  // Draws the desktop afresh, so nothing left on the screen by the closed lists can be mistaken
  // for a live view.
  app->Redraw();
  EXPECT_FALSE(be->Find("Plus"));
  // A Debug command now has no grammar to show.
  be->Then([&] { EXPECT_TRUE(be->Find("and compiled first")); });
  // No Run() is needed: the box opened by the next line handles events itself and takes the queued
  // check and then this Enter, which closes it.
  be->PushKey(kbEnter);
  app->OpenPunctuationView();
}

} // namespace
