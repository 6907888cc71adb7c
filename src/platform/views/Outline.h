#pragma once
// Outline viewers: a tree drawn with box lines, whose branches expand and collapse.
//
// TOutlineViewer knows nodes only as opaque pointers and asks about them through its virtual
// operations; TOutline is the ready-made one over a tree of TNode.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/Views.h"

namespace platform {

// Flags passed to GetGraph.
enum : std::uint16_t { ovExpanded = 0x01, ovChildren = 0x02, ovLast = 0x04 };

// The vertical lines of one line of an outline: Continues(l) when the line's ancestor at level
// l (1 <= l < the line's level) has siblings below it, so the line shows a vertical line there.
class TOutlineLines {
public:
  bool Continues(int level) const {
    return level >= 0 && static_cast<std::size_t>(level) < bits_.size() &&
           bits_[static_cast<std::size_t>(level)];
  }
  void Set(int level, bool continues);

private:
  std::vector<bool> bits_;
};

class TOutlineViewer : public TScroller {
public:
  TOutlineViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  int Foc = 0; // the focused line

  // Overridden by a tree of one's own.
  virtual void Adjust(void* node, bool expand) = 0;
  virtual void* GetChild(void* node, int i) = 0;
  virtual int GetNumChildren(void* node) = 0;
  virtual void* GetRoot() = 0;
  virtual std::string GetText(void* node) = 0;
  virtual bool HasChildren(void* node) = 0;
  virtual bool IsExpanded(void* node) = 0;
  // May be overridden.
  virtual void Focused(int i);
  virtual std::string GetGraph(int level, const TOutlineLines& lines, std::uint16_t flags);
  // Child i of node, when child i - 1 was previous: GetChild(node, i) by default. Every walk
  // takes the children in order through it, so a tree whose children form a chain overrides it
  // to follow the link after previous: n children then cost n steps, not n * n / 2.
  virtual void* GetNextChild(void* node, void* previous, int i);
  virtual bool IsSelected(int i);
  virtual void Selected(int i);

  // Recounts the visible lines and the widest one after the tree changed.
  void Update();
  void ExpandAll(void* node);
  void* GetNode(int i); // the node on visible line i, or null
  int LineCount() const { return lineCount_; }
  // Calls action for every visible node from the top, until it returns true; returns that node.
  // The walk keeps its own stack: any depth of tree is fine.
  void*
  FirstThat(const std::function<bool(void* node, int level, int position,
                                     const TOutlineLines& lines, std::uint16_t flags)>& action);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

private:
  void adjustFocus(int line);
  int lineCount_ = 0;
};

struct TNode {
  TNode(std::string text, std::unique_ptr<TNode> children = nullptr,
        std::unique_ptr<TNode> next = nullptr, bool expanded = true)
      : Text(std::move(text)), ChildList(std::move(children)), Next(std::move(next)),
        Expanded(expanded) {}
  // Frees the nodes below and after it one by one: long chains and deep trees alike.
  ~TNode();
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;
  std::string Text;
  std::unique_ptr<TNode> ChildList;
  std::unique_ptr<TNode> Next;
  bool Expanded;
};

class TOutline : public TOutlineViewer {
public:
  TOutline(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
           std::unique_ptr<TNode> root);
  std::unique_ptr<TNode> Root;
  void Adjust(void* node, bool expand) override;
  void* GetChild(void* node, int i) override;
  void* GetNextChild(void* node, void* previous, int i) override;
  int GetNumChildren(void* node) override;
  void* GetRoot() override;
  std::string GetText(void* node) override;
  bool HasChildren(void* node) override;
  bool IsExpanded(void* node) override;
};

} // namespace platform
