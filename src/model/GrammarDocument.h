#pragma once
// A grammar as the reader and the generator see it: a text read in place by position, a title
// (the grammar file's full path), and the two tables that belong to it.

#include "model/LineIndex.h"
#include "model/RuleTree.h"
#include "model/SymbolTables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bramol {

class TGrammarDocument {
public:
  virtual ~TGrammarDocument() = default;
  // Length of the text, and the code page 437 byte at position P (0 <= P < BufLen()).
  virtual std::uint32_t BufLen() const = 0;
  virtual char BufChar(std::uint32_t P) const = 0;
  // The whole text in one piece (BufLen() bytes) where the document holds it so, for reading it
  // fast; otherwise empty, and the text is read by BufChar.
  virtual std::string_view WholeText() const { return {}; }
  // The whole title: the full path of the grammar file, or a name without extension for a text
  // that has no file yet.
  virtual std::string DocumentTitle() const = 0;
  // Whether generated files are written as UTF-8 (the grammar file was UTF-8) or as raw bytes.
  virtual bool OutputAsUtf8() const { return true; }

  // Created by the first build, emptied by every later one. List windows may share them, so a
  // table outlives its document while one of them still shows it.
  std::shared_ptr<TPunctTable> PunctTable;
  std::shared_ptr<TKeyWordCollection> KeyWordTable;
};

// A grammar held in memory: for the command-line generator and for tests.
class TTextGrammar : public TGrammarDocument {
public:
  TTextGrammar(std::string Text, std::string Title, bool Utf8 = true)
      : Buffer(std::move(Text)), TitleText(std::move(Title)), Utf8Output(Utf8) {}
  std::uint32_t BufLen() const override { return static_cast<std::uint32_t>(Buffer.size()); }
  char BufChar(std::uint32_t P) const override { return Buffer[P]; }
  std::string_view WholeText() const override { return Buffer; }
  std::string DocumentTitle() const override { return TitleText; }
  bool OutputAsUtf8() const override { return Utf8Output; }
  const std::string& Text() const { return Buffer; }
  void SetText(std::string Text) { Buffer = std::move(Text); }
  void SetTitle(std::string Title) { TitleText = std::move(Title); }
  void SetOutputAsUtf8(bool Utf8) { Utf8Output = Utf8; }

private:
  std::string Buffer;
  std::string TitleText;
  bool Utf8Output;
};

// The text of another document with tables of its own: a grammar read beside the session's
// (the checks while typing, a sample tried) fills these, and the document's stay as they are.
// The document must outlive the view and keep its text while the view is read.
class TDocumentTextView : public TGrammarDocument {
public:
  explicit TDocumentTextView(const TGrammarDocument& document) : Doc(document) {}
  std::uint32_t BufLen() const override { return Doc.BufLen(); }
  char BufChar(std::uint32_t P) const override { return Doc.BufChar(P); }
  std::string_view WholeText() const override { return Doc.WholeText(); }
  std::string DocumentTitle() const override { return Doc.DocumentTitle(); }
  bool OutputAsUtf8() const override { return Doc.OutputAsUtf8(); }

private:
  const TGrammarDocument& Doc;
};

// CollectKeyWords: every terminal reached from First whose name begins with 'A'..'Z' enters
// the document's key word table once (a node, then its Next, then its Alt).
void CollectKeyWords(TGrammarDocument& Document, TRuleNode* First);
// AddKeyWord: the text, cut to 80 characters, unless the table holds it already.
void AddKeyWord(TGrammarDocument& Document, std::string_view Text);

} // namespace bramol
