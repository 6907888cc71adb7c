#pragma once
// Help files: THelpFile reads the topics of a help file (see HelpFormat.h) from a stream, and
// THelpTopic lays one topic out in lines of a given width.
//
// A help file that cannot be used (missing, unreadable, not a help file, of a newer version,
// truncated, damaged) leaves its stream with a status other than stOk, and every topic asked
// of it then says so. Context numbers with no topic give a topic saying that no help is there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/help/HelpFormat.h"
#include "platform/help/Streams.h"
#include "platform/objects/Collections.h"
#include "platform/views/Objects.h"

namespace platform {

class THelpTopic : public TObject {
public:
  // Number: the topic's number in its file, or -1 for a topic made up by THelpFile.
  explicit THelpTopic(help::TTopicData data, int number = -1);

  const std::string& Title() const { return data_.Title; }
  int Number() const { return number_; }
  const help::TTopicData& Data() const { return data_; }

  // Lays the text out for a width (at least 1); until then the width is 72.
  void SetWidth(int width);
  int Width() const { return width_; }
  int NumLines() const { return static_cast<int>(lines_.size()); }
  std::string GetLine(int line) const; // "" outside 0..NumLines()-1
  int LongestLine() const { return longest_; }

  int NumCrossRefs() const { return static_cast<int>(data_.CrossRefs.size()); }
  // Where cross-reference i (0-based) stands in the laid-out text, how many cells it takes on
  // that line, and the topic it leads to.
  void GetCrossRef(int i, TPoint& loc, int& length, int& target) const;

private:
  void Layout();
  help::TTopicData data_;
  int number_;
  int width_ = 72;
  int longest_ = 0;
  std::vector<std::string> lines_;
  struct TPlace {
    TPoint Loc;
    int Length;
  };
  std::vector<TPlace> places_;
};

class THelpFile : public TObject {
public:
  // Takes the stream over; reads and checks the header, the index and the topic table.
  explicit THelpFile(std::unique_ptr<TStream> stream);

  TStream* Stream; // the stream read from (owned by the help file); never null

  // True when the file passed its checks; otherwise Stream->Status is not stOk and Damage()
  // tells why.
  bool Valid() const { return valid_; }
  const std::string& Damage() const { return damage_; }

  int TopicCount() const { return static_cast<int>(table_.size()); }
  // The topic number for a context, or -1.
  int TopicOf(std::uint16_t context) const;
  const std::vector<help::TIndexEntry>& Index() const { return index_; }

  // The topic of a context; a made-up one when there is none or the file is damaged.
  std::unique_ptr<THelpTopic> GetTopic(std::uint16_t context);
  // The topic of a number (a cross-reference's target); a made-up one when it cannot be read.
  std::unique_ptr<THelpTopic> GetTopicAt(int number);

  // The texts of the made-up topics.
  static std::unique_ptr<THelpTopic> NoTopic(std::uint16_t context);
  static std::unique_ptr<THelpTopic> DamagedTopic(const std::string& why);

private:
  std::string Check(); // "" when the file is usable, else why not
  void Refuse(const std::string& why);
  std::unique_ptr<TStream> stream_;
  bool valid_ = false;
  std::string damage_;
  std::vector<help::TIndexEntry> index_;
  struct TSlot {
    std::uint32_t Offset, Size;
  };
  std::vector<TSlot> table_;
};

// Makes the help file's object types known to the stream system. The streams of this framework
// store no objects by type, so this only marks the help types as available; the application
// calls it once at start-up, and calling it again does nothing.
void RegisterHelpFile();
bool HelpFileRegistered();

} // namespace platform
