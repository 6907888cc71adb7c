#pragma once
// Where the generated text goes: a string in memory, or a file written safely.

#include <memory>
#include <string>
#include <string_view>

namespace bramol {

class TOutputSink {
public:
  virtual ~TOutputSink() = default;
  // Code page 437 text with LF line ends.
  virtual void Write(std::string_view Text) = 0;
  virtual bool Failed() const = 0;
  // The first failure, naming the file and the system's reason; empty while none happened.
  virtual std::string Error() const = 0;
};

class TStringSink : public TOutputSink {
public:
  void Write(std::string_view Text) override { Out.append(Text); }
  bool Failed() const override { return false; }
  std::string Error() const override { return {}; }
  const std::string& Text() const { return Out; }

private:
  std::string Out;
};

// A file that replaces its previous version only when it has been written and closed whole.
class TFileSink : public TOutputSink {
public:
  explicit TFileSink(bool Utf8);
  ~TFileSink() override;
  bool Open(const std::string& Path);
  void Write(std::string_view Text) override;
  // Puts the file in place; false (and the previous file untouched) when anything failed.
  bool Close();
  bool Failed() const override;
  std::string Error() const override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

} // namespace bramol
