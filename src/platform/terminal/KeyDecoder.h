#pragma once
// Turns the bytes a terminal sends into TTermEvents: keys in their PC codes, mouse reports,
// bracketed pastes. A pure function of the bytes, the "no more bytes came" signal and the
// timestamps handed in from outside, so it runs without a terminal and the same bytes split
// anywhere give the same events.

#include "platform/terminal/Backend.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// The PC key code of a plain code page 437 character: the US-layout scan code in the high byte
// where the key has one ('a' -> 0x1E61, 'A' -> 0x1E41, ' ' -> 0x3920), 0 there otherwise.
TKeyCode KeyCodeForChar(std::uint8_t ch);

// The PC key code of Alt with a printable ASCII character ('x' -> kbAltX, '1' -> kbAlt1,
// '-' -> kbAltMinus); 0 for characters that have no Alt code of their own.
TKeyCode AltKeyCodeForChar(char ch);

class TKeyDecoder {
public:
  // Bytes as they came from the terminal; nowMs timestamps them (used for double clicks).
  void Feed(std::string_view bytes, std::int64_t nowMs = 0);
  // No byte came for the escape timeout: a held lone ESC becomes Esc, an unfinished
  // sequence is dropped, a paste whose end marker never came is handed out as it is.
  void Timeout(std::int64_t nowMs = 0);
  // Takes the next decoded event; false when there is none.
  bool Next(TTermEvent& event);

  // True while bytes are held that only Timeout() can settle.
  bool Pending() const { return State != TState::Ground || !PasteText.empty(); }
  bool InPaste() const { return State == TState::Paste; }
  std::size_t Queued() const { return Events.size(); }
  std::size_t HeldBytes() const {
    return Seq.size() + PasteText.size() + static_cast<std::size_t>(Utf8Len);
  }

private:
  enum class TState : std::uint8_t { Ground, Esc, Csi, Ss3, LinuxFn, X10Mouse, Utf8, Paste };

  // Decimal parameters of a sequence ("1;5" -> {1, 5}); an empty parameter is -1.
  struct TParams {
    int Value[4] = {-1, -1, -1, -1};
    int Count = 0;
  };
  // False for anything that is not plain numbers and semicolons, or too many of them.
  static bool ParseParams(std::string_view s, TParams& p);

  // One byte, handed to the function of the state the decoder is in.
  void Byte(std::uint8_t b);
  void Ground(std::uint8_t b);
  void AfterEsc(std::uint8_t b);
  void InCsi(std::uint8_t b);
  void InSs3(std::uint8_t b);
  void InLinuxFn(std::uint8_t b);
  void InX10Mouse(std::uint8_t b);
  void InUtf8(std::uint8_t b);
  void StartUtf8(std::uint8_t b);
  // A whole CSI sequence, handed to the function of its family of reports.
  void EndCsi(std::uint8_t final);
  void SgrMouse(std::string_view params, std::uint8_t final); // `CSI < b ; x ; y M|m`
  void TildeKey(std::uint8_t final, TParams p, int altMods);  // `CSI n ; mods ~` and rxvt's $ ^ @
  void StartPaste();                                          // `CSI 200 ~`
  void CsiUKey(const TParams& p, int altMods);                // `CSI code ; mods u`
  void LetterKey(std::uint8_t final, const TParams& p, int altMods); // cursor keys, F1-F4...
  void EndSs3(std::uint8_t final);
  void EndX10();
  void PasteByte(std::uint8_t b);
  void PasteChar(std::uint8_t b);
  void FlushPaste(bool more);
  void Mouse(int code, int x, int y, bool release);
  void PushKey(TKeyCode code, std::uint8_t shift);
  void PushNamedKey(int key, int modifiers);
  void PushChar(std::uint8_t ch, bool alt);
  // A typed character: its CP437 key, or (without Alt) a key event carrying the character.
  void PushUnicode(char32_t u, bool alt);
  void PushForeign(char32_t u, std::uint8_t shift);
  void Reset() {
    State = TState::Ground;
    Seq.clear();
    Overflow = false;
    AltPrefix = false;
  }

  std::deque<TTermEvent> Events;
  TState State = TState::Ground;
  std::string Seq;        // parameter and intermediate bytes of the sequence being read
  bool Overflow = false;  // the sequence is too long to be one we know: dropped at its end
  bool AltPrefix = false; // an ESC came before the sequence (Alt, as rxvt and linux send it)
  int EscCount = 0;       // ESCs held in the Esc state (1, or 2 for ESC ESC)
  std::int64_t Now = 0;

  // UTF-8 character being read (outside and inside pastes).
  std::uint32_t Utf8Code = 0;
  int Utf8Len = 0, Utf8Need = 0;
  bool Utf8Alt = false;

  // Bracketed paste.
  std::string PasteText;
  std::size_t PasteMatch = 0;      // bytes of the end marker matched so far
  bool PasteCr = false;            // the last pasted character was a CR (CRLF -> CR)
  bool PasteOpen = false;          // a piece of the paste went out: its last piece must follow
  std::uint32_t PasteReplaced = 0; // characters of the held text given as '?'

  std::int64_t PasteLastMs = 0;

  // Mouse: buttons held and the last press, for double clicks.
  std::uint8_t Held = 0;
  std::uint8_t LastDownButton = 0;
  int LastDownX = -1, LastDownY = -1;
  std::int64_t LastDownMs = 0;
  bool LastDownDouble = false;
};

} // namespace platform
