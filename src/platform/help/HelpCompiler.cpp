/*
 * Compiles help source text into topics with paragraphs, cross-references and an index of context
 * numbers. CompileHelpSource runs a TCompiler once over the source: Run cuts it into lines, Line
 * converts each one to code page 437 and sorts out comments, directives, blanks and text,
 * Directive opens topics, and Markup fills their paragraphs. References are only noted on the way
 * and get their targets in Resolve after the last line, so a topic may be referred to before it
 * appears. Errors are collected with line numbers and the run goes on, so several can be reported
 * at once.
 */
#include "platform/help/HelpCompiler.h"

#include <cctype>
#include <map>
#include <optional>

#include "platform/text/TextCodec.h"

namespace platform::help {

namespace {

// A reference waiting for its target. Topic and reference are held as indexes because the vectors
// they live in still grow, which would leave pointers dangling.
struct TPendingRef {
  int Topic;
  std::size_t Ref; // index in the topic's CrossRefs
  std::string Target;
  int Line;
};

bool IsName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Takes decimal, or hexadecimal after "0x", up to 0xFFFF. A bare "0x" is too short for the prefix
// test, so it is read as decimal and refused at the 'x'.
std::optional<unsigned> ParseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  unsigned long v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else
      return std::nullopt;
    v = v * base + static_cast<unsigned>(d);
    // Checked after each digit, so v never exceeds 0xFFFFF and cannot overflow however long the
    // text is.
    if (v > 0xFFFF) return std::nullopt;
  }
  return static_cast<unsigned>(v);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string ExpandTabs(std::string_view s) {
  std::string r;
  for (char c : s) {
    // A tab gives at least one space, then fills up to the next multiple of 8: "a", tab, "b" puts
    // 'b' at column 8, and a tab already at column 8 adds eight spaces.
    if (c == '\t') do
        r.push_back(' ');
      while (r.size() % 8 != 0);
    else
      r.push_back(c);
  }
  return r;
}

// Good for one Run only: the name and context maps, the pending references and the current topic
// are not reset.
class TCompiler {
public:
  TCompiler(THelpData& data, std::vector<TSourceError>& errors) : data_(data), errors_(errors) {}

  void Run(std::string_view source) {
    int lineNo = 0;
    std::size_t pos = 0;
    // The "<=" lets an empty source, or the rest after a final newline, pass as one empty line;
    // find and substr both accept pos equal to the size.
    while (pos <= source.size()) {
      std::size_t nl = source.find('\n', pos);
      std::string_view raw =
          source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      ++lineNo;
      Line(raw, lineNo);
      if (nl == std::string_view::npos) break;
      pos = nl + 1;
    }
    EndTopic();
    Resolve();
  }

private:
  void Error(int line, std::string msg) { errors_.push_back({line, std::move(msg)}); }

  void Line(std::string_view raw, int lineNo) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (lineNo == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
    std::string text;
    // Conversion comes before the test for '#', so a comment line with an unconvertible character
    // is an error too.
    if (!Utf8ToCp437(raw, text)) {
      Error(lineNo, "not UTF-8, or a character with no code page 437 form");
      return;
    }
    // A comment leaves the paragraph state alone, so text lines before and after it still join
    // into one paragraph.
    if (!text.empty() && text[0] == '#') return;
    if (!text.empty() && text[0] == '.') {
      Directive(text, lineNo);
      return;
    }
    // A leading backslash is dropped and makes the rest ordinary text, which lets a line begin
    // with '#' or '.', and keeps leading spaces from making it verbatim.
    bool plain = !text.empty() && text[0] == '\\';
    if (plain) text.erase(0, 1);
    for (unsigned char c : text)
      if (c < 32 && c != '\t') {
        Error(lineNo, "control character in the text");
        return;
      }
    if (topic_ < 0) {
      if (!Trim(text).empty()) Error(lineNo, "text before the first .topic");
      return;
    }
    if (Trim(text).empty() && !plain) {
      EndParagraph();
      // A blank is only remembered here and written when more text follows. Runs of blank lines
      // thus shrink to one, and those at the start or end of a topic vanish.
      blankPending_ = HasLines();
      return;
    }
    bool verbatim = !plain && (text[0] == ' ' || text[0] == '\t');
    // A verbatim line is a paragraph of its own and leaves inParagraph_ false, so the next line
    // starts a new one. Ordinary lines are appended to the open paragraph until something ends it.
    if (verbatim || !inParagraph_) {
      EndParagraph();
      FlushBlank();
      Topic().Paragraphs.push_back({!verbatim, {}});
      inParagraph_ = !verbatim;
    } else {
      // The line break in the source becomes one space between the joined lines.
      Topic().Paragraphs.back().Text.push_back(' ');
    }
    std::string body = verbatim ? ExpandTabs(text) : std::string(Trim(text));
    while (!body.empty() && body.back() == ' ') body.pop_back();
    Markup(body, lineNo);
  }

  // Appends a line to the last paragraph, turning [[...]] into cross-references.
  void Markup(const std::string& s, int lineNo) {
    auto& para = Topic().Paragraphs.back();
    const int paraIndex = static_cast<int>(Topic().Paragraphs.size()) - 1;
    std::size_t i = 0;
    while (i < s.size()) {
      // Tested before "[[", so that a backslash in front yields literal brackets instead of a
      // reference.
      if (s.compare(i, 3, "\\[[") == 0) {
        para.Text += "[[";
        i += 3;
        continue;
      }
      if (s.compare(i, 2, "[[") != 0) {
        para.Text.push_back(s[i++]);
        continue;
      }
      std::size_t close = s.find("]]", i + 2);
      if (close == std::string::npos) {
        Error(lineNo, "cross-reference without its closing ]]");
        para.Text += s.substr(i);
        return;
      }
      std::string_view inner(s.data() + i + 2, close - i - 2);
      std::size_t bar = inner.find('|');
      std::string_view shown = Trim(inner.substr(0, bar));
      std::string_view target = bar == std::string_view::npos ? shown : Trim(inner.substr(bar + 1));
      if (shown.empty() || target.empty()) {
        Error(lineNo, "empty cross-reference");
      } else {
        TCrossRef r;
        r.Paragraph = paraIndex;
        // Offset and length count bytes of the paragraph text with the markup removed. "See
        // [[Open|files]]" gives the text "See Open", offset 4, length 4, and the target "files";
        // without a '|' the shown text is the target as well.
        r.Offset = static_cast<int>(para.Text.size());
        r.Length = static_cast<int>(shown.size());
        para.Text += shown;
        Topic().CrossRefs.push_back(r);
        pending_.push_back({topic_, Topic().CrossRefs.size() - 1, std::string(target), lineNo});
      }
      i = close + 2;
    }
  }

  void Directive(const std::string& text, int lineNo) {
    std::string_view rest(text);
    std::size_t sp = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, sp);
    if (word != ".topic") {
      Error(lineNo, "unknown directive " + std::string(word));
      return;
    }
    // Must run before topic_ moves on, since it checks the topic being left for missing text.
    EndTopic();
    data_.Topics.emplace_back();
    topic_ = static_cast<int>(data_.Topics.size()) - 1;
    topicLine_ = lineNo;
    rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp);
    // The first colon ends the labels, and later ones belong to the title. ".topic files=12 20:
    // Files: open" gives the name "files", the contexts 12 and 20, and the title "Files: open".
    std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
      Topic().Title = std::string(Trim(rest.substr(colon + 1)));
      if (Topic().Title.size() > MaxTitleLength) Error(lineNo, "title too long");
      rest = rest.substr(0, colon);
    }
    int labels = 0;
    while (!(rest = Trim(rest)).empty()) {
      std::size_t end = rest.find_first_of(" \t");
      std::string_view label = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
      ++labels;
      std::size_t eq = label.find('=');
      std::string_view name = label.substr(0, eq), number;
      if (eq != std::string_view::npos) number = label.substr(eq + 1);
      // A label that starts with a digit and has no '=' is a bare context number; names cannot
      // start with a digit, so the two never clash.
      if (eq == std::string_view::npos && !name.empty() &&
          std::isdigit(static_cast<unsigned char>(name[0]))) {
        number = name;
        name = {};
      }
      if (!name.empty()) {
        if (!IsName(name)) {
          Error(lineNo, "bad topic name " + std::string(name));
        } else if (!names_.emplace(std::string(name), topic_).second) {
          Error(lineNo, "topic name " + std::string(name) + " used twice");
        }
      }
      // The test for '=' catches "name=" with nothing behind it, which ParseNumber then refuses.
      if (!number.empty() || eq != std::string_view::npos) {
        auto v = ParseNumber(number);
        if (!v) {
          Error(lineNo, "bad context number " + std::string(number));
        } else if (!contexts_.emplace(*v, topic_).second) {
          Error(lineNo, "context " + std::to_string(*v) + " given to two topics");
        } else {
          data_.Index.push_back(
              {static_cast<std::uint16_t>(*v), static_cast<std::uint32_t>(topic_)});
        }
      }
    }
    if (labels == 0) Error(lineNo, ".topic needs a name or a context number");
  }

  bool HasLines() { return topic_ >= 0 && !Topic().Paragraphs.empty(); }
  void EndParagraph() { inParagraph_ = false; }
  void FlushBlank() {
    if (blankPending_) Topic().Paragraphs.push_back({false, {}});
    blankPending_ = false;
  }
  void EndTopic() {
    EndParagraph();
    blankPending_ = false;
    if (topic_ >= 0 && Topic().Paragraphs.empty()) Error(topicLine_, "topic without text");
  }

  void Resolve() {
    for (const auto& p : pending_) {
      int target = -1;
      // A target is looked up as a name first and then as a context number, so "0x10" and "16"
      // reach the same topic.
      if (auto n = names_.find(p.Target); n != names_.end()) {
        target = n->second;
      } else if (auto v = ParseNumber(p.Target)) {
        if (auto c = contexts_.find(*v); c != contexts_.end()) target = c->second;
      }
      if (target < 0)
        Error(p.Line, "cross-reference to " + p.Target + ", which is no topic");
      else
        data_.Topics[static_cast<std::size_t>(p.Topic)].CrossRefs[p.Ref].Target = target;
    }
  }

  TTopicData& Topic() { return data_.Topics[static_cast<std::size_t>(topic_)]; }

  THelpData& data_;
  std::vector<TSourceError>& errors_;
  int topic_ = -1;
  int topicLine_ = 0;
  bool inParagraph_ = false;
  bool blankPending_ = false;
  std::map<std::string, int> names_;
  std::map<unsigned, int> contexts_;
  std::vector<TPendingRef> pending_;
};

} // namespace

bool CompileHelpSource(std::string_view source, THelpData& data,
                       std::vector<TSourceError>& errors) {
  // data starts afresh, while errors is only appended to; the result therefore depends on whether
  // this call added any. After a failure data still holds what was compiled.
  data = THelpData{};
  std::size_t before = errors.size();
  TCompiler(data, errors).Run(source);
  if (data.Topics.empty() && errors.size() == before) errors.push_back({0, "no topic"});
  return errors.size() == before;
}

} // namespace platform::help
