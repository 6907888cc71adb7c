#pragma once
// Buttons, static texts (plain and with parameters) and labels.

#include <string>
#include <vector>

#include "platform/views/Views.h"

namespace platform {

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

} // namespace platform
