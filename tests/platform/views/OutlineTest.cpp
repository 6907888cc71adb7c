// The outline viewer on trees of every shape: the lines it draws, trees deeper than any bit mask
// and than the stack, and wide ones.

#include "Fixture.h"

#include <pthread.h>

#include "platform/views/Outline.h"

using namespace platform;
using namespace platform::test;

namespace {

// A chain of n levels under a root; the node at level sibling (1-based) has a sibling after it,
// every other node is the last of its parent's children.
std::unique_ptr<TNode> Chain(int n, int sibling) {
  std::unique_ptr<TNode> node;
  for (int level = n; level >= 1; --level) {
    auto next = level == sibling ? std::make_unique<TNode>("sibling") : nullptr;
    node = std::make_unique<TNode>("L" + std::to_string(level), std::move(node), std::move(next));
  }
  return std::make_unique<TNode>("Root", std::move(node));
}

// Runs work on a thread with a small stack (256 KiB): a walk that recurses once per level of a
// deep tree runs out of it.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// A root with n leaves, known to the viewer only through its operations: GetChild(root, i) costs
// i + 1 steps, as a chain followed from its start does; GetNextChild one.
class TStepCountingOutline : public TOutlineViewer {
public:
  explicit TStepCountingOutline(int n)
      : TOutlineViewer(TRect(0, 0, 40, 10), nullptr, nullptr),
        leaves_(static_cast<std::size_t>(n)) {}
  void Adjust(void* node, bool expand) override {
    if (node == &root_) expanded_ = expand;
  }
  void* GetChild(void* node, int i) override {
    if (node != &root_ || i < 0 || i >= static_cast<int>(leaves_.size())) return nullptr;
    Steps += i + 1;
    return &leaves_[static_cast<std::size_t>(i)];
  }
  void* GetNextChild(void* node, void* previous, int i) override {
    ++Steps;
    auto* leaf = static_cast<char*>(previous) + 1;
    return node == &root_ && i < static_cast<int>(leaves_.size()) ? leaf : nullptr;
  }
  int GetNumChildren(void* node) override {
    return node == &root_ ? static_cast<int>(leaves_.size()) : 0;
  }
  void* GetRoot() override { return &root_; }
  std::string GetText(void* node) override {
    return node == &root_ ? "Rule" : std::to_string(static_cast<char*>(node) - leaves_.data());
  }
  bool HasChildren(void* node) override { return node == &root_; }
  bool IsExpanded(void* node) override { return node == &root_ && expanded_; }
  long Steps = 0;

private:
  char root_ = 0;
  std::vector<char> leaves_;
  bool expanded_ = false;
};

} // namespace

// Every walk takes a node's children in order, each from the one before.
TEST(Outline, ChildrenAreWalkedInOrderNotEachFromTheStart) {
  constexpr int n = 2000;
  TStepCountingOutline o(n);
  o.ExpandAll(o.GetRoot());
  o.Update();
  EXPECT_EQ(o.LineCount(), n + 1);
  EXPECT_EQ(o.GetText(o.GetNode(n)), std::to_string(n - 1));
  o.ScrollTo(0, n - 5);
  o.Draw();
  EXPECT_LT(o.Steps, 10L * n);
}

// The lines of a small tree, as they have always been drawn.
TEST_F(ViewsTest, OutlineDrawsBranchesWithBoxLines) {
  App();
  auto tree = std::make_unique<TNode>(
      "Grammar",
      std::make_unique<TNode>("Expression",
                              std::make_unique<TNode>("Term", std::make_unique<TNode>("Factor"),
                                                      std::make_unique<TNode>("AddOp")),
                              std::make_unique<TNode>("Statement",
                                                      std::make_unique<TNode>("Assignment"),
                                                      nullptr, false)),
      nullptr, true);
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 9), "T", 1));
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  w->Insert(std::make_unique<TOutline>(in, nullptr, nullptr, std::move(tree)));
  be->Then([&] {
    const char* rows[] = {
        "\xC4"
        "Grammar",
        "\xC3\xC4\xC4"
        "Expression",
        "\xB3 \xC3\xC4\xC4"
        "Term",
        "\xB3 \xB3 \xC0\xC4\xC4"
        "Factor",
        "\xB3 \xC0\xC4\xC4"
        "AddOp",
        "\xC0\xC4+"
        "Statement",
        "",
    };
    for (int y = 0; y < 7; ++y) {
      std::string want = rows[y];
      want.resize(28, ' ');
      EXPECT_EQ(be->Text(1, y + 2, 28), want) << y;
    }
  });
  Run();
}

// The vertical lines of a branch far below level 64 are those of its own ancestors.
TEST_F(ViewsTest, OutlineConnectorsHoldAtAnyDepth) {
  App();
  // Narrow, so that it can scroll to the far end of the deepest line.
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 18, 12), "T", 1));
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* o = w->Insert(std::make_unique<TOutline>(in, nullptr, nullptr, Chain(70, 66)));
  ASSERT_EQ(o->LineCount(), 72);
  be->Then([&] {
    // The line of L70 (line 70): its graph holds one vertical line, at level 66 (column 130).
    o->ScrollTo(0, 70);
    const int y = 70 - o->Delta.y + 2; // its screen row
    app->Flush();
    EXPECT_EQ(be->Text(1, y, 6), "      ");
    o->ScrollTo(128, 70);
    app->Flush();
    EXPECT_EQ(be->Text(1, y, 6), "  \xB3   ");
    EXPECT_EQ(be->Text(1, y - 4, 5), "  \xC3\xC4\xC4"); // L66's own line: a sibling follows
  });
  Run();
}

// A tree deeper than the stack could follow, expanded, counted, drawn and freed.
TEST(Outline, ATreeThousandsDeepNeedsNoDeepStack) {
  constexpr int depth = 4000;
  int lines = 0;
  std::string deepest;
  OnSmallStack([&] {
    TOutline o(TRect(0, 0, 40, 10), nullptr, nullptr, Chain(depth, 0));
    for (TNode* n = o.Root.get(); n; n = n->ChildList.get()) n->Expanded = false;
    o.ExpandAll(o.GetRoot());
    o.Update();
    lines = o.LineCount();
    deepest = o.GetText(o.GetNode(depth));
    o.ScrollTo(0, depth - 5);
    o.Draw();
  });
  EXPECT_EQ(lines, depth + 1);
  EXPECT_EQ(deepest, "L" + std::to_string(depth));
}
