#pragma once
// The view tree: TView, the base of every view, and TGroup, a view made of subviews.
//
// Ownership: a group owns the subviews inserted into it (Insert takes a std::unique_ptr) and frees
// them with itself. Owner, Next and Current are plain links. A view that must go away while its
// own code may still be running (a window closing itself) is handed to TView::Destroy, which
// takes it out of its group at once and frees it when the application next fetches an event.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/Objects.h"

namespace platform {

// State flags.
enum : std::uint16_t {
  sfVisible = 0x0001,
  sfCursorVis = 0x0002,
  sfCursorIns = 0x0004,
  sfShadow = 0x0008,
  sfActive = 0x0010,
  sfSelected = 0x0020,
  sfFocused = 0x0040,
  sfDragging = 0x0080,
  sfDisabled = 0x0100,
  sfModal = 0x0200,
  sfDefault = 0x0400,
  sfExposed = 0x0800,
};

// Options.
enum : std::uint16_t {
  ofSelectable = 0x0001,
  ofTopSelect = 0x0002,
  ofFirstClick = 0x0004,
  ofFramed = 0x0008,
  ofPreProcess = 0x0010,
  ofPostProcess = 0x0020,
  ofBuffered = 0x0040,
  ofTileable = 0x0080,
  ofCenterX = 0x0100,
  ofCenterY = 0x0200,
  ofCentered = 0x0300,
  ofValidate = 0x0400,
};

// Grow modes.
enum : std::uint8_t {
  gfGrowLoX = 0x01,
  gfGrowLoY = 0x02,
  gfGrowHiX = 0x04,
  gfGrowHiY = 0x08,
  gfGrowAll = 0x0F,
  gfGrowRel = 0x10,
};

// Drag modes.
enum : std::uint8_t {
  dmDragMove = 0x01,
  dmDragGrow = 0x02,
  dmLimitLoX = 0x10,
  dmLimitLoY = 0x20,
  dmLimitHiX = 0x40,
  dmLimitHiY = 0x80,
  dmLimitAll = 0xF0,
};

// Phases of focused event handling.
enum TPhase : std::uint8_t { phFocused, phPreProcess, phPostProcess };

// Selection modes of SetCurrent.
enum TSelectMode : std::uint8_t { NormalSelect, EnterSelect, LeaveSelect };

// A palette maps a view's colour numbers (1-based) to entries of its owner's palette; the
// application's palette holds the attributes themselves.
using TPalette = std::string;

class TGroup;
class TProgram;

class TView {
public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  TGroup* Owner = nullptr;
  TView* Next = nullptr; // the next view behind this one in its group, or null
  TPoint Origin, Size, Cursor;
  std::uint8_t GrowMode = 0;
  std::uint8_t DragMode = dmLimitLoY;
  std::uint16_t HelpCtx = hcNoContext;
  std::uint16_t State = sfVisible;
  std::uint16_t Options = 0;
  std::uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

  // Geometry.
  TRect GetBounds() const;
  TRect GetExtent() const;
  TRect GetClipRect() const; // the part of the view its owner chain lets it draw in, local coords
  void SetBounds(const TRect& bounds);
  virtual void ChangeBounds(const TRect& bounds);
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  // The bounds the view takes, from the bounds given, when its owner (now of its present size)
  // grew by delta: its grow mode, then its size limits.
  TRect GrownBounds(TRect from, TPoint delta);
  // The same by the grow mode alone, before the size limits cut it.
  TRect WantedBounds(TRect from, TPoint delta) const;
  virtual void SizeLimits(TPoint& min, TPoint& max);
  void Locate(TRect bounds);
  void MoveTo(int x, int y);
  void GrowTo(int x, int y);
  TPoint MakeGlobal(TPoint p) const;
  TPoint MakeLocal(TPoint p) const;
  bool MouseInView(TPoint mouse) const;
  bool ContainsMouse(const TEvent& e) const;
  virtual void DragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize,
                        TPoint maxSize);

  // Drawing.
  virtual void Draw();
  void DrawView();
  bool Exposed() const;
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteChar(int x, int y, char c, std::uint8_t color, int count);
  void WriteStr(int x, int y, std::string_view str, std::uint8_t color);
  void WriteCells(int x, int y, int count, const TCell* cells);
  virtual const TPalette* GetPalette() const;
  std::uint8_t MapColor(std::uint8_t index) const;
  TAttrPair GetColor(std::uint16_t color) const;
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();
  void NormalCursor();
  void BlockCursor();

  // State.
  void Show();
  void Hide();
  void Select();
  bool Focus();
  void MakeFirst();
  void PutInFrontOf(TView* target);
  virtual void SetState(std::uint16_t state, bool enable);
  bool GetState(std::uint16_t state) const { return (State & state) == state; }
  virtual void ResetCursor();

  // Events.
  virtual void HandleEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  void ClearEvent(TEvent& event);
  bool MouseEvent(TEvent& event, std::uint16_t mask);
  void KeyEvent(TEvent& event);
  virtual std::uint16_t GetHelpCtx();
  virtual bool Valid(std::uint16_t command);
  virtual void EndModal(std::uint16_t command);
  virtual std::uint16_t Execute();
  TView* TopView();
  TProgram* Program() const;

  // Data exchange (dialogs): DataSize bytes copied to and from rec.
  virtual std::size_t DataSize();
  virtual void GetData(void* rec);
  virtual void SetData(const void* rec);

  TView* NextView() const { return Next; }
  TView* PrevView() const;

  // Commands.
  static bool CommandEnabled(std::uint16_t command);
  static void EnableCommands(const TCommandSet& commands);
  static void DisableCommands(const TCommandSet& commands);
  static void EnableCommand(std::uint16_t command);
  static void DisableCommand(std::uint16_t command);
  static void GetCommands(TCommandSet& commands);
  static void SetCommands(const TCommandSet& commands);
  static void SetCmdState(const TCommandSet& commands, bool enable);
  static TCommandSet CurCommandSet;
  static bool CommandSetChanged;
  static TView* TheTopView; // the innermost view being executed modally

  // Takes the view out of its owner and frees it when the application next fetches an event.
  static void Destroy(TView* view);
  static void FreeDestroyed();

protected:
  void DrawUnder();       // asks the owner to redraw what this view covers, shadow included
  static int mouseLoops_; // MouseEvent loops running now (a view follows the mouse)

private:
  int CellVisibility(int gx, int gy) const; // 0 hidden, 1 visible, 2 in a shadow
};

class TGroup : public TView {
public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  TView* Current = nullptr;
  TPhase Phase = phFocused;
  std::uint16_t EndState = 0;
  TScreenBuffer* Buffer = nullptr; // only the top group (the application) draws on a screen

  TView* Insert(std::unique_ptr<TView> view);
  TView* InsertBefore(std::unique_ptr<TView> view, TView* target);
  template <class T> T* Insert(std::unique_ptr<T> view) {
    T* p = view.get();
    Insert(std::unique_ptr<TView>(std::move(view)));
    return p;
  }
  template <class T, class... Args> T* InsertNew(Args&&... args) {
    return Insert(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Takes the view out of the group and hands back its ownership (null for a borrowed one).
  std::unique_ptr<TView> Delete(TView* view);
  TView* First() const { return order_.empty() ? nullptr : order_.front().view; }
  TView* Last() const { return order_.empty() ? nullptr : order_.back().view; }
  int Count() const { return static_cast<int>(order_.size()); }
  int IndexOf(const TView* view) const; // 0 = front
  TView* At(int index) const { return order_[static_cast<std::size_t>(index)].view; }
  void ForEach(const std::function<void(TView*)>& action); // front to back, safe against removal
  TView* FirstThat(const std::function<bool(TView*)>& test);
  TView* FirstMatch(std::uint16_t state, std::uint16_t options);
  bool FocusNext(bool forwards);
  void SelectNext(bool forwards);
  void SetCurrent(TView* view, TSelectMode mode);
  void ResetCurrent();

  std::uint16_t ExecView(TView* view);
  std::uint16_t Execute() override;
  void EndModal(std::uint16_t command) override;
  void EventError(TEvent& event);

  void Draw() override;
  void Redraw();
  void Lock();
  void Unlock();
  bool Locked() const { return lockFlag_ > 0; }
  void MarkDirty() { dirty_ = true; }

  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  std::uint16_t GetHelpCtx() override;
  bool Valid(std::uint16_t command) override;
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  void ResetCursor() override;

private:
  struct Entry {
    std::unique_ptr<TView> owned; // null when the view is borrowed (ExecView of a free view)
    TView* view;
    // The bounds that the view's grow mode asked for when this group last changed size, and
    // the bounds it got then (its size limits may have cut them).
    bool sized = false;
    TRect wanted, given;
  };
  void InsertAt(Entry entry, std::size_t pos);
  void Relink();
  std::vector<Entry> order_;
  int lockFlag_ = 0;
  bool dirty_ = false;
  friend class TView;
};

// Sends an event to a view (evBroadcast or evCommand); returns the view that cleared it, or null.
TView* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);

} // namespace platform
