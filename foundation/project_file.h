#pragma once
// The document container: the one file format behind every document of the
// program (projects, slide styles and templates, effects, statistics).
//
// File layout (all integers little-endian):
//   blob area     the bytes of every stream and embedded file record, back to
//                 back in the order written (may be empty)
//   Int32 n       the number of UTF-16 code units of the XML text
//   2n bytes      the XML text (the dialect of xml_dialect.h), UTF-16LE, no
//                 byte-order mark; it starts with "<?xml"
//   Int64         the offset of the Int32 n above
//   k bytes       optional trailing bytes the reader is told about
// A reader finds the XML from the end of the file and each blob through an
// element whose text is the blob's byte count and whose child "BeginPos"
// holds the blob's file offset ("-1": no blob).
//
// An embedded file record: Int32 m, the file's name without its folder as m
// UTF-16LE code units, Int64 size s, then the s bytes of the file.
//
// Writing goes to a temporary file in the target's folder; CloseFile renames
// it over the target only after a successful FlushXML, so a failed or
// abandoned save leaves the previous file as it was. Reading checks every
// offset and count against the file before it reads or allocates.
//
// Without a file the class also serves as a builder and reader of element
// trees with typed values; the text form is then taken from RevazeXML().

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/xml_dialect.h"
#include "foundation/xml_stream_writer.h"
#include "platform/shell/file_replacement.h"

namespace zt {

enum TProjectFileState { pfsClosed, pfsOpen };

// Raised by OpenFile: a file that cannot be opened or created, and a file
// whose trailer or text is not a container ("Invalid file header (...)").
class EProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A calendar date with a time of day, as the documents store it. The
// default value is 30 December 1899 at midnight, the zero of the calendar
// the stored documents come from.
struct TDateTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

// Year 1..9999, month 1..12, day within the month (leap years counted).
bool IsValidDate(int Year, int Month, int Day);

class TProjectFile {
 public:
  TProjectFile();
  // CloseFile (an unflushed write is abandoned and the old file kept).
  ~TProjectFile();
  TProjectFile(const TProjectFile&) = delete;
  TProjectFile& operator=(const TProjectFile&) = delete;

  const std::string& FileName() const { return FFileName; }
  // A name other than the current one closes an open file first.
  void SetFileName(const std::string& FileName);
  TProjectFileState FileState() const { return FFileState; }
  TRevazeXML& RevazeXML() { return FRevazeXML; }
  const TRevazeXML& RevazeXML() const { return FRevazeXML; }

  // The decimal mark WriteDouble writes (the user's by default).
  char DecimalMark = userDecimalMark();

  // Closes an open file first. ReadOnly: opens FileName and loads its
  // document; OffsetFromEnd bytes at the end are not part of the container.
  // Raises EProjectFileError when the file cannot be opened and
  // "Invalid file header (" + text read + ")" when its trailer or text is
  // not a container's (nothing is then left open). Writing: starts a new
  // file (a temporary one beside FileName until CloseFile); the document is
  // left as it is. Raises EProjectFileError, naming the file and the
  // reason, when it cannot be created or FileName may not be written.
  void OpenFile(bool ReadOnly, int OffsetFromEnd = 0);

  // The reading OpenFile in two steps: OpenFileUnparsed opens the file and
  // checks its text (raising as OpenFile does) but leaves the document
  // empty and the text in its stored code units; ParseText then converts
  // that text and reads it into the document, once, handing
  // each child of the root to OnRootChild as soon as it is complete. While
  // ParseText runs on one thread, another may use the children handed to
  // it and nothing else of this file.
  void OpenFileUnparsed(int OffsetFromEnd = 0);
  void ParseText(const TRootChildRead& OnRootChild = {});

  // Writing only, before the root is added: the document about to be made
  // is written out as its elements are added (TXMLStreamWriter) instead of
  // being built as a tree, in the same bytes. Its values are then not kept:
  // the Write* functions give nullptr, and the tree stays empty. When the
  // stream refuses a step (StreamRefused) FlushXML fails and CloseFile
  // discards the file: the writer starts again without streaming.
  void StreamDocument();
  bool StreamRefused() const { return FStream != nullptr && FStream->Refused(); }

  // Appends the document's XML block and its offset at the end of a file
  // open for writing. False when nothing is open for writing or any write of
  // this file has failed. Each call appends a further block; a reader uses
  // the last one.
  bool FlushXML();

  // Closes the file. A file open for writing replaces FileName when its last
  // write was a successful FlushXML; otherwise it is discarded. Returns
  // whether the file was closed without losing anything (true when nothing
  // was open, false for a discarded or failed write).
  bool CloseFile();

  // Root given: appends a child of that name. Root nullptr: the document is
  // cleared and gets a new root of that name. Returns the new element.
  TElementDocXML* AddElementXML(const std::string& ElementName, TElementDocXML* Root);
  // The first child of Root (the document's root when nullptr) whose name
  // equals ElementName exactly; nullptr when none, no root or an empty name.
  TElementDocXML* GetElementXML(std::string_view ElementName, TElementDocXML* Root) const;
  TElementDocXML* GetRoot() const { return FRevazeXML.Root(); }

  // Each appends a child TagName holding the value's text and returns it
  // (nullptr, with nothing written, when ElementDocXML is nullptr).
  // Integers are decimal, doubles formatGeneral15 with DecimalMark,
  // Booleans "-1" and "0", dates "d.m.yyyy h:n:s" without leading zeros.
  TElementDocXML* WriteString(TElementDocXML* ElementDocXML, const std::string& TagName,
                              const std::string& TagValue);
  TElementDocXML* WriteInteger(TElementDocXML* ElementDocXML, const std::string& TagName,
                               std::int64_t TagValue);
  TElementDocXML* WriteDouble(TElementDocXML* ElementDocXML, const std::string& TagName, double TagValue);
  TElementDocXML* WriteBoolean(TElementDocXML* ElementDocXML, const std::string& TagName, bool TagValue);
  TElementDocXML* WriteDateTime(TElementDocXML* ElementDocXML, const std::string& TagName,
                                const TDateTime& TagValue);

  // Each reads the first child of ElementDocXML (the root when nullptr)
  // whose name equals TagName ignoring ASCII letter case, else the default.
  // ReadString gives an empty text as it is; the others give the default
  // for a text that is not their kind. ReadDouble takes "." and "," alike;
  // ReadBoolean takes "0" as false, any other number as true and the words
  // "True" and "False" in any letter case; ReadDateTime reads only the date
  // ("d.m.y", fields that are not numbers keep the default's) and gives it at
  // midnight, or the default when that is no valid date.
  std::string ReadString(const TElementDocXML* ElementDocXML, std::string_view TagName,
                         const std::string& DefaultValue) const;
  std::int64_t ReadInteger(const TElementDocXML* ElementDocXML, std::string_view TagName,
                           std::int64_t DefaultValue) const;
  double ReadDouble(const TElementDocXML* ElementDocXML, std::string_view TagName, double DefaultValue) const;
  bool ReadBoolean(const TElementDocXML* ElementDocXML, std::string_view TagName, bool DefaultValue) const;
  TDateTime ReadDateTime(const TElementDocXML* ElementDocXML, std::string_view TagName,
                         const TDateTime& DefaultValue) const;

  // Whether the element (the root when nullptr) has a child of that name,
  // ignoring ASCII letter case.
  bool TagExists(const TElementDocXML* ElementDocXML, std::string_view TagName) const;

  // Appends the bytes to the file being written as a blob and describes it
  // in a new child TagName of ElementDocXML (through AddElementXML, so
  // nullptr starts a new root). False, with no element, when no file is open
  // for writing or the write fails.
  bool WriteStream(TElementDocXML* ElementDocXML, const std::string& TagName,
                   std::span<const std::uint8_t> Stream);

  // Appends the blob described by the child TagName (exact letter case) at
  // the end of DstStream and returns DstStream's size afterwards. Gives 0
  // and copies nothing when there is no such child, no blob ("BeginPos"
  // -1), no open file, or the blob does not lie inside the file.
  std::int64_t ReadStream(const TElementDocXML* ElementDocXML, std::string_view TagName,
                          std::vector<std::uint8_t>& DstStream) const;

  // Stores a file. One under the program folder (folders compared exactly)
  // is stored as its path from the program folder's final separator on
  // ("\Textures\wood.jpg") with "BeginPos" -1; any other as its full path and
  // an embedded file record. A file of the program folder whose path the
  // document could not give back as it is (a name that is not valid UTF-8,
  // or holds a sequence the reader unescapes) is embedded too. Nothing
  // happens (false) unless the container has a file (open for writing, or
  // FileName exists); an embedded record needs the file open for writing. A
  // source that cannot be read is stored with the bytes that could be read
  // (perhaps none) and gives false.
  bool WriteFile(TElementDocXML* ElementDocXML, const std::string& TagName, const std::string& FileName);

  // The path of a stored file: the program folder joined to a stored tail,
  // or a temporary file (with the stored name's extension, letters, digits,
  // "_" and "-" only) holding an embedded record's bytes, made once for each
  // record while the container is open and shared by every element that
  // names the record; the stored
  // name (without any folder part) for an empty record. The default when
  // the container has no file, there is no such child (ASCII letter case
  // ignored), or the record does not lie inside the file.
  std::string ReadFile(const TElementDocXML* ElementDocXML, std::string_view TagName,
                       const std::string& DefaultValue) const;

 private:
  struct TEmbeddedRecord {
    std::string Name;
    std::int64_t Size = 0;
    std::int64_t DataPos = 0;
  };

  // Int32 count of UTF-16 code units, then the code units, at the end of
  // the file being written.
  bool WriteWideString(const std::string& Value);
  // Reads a length-prefixed string at Pos (advanced past it) that must end
  // at or before Limit and hold at most MaxUnits code units. False, with
  // nothing read and Value left as it was, for anything else.
  bool ReadWideString(std::int64_t& Pos, std::string& Value, std::int64_t Limit, std::int64_t MaxUnits) const;
  // ReadWideString's code units as they are stored (UTF-16LE bytes), into
  // Bytes and Size.
  bool readWideBytes(std::int64_t& Pos, std::unique_ptr<std::uint8_t[]>& Bytes, std::size_t& Size,
                     std::int64_t Limit, std::int64_t MaxUnits) const;
  // The text of stored code units.
  static std::string textOfUnits(const std::uint8_t* Units, std::size_t Size);
  // Appends a record of the file; false when the source could not be read
  // whole or the write failed.
  bool WriteEmbeddedFile(const std::string& NativePath);
  bool ReadEmbeddedFile(std::int64_t BeginPos, TEmbeddedRecord& Record) const;

  bool writing() const { return FFileState == pfsOpen && FWriting; }
  // A value element (nullptr in a streamed document).
  TElementDocXML* writeValue(TElementDocXML* Parent, const std::string& TagName, std::string_view TagValue);
  bool hasFile() const;
  bool append(const void* Data, std::size_t Size);
  bool readAt(std::int64_t Pos, void* Data, std::size_t Size) const;
  std::int64_t fileSize() const;
  void closeDescriptor();

  std::string FFileName;
  TProjectFileState FFileState = pfsClosed;
  TRevazeXML FRevazeXML;
  // The text's code units (UTF-16LE bytes) read by OpenFileUnparsed, kept
  // until ParseText turns them into text and parses it.
  std::unique_ptr<std::uint8_t[]> FUnparsedUnits;
  std::size_t FUnparsedSize = 0;
  std::unique_ptr<TXMLStreamWriter> FStream;  // the document being streamed, if it is
  // The temporary copies of the embedded records read while the container
  // is open, by the records' offsets.
  mutable std::map<std::int64_t, std::string> FExtracted;

  int FFd = -1;
  bool FWriting = false;
  platform::FileReplacement FReplacement;  // the file being written, renamed over FFileName
  std::int64_t FPos = 0;      // end of what has been written
  bool FFlushed = false;      // the last write was a successful FlushXML
  bool FWriteFailed = false;  // some write of this file failed
};

}  // namespace zt
