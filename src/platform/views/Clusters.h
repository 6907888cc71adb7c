/*
 * Declares a group of labelled items that share one 16-bit value, in two kinds. The base class
 * does the layout, the drawing and the mouse and key handling, and calls Mark, Press and MovedTo
 * to learn what the value means. Radio buttons keep the number of the chosen item in it, check
 * boxes one bit per item.
 */
#pragma once
// Clusters: radio buttons and check boxes.

#include <string>
#include <vector>

#include "platform/views/Views.h"

namespace platform {

class TCluster : public TView {
public:
  TCluster(const TRect& bounds, std::vector<std::string> strings);
  std::uint16_t Value = 0;
  // The item the cursor is on, which need not be a marked one.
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

} // namespace platform
