#pragma once
// Input lines, the history lists shared by every input line, and the history buttons.

#include <string>

#include "platform/views/Views.h"

namespace platform {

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
  // A paste goes in at the cursor as one line, as much of it as MaxLen leaves room for.
  void insertPaste(const std::string& text, bool tooLong);
  void deleteSelect();
  // A press of the mouse puts the cursor there, a drag selects, a double click selects all.
  void selectWithMouse(TEvent& event);
  // False for a key the line does not take.
  bool editKey(const TEvent& event);
  // The cursor to pos, the selection stretched with it when extend is set, else dropped.
  void moveCursor(int pos, bool extend);
  // A typed character in place of the selection, inserted or over the one at the cursor.
  void typeChar(char c);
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

} // namespace platform
