#pragma once
// Dialogs and their controls, message boxes and FormatStr.

#include <string>
#include <vector>

#include "platform/objects/Collections.h"
#include "platform/views/Views.h"

namespace platform {

enum : int { dpBlueDialog = 0, dpCyanDialog = 1, dpGrayDialog = 2 };

class TDialog : public TWindow {
public:
  TDialog(const TRect& bounds, std::string title);
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;
};

enum : std::uint8_t {
  bfNormal = 0x00,
  bfDefault = 0x01,
  bfLeftJust = 0x02,
  bfBroadcast = 0x04,
  bfGrabFocus = 0x08
};

class TButton : public TView {
public:
  TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags);
  std::string Title;
  std::uint16_t Command;
  std::uint8_t Flags;
  bool AmDefault;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void MakeDefault(bool enable);
  virtual void Press();
  void SetState(std::uint16_t state, bool enable) override;

private:
  void drawState(bool down);
};

class TStaticText : public TView {
public:
  TStaticText(const TRect& bounds, std::string text);
  std::string Text;
  void Draw() override;
  const TPalette* GetPalette() const override;
  virtual std::string GetText(int maxLen);
};

// Static text with %s/%d fields filled from a parameter list (see FormatStr).
class TParamText : public TStaticText {
public:
  TParamText(const TRect& bounds, std::string format);
  std::vector<std::string> Params; // one string per field, %d fields included
  std::string GetText(int maxLen) override;
  void SetText(std::vector<std::string> params);
};

class TLabel : public TStaticText {
public:
  TLabel(const TRect& bounds, std::string text, TView* link);
  TView* Link;
  bool Light = false;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
};

class TCluster : public TView {
public:
  TCluster(const TRect& bounds, std::vector<std::string> strings);
  std::uint16_t Value = 0;
  int Sel = 0;
  std::uint32_t EnableMask = 0xFFFFFFFF;
  std::vector<std::string> Strings;
  std::size_t DataSize() override { return sizeof(std::uint16_t); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  virtual bool Mark(int item);
  virtual void Press(int item);
  virtual void MovedTo(int item);
  bool ButtonState(int item) const;
  void SetButtonState(std::uint32_t mask, bool enable);

protected:
  void DrawBox(const char* icon, char marker);
  int FindSel(TPoint p) const;
  int Row(int item) const;
  int Column(int item) const;
};

class TRadioButtons : public TCluster {
public:
  using TCluster::TCluster;
  void Draw() override;
  bool Mark(int item) override;
  void MovedTo(int item) override;
  void Press(int item) override;
  void SetData(const void* rec) override;
};

class TCheckBoxes : public TCluster {
public:
  using TCluster::TCluster;
  void Draw() override;
  bool Mark(int item) override;
  void Press(int item) override;
};

class TInputLine : public TView {
public:
  TInputLine(const TRect& bounds, int maxLen);
  std::string Data;
  int MaxLen;
  int CurPos = 0, FirstPos = 0, SelStart = 0, SelEnd = 0;
  std::size_t DataSize() override { return static_cast<std::size_t>(MaxLen) + 1; }
  void GetData(void* rec) override; // a zero-terminated string of at most MaxLen characters
  void SetData(const void* rec) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SelectAll(bool enable);
  void SetState(std::uint16_t state, bool enable) override;

private:
  void deleteSelect();
  void adjustFirst();
  bool insertMode_ = true;
};

// History lists, one per id, shared by every input line of the program.
void HistoryAdd(std::uint8_t id, const std::string& s);
int HistoryCount(std::uint8_t id);
std::string HistoryStr(std::uint8_t id, int index); // 0 is the most recent
void ClearHistory();

class THistory : public TView {
public:
  THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId);
  TInputLine* Link;
  std::uint8_t HistoryId;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  virtual void RecordHistory(const std::string& s);

private:
  void choose();
};

class TListBox : public TListViewer {
public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar);
  // The list shows the collection's items through GetText; it does not own the collection.
  void NewList(TCollection* list);
  TCollection* List() const { return items_; }
  void SetList(TCollection* list) { items_ = list; }
  std::string GetText(int item, int maxLen) override;
  std::size_t DataSize() override { return sizeof(TCollection*) + sizeof(int); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

private:
  TCollection* items_ = nullptr;
};

// A collection of strings, for list boxes.
struct TStringItem : TObject {
  explicit TStringItem(std::string s) : Text(std::move(s)) {}
  std::string Text;
};

// ---- Message boxes ----
enum : std::uint16_t {
  mfWarning = 0x0000,
  mfError = 0x0001,
  mfInformation = 0x0002,
  mfConfirmation = 0x0003,
  mfInsertInApp = 0x0080,
  mfYesButton = 0x0100,
  mfNoButton = 0x0200,
  mfOKButton = 0x0400,
  mfCancelButton = 0x0800,
  mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
  mfOKCancel = mfOKButton | mfCancelButton,
};

// Fills %s and %d fields from params in order; "%-Ns" is a field N wide, left-justified, padded
// with blanks or cut; "%Ns" is right-justified; "%%" is a percent sign. Missing params are empty.
std::string FormatStr(const std::string& format, const std::vector<std::string>& params);

// A message box: the text is lines separated by character 13 (a line may start with character 3,
// the centring mark); every line of the box is centred. Returns the command of the button used
// (cmCancel for Esc). MessageBox shows its text as written (a '%' in it stays); MessageBoxRect
// fills the text's fields from params first (FormatStr).
std::uint16_t MessageBox(const std::string& text, std::uint16_t options);
std::uint16_t MessageBoxRect(const TRect& r, const std::string& text,
                             const std::vector<std::string>& params, std::uint16_t options);
// The lines a message box of that inner width shows for a text.
std::vector<std::string> WrapMessage(const std::string& text, int width);

} // namespace platform
