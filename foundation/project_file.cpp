/*
 * Writes and reads one container file: raw blobs at the front, then an XML text that refers to
 * them by file offset, then the offset of that text. A save runs OpenFile, the Write* calls,
 * FlushXML and CloseFile in that order. The blob writers go through append, which advances FPos,
 * and the offsets they note end up in "BeginPos" children. A read starts at the last bytes of the
 * file, checks the text, parses it into FRevazeXML, and from then on the Read* calls look up
 * elements and fetch blobs through the open descriptor. FFd, FPos, FFlushed and FWriteFailed are
 * shared by all of these steps, and CloseFile resets them.
 */
#include "foundation/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/case_fold.h"
#include "foundation/path_forms.h"
#include "foundation/temp_manager.h"
#include "foundation/utf16.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace zt {
namespace {

// The longest record name read back (in UTF-16 code units); longer ones mark
// a record as damaged.
constexpr std::int64_t kMaxRecordNameUnits = 32767;
// The longest extension (after its ".") given to an extracted file.
constexpr std::size_t kMaxExtensionChars = 15;
// Both copy loops, embedding and extracting, move 65536 bytes at a time, so a large file is not
// held in memory whole.
constexpr std::size_t kCopyChunk = 1 << 16;

// A null parent is accepted and finds nothing, so the typed readers give their default when the
// document has no root.
const TElementDocXML* findNoCase(const TElementDocXML* parent, std::string_view name) {
  if (parent == nullptr) return nullptr;
  for (const auto& child : parent->Elements())
    if (SameAsciiIgnoringCase(child->Name(), name)) return child.get();
  return nullptr;
}

const TElementDocXML* findExact(const TElementDocXML* parent, std::string_view name) {
  if (parent == nullptr || name.empty()) return nullptr;
  for (const auto& child : parent->Elements())
    if (child->Name() == name) return child.get();
  return nullptr;
}

// Shifting makes the stored order independent of the machine: putLE(out, 0x0102, 4) appends 02 01
// 00 00.
void putLE(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void storeLE(std::uint8_t* out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Starts at the last byte, which is the highest, and shifts each earlier one in below it: 02 01 00
// 00 gives 0x0102 again.
std::uint64_t getLE(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::int64_t getInt64(const std::uint8_t* p) { return static_cast<std::int64_t>(getLE(p, 8)); }
std::int32_t getInt32(const std::uint8_t* p) {
  // The step through 32 unsigned bits keeps the sign: four bytes FF give -1, not 4294967295, and
  // the callers' tests for a negative count depend on that.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(p, 4)));
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Both separators end a folder part, because stored paths use "\" and native ones "/":
// "C:\pics\a.jpg" gives "a.jpg". A path that ends in a separator gives an empty name.
std::string nameOf(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

// The extension of a stored name, safe to put after a number in the
// temporary folder: "." and up to 15 letters, digits, "_" or "-".
std::string safeExtension(std::string_view storedName) {
  const std::string name = nameOf(storedName);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = ".";
  // ext already holds its ".", so the test against 15 lets a sixteenth character in: the dot and
  // 15 more. Characters that are left out do not count towards the limit.
  for (std::size_t i = dot + 1; i < name.size() && ext.size() <= kMaxExtensionChars; ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
      ext += c;
  }
  // A lone "." means that no usable character was left, and it is given as no extension at all.
  return ext.size() > 1 ? ext : std::string();
}

std::string decimal(std::int64_t v) { return std::to_string(v); }

// Whether an element text comes back from a saved document as the same
// bytes: the document holds UTF-16 (so the text must be valid UTF-8) and its
// reader unescapes some sequences.
bool survivesTheDocument(const std::string& text) {
  // Makes the real round trip in memory, through the same writer, UTF-16 conversion and reader a
  // saved document uses, so no separate list of troublesome sequences has to be kept in step with
  // them.
  TRevazeXML written;
  written.CreateRoot("t")->SetText(text);
  TRevazeXML read;
  read.LoadFromString(utf16ToUtf8(utf8ToUtf16(written.AsString())));
  return read.Root() != nullptr && read.Root()->Text() == text;
}

// The stored tail of a file below the program folder (from the folder's
// final separator on), or nothing when the file is not below it or its tail
// would not lead back to the same file. Folders compare exactly: on this
// system letter case tells files apart.
std::optional<std::string> programFolderTail(const std::string& native, const std::string& program) {
  const std::size_t slash = native.rfind('/');
  const std::string_view folder =
      slash == std::string::npos ? std::string_view() : std::string_view(native).substr(0, slash + 1);
  // Program is expected to end in "/", which keeps "/opt/app2/x" from matching "/opt/app/". The
  // test for an empty program also protects the subtraction in the next step.
  if (program.empty() || !folder.starts_with(program)) return std::nullopt;
  // One less than the folder's length keeps its final separator: with "/opt/app/" (9 characters)
  // the tail of "/opt/app/Textures/wood.jpg" starts at index 8 and is stored as
  // "\Textures\wood.jpg".
  std::string stored = toStoredPath(native.substr(program.size() - 1));
  if (!survivesTheDocument(stored)) return std::nullopt;
  return stored;
}

}  // namespace

bool IsValidDate(int Year, int Month, int Day) {
  // The month must be checked before it is used as an index into kDays.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap years only when divisible by 400: 2000 has 29 February, 1900 does not.
  const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  const int days = Month == 2 && leap ? 29 : kDays[Month - 1];
  return Day <= days;
}

TProjectFile::TProjectFile() = default;

// The result of CloseFile is lost here, so a caller that has to know whether a save succeeded must
// call CloseFile itself.
TProjectFile::~TProjectFile() { CloseFile(); }

void TProjectFile::SetFileName(const std::string& FileName) {
  // Setting the same name again leaves an open file open, with its write state intact.
  if (FileName == FFileName) return;
  CloseFile();
  FFileName = FileName;
}

// --- the file ---------------------------------------------------------------

bool TProjectFile::hasFile() const { return FFd >= 0 || isRegularFile(FFileName); }

// Gives 0 when nothing is open or the size cannot be read; the range checks of the callers then
// refuse every non-empty blob.
std::int64_t TProjectFile::fileSize() const {
  struct stat st{};
  if (FFd < 0 || ::fstat(FFd, &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

bool TProjectFile::readAt(std::int64_t Pos, void* Data, std::size_t Size) const {
  return platform::readExactlyAt(FFd, Data, Size, Pos).ok();
}

bool TProjectFile::append(const void* Data, std::size_t Size) {
  if (!writing() || FWriteFailed) return false;
  // Cleared before the write, so data appended after a FlushXML calls for another FlushXML, or
  // CloseFile discards the file.
  FFlushed = false;
  if (!platform::writeAllAt(FFd, Data, Size, FPos).ok()) {
    // The failure is sticky: later appends are refused and CloseFile will not put this file in
    // place of the old one. FPos stays at the end of the last complete write.
    FWriteFailed = true;
    return false;
  }
  FPos += static_cast<std::int64_t>(Size);
  return true;
}

// Meant for a descriptor opened for reading. During a write FFd belongs to FReplacement and must
// not be closed here.
void TProjectFile::closeDescriptor() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

void TProjectFile::OpenFile(bool ReadOnly, int OffsetFromEnd) {
  if (ReadOnly) {
    OpenFileUnparsed(OffsetFromEnd);
    ParseText();
    return;
  }
  // The previous file has to be finished first, because FReplacement and the write flags serve one
  // file at a time.
  CloseFile();
  const platform::Status begun = FReplacement.begin(FFileName);
  // The platform's text names the file and the reason ("the file is
  // read-only").
  if (!begun.ok()) throw EProjectFileError(begun.message);
  // Borrowed, not owned: FReplacement keeps the descriptor and ends its life in CloseFile.
  FFd = FReplacement.fd();
  FWriting = true;
  FPos = 0;
  FFlushed = false;
  FWriteFailed = false;
  FFileState = pfsOpen;
}

void TProjectFile::OpenFileUnparsed(int OffsetFromEnd) {
  CloseFile();
  platform::FileDescriptor file;
  struct stat st{};
  const platform::Status opened = platform::openRegularFile(FFileName, O_RDONLY, file, &st);
  if (!opened.ok()) {
    if (opened.kind == platform::ErrorKind::NotAFile)
      throw EProjectFileError("Cannot open file \"" + FFileName + "\". Not a regular file");
    throw EProjectFileError("Cannot open file \"" + FFileName + "\". " + std::strerror(opened.error));
  }
  // Ownership passes from the local guard to FFd, so every failure from here on has to close it
  // explicitly.
  FFd = file.release();
  FWriting = false;

  // Every offset and count is checked against the file before it is used:
  // a file too short for its trailer, or a trailer pointing elsewhere, reads
  // as an empty text and so fails the header test below.
  const std::int64_t size = static_cast<std::int64_t>(st.st_size);
  // Position of the last Int64. For a container of 5212 bytes with nothing behind it this is 5204;
  // with 100 trailing bytes in a file of 5312 it is 5204 again.
  const std::int64_t trailer = size - 8 - static_cast<std::int64_t>(OffsetFromEnd);
  // The text stays in its stored code units until ParseText: a text that
  // starts with "<?xml" is one whose first five units are those letters.
  std::unique_ptr<std::uint8_t[]> units;
  std::size_t unitBytes = 0;
  std::uint8_t buf[8];
  // The upper bound refuses a negative OffsetFromEnd, which would place the trailer past the end
  // of the file.
  if (trailer >= 0 && trailer <= size - 8 && readAt(trailer, buf, 8)) {
    std::int64_t pos = getInt64(buf);
    // Leaves room for the 4 bytes of the count between the text's offset and the trailer.
    if (pos >= 0 && pos <= trailer - 4) {
      try {
        // The trailer is the limit, so the text cannot run into its own offset. With the count at
        // 5000 and the trailer at 5204, at most 200 bytes, or 100 code units, are accepted.
        readWideBytes(pos, units, unitBytes, trailer, INT32_MAX);
      } catch (const std::bad_alloc&) {
        units.reset();
        unitBytes = 0;
      }
    }
  }
  static constexpr std::uint8_t kHeader[] = {'<', 0, '?', 0, 'x', 0, 'm', 0, 'l', 0};
  // The length is tested first: units may be null or shorter than the ten header bytes, and memcmp
  // must not run then.
  if (unitBytes < sizeof kHeader || std::memcmp(units.get(), kHeader, sizeof kHeader) != 0) {
    // Closed before the message is built, so the exception leaves no file open. FFileState is
    // still pfsClosed from the CloseFile at the start.
    closeDescriptor();
    std::string text;
    try {
      text = textOfUnits(units.get(), unitBytes);
    } catch (const std::bad_alloc&) {
      text.clear();
    }
    throw EProjectFileError("Invalid file header (" + text + ")");
  }
  // Cleared only once the new text has passed its test, so a failed open leaves the previous
  // document in memory.
  FRevazeXML.Clear();
  FUnparsedUnits = std::move(units);
  FUnparsedSize = unitBytes;
  FFileState = pfsOpen;
}

void TProjectFile::ParseText(const TRootChildRead& OnRootChild) {
  std::string text;
  {
    // Moved into this inner block so that the raw code units are freed before parsing starts;
    // otherwise a large text would be held in two forms beside the growing tree. With the members
    // emptied, a repeated call has no text to parse.
    const std::unique_ptr<std::uint8_t[]> units = std::move(FUnparsedUnits);
    const std::size_t size = std::exchange(FUnparsedSize, 0);
    text = textOfUnits(units.get(), size);
  }
  if (!text.empty()) FRevazeXML.LoadFromString(text, OnRootChild);
}

void TProjectFile::StreamDocument() {
  // The 4 bytes reserved in front of the text take the count that FlushXML stores there. An
  // existing stream is kept, because replacing it would lose the elements already written.
  if (writing() && !FStream) FStream = std::make_unique<TXMLStreamWriter>(4);
}

bool TProjectFile::FlushXML() {
  if (!writing()) return false;
  // The offset at which this block begins; it becomes the trailer that leads a reader back to the
  // count.
  const std::int64_t p = FPos;
  if (FStream) {
    // The text is already UTF-16LE, with room for the count ahead of it and
    // for the offset behind it.
    try {
      if (!FStream->Finish()) return false;
    } catch (const std::bad_alloc&) {
      FWriteFailed = true;
      return false;
    }
    const std::size_t units = FStream->TextUnits();
    // The reader takes the count as a signed Int32, so a larger one would come back as negative
    // and the file could not be opened.
    if (units > static_cast<std::size_t>(INT32_MAX)) {
      FWriteFailed = true;
      return false;
    }
    std::uint8_t* block = FStream->Buffer();
    storeLE(block, units, 4);
    storeLE(block + FStream->Size(), static_cast<std::uint64_t>(p), 8);
    // Size() includes the reserved 4 bytes, so the offset goes directly behind the text, and
    // count, text and offset leave in a single write.
    if (!append(block, FStream->Size() + 8)) return false;
    FFlushed = true;
    return true;
  }
  std::unique_ptr<std::uint8_t[]> block;
  std::size_t size = 0;
  try {
    const std::string xml = FRevazeXML.AsString();
    // The text goes straight into the block as UTF-16LE: one code unit at
    // most for each byte of UTF-8, so twice its bytes is room enough.
    block = std::make_unique_for_overwrite<std::uint8_t[]>(4 + 2 * xml.size() + 8);
    const std::size_t units = utf8ToUtf16LE(xml, block.get() + 4);
    if (units > static_cast<std::size_t>(INT32_MAX)) {
      FWriteFailed = true;
      return false;
    }
    storeLE(block.get(), units, 4);
    // For 100 code units written at offset 5000 the count takes bytes 0 to 3, the text 4 to 203
    // and the offset 5000 bytes 204 to 211, which makes 212 bytes in all.
    storeLE(block.get() + 4 + 2 * units, static_cast<std::uint64_t>(p), 8);
    size = 4 + 2 * units + 8;
  } catch (const std::bad_alloc&) {
    FWriteFailed = true;
    return false;
  }
  if (!append(block.get(), size)) return false;
  FFlushed = true;
  return true;
}

bool TProjectFile::CloseFile() {
  bool ok = true;
  if (FFd >= 0) {
    if (FWriting) {
      // The order matters: commit is reached only when the last append was a complete FlushXML and
      // no write failed, so a partial file never replaces the old one.
      ok = FFlushed && !FWriteFailed && FReplacement.commit().ok();
      FReplacement.abandon();
      // Only forgotten, not closed, since the descriptor belonged to FReplacement.
      FFd = -1;
    } else {
      closeDescriptor();
    }
  }
  FFd = -1;
  FStream.reset();
  FUnparsedUnits.reset();
  FUnparsedSize = 0;
  // The keys are offsets in the file just closed; kept, they could hand out a wrong copy for a
  // record at the same offset of the next file. FRevazeXML is not touched, so the document stays
  // usable after closing.
  FExtracted.clear();
  FWriting = false;
  FPos = 0;
  FFlushed = false;
  FWriteFailed = false;
  FFileState = pfsClosed;
  return ok;
}

// --- length-prefixed strings and embedded records ---------------------------

bool TProjectFile::WriteWideString(const std::string& Value) {
  // The count is in UTF-16 code units, not in bytes or characters: a character outside the basic
  // plane counts as two.
  const std::u16string units = utf8ToUtf16(Value);
  if (units.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  std::vector<std::uint8_t> bytes;
  putLE(bytes, units.size(), 4);
  appendUtf16LE(units, bytes);
  return append(bytes.data(), bytes.size());
}

bool TProjectFile::readWideBytes(std::int64_t& Pos, std::unique_ptr<std::uint8_t[]>& Bytes, std::size_t& Size,
                                 std::int64_t Limit, std::int64_t MaxUnits) const {
  // Too few bytes left for the count: nothing is read.
  if (FFd < 0 || Pos < 0 || Limit - Pos < 4) return false;
  std::uint8_t buf[4];
  if (!readAt(Pos, buf, 4)) return false;
  const std::int64_t count = getInt32(buf);
  // The count is bounded before anything is allocated, so a damaged length cannot ask for more
  // memory than the file has bytes. Doubling in 64 bits cannot overflow for a value that came from
  // an Int32.
  if (count < 0 || count > MaxUnits || count * 2 > Limit - Pos - 4) return false;
  const std::size_t size = static_cast<std::size_t>(count) * 2;
  // Every byte is read over: none needs clearing first.
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (size > 0 && !readAt(Pos + 4, bytes.get(), size)) return false;
  // Pos and the outputs change only here, after the last step that can fail. An empty string also
  // succeeds, with Size 0.
  Bytes = std::move(bytes);
  Size = size;
  Pos += 4 + count * 2;
  return true;
}

std::string TProjectFile::textOfUnits(const std::uint8_t* Units, std::size_t Size) {
  return utf16ToUtf8(utf16FromBytes(Units, Size));
}

bool TProjectFile::ReadWideString(std::int64_t& Pos, std::string& Value, std::int64_t Limit,
                                  std::int64_t MaxUnits) const {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  if (!readWideBytes(Pos, bytes, size, Limit, MaxUnits)) return false;
  Value = textOfUnits(bytes.get(), size);
  return true;
}

bool TProjectFile::WriteEmbeddedFile(const std::string& NativePath) {
  if (!WriteWideString(nameOf(NativePath))) return false;
  // The size field is written as zero first and its place remembered, because the number of bytes
  // is known only after the copy. If the source cannot be opened, the zero stays and the record is
  // still well formed.
  const std::int64_t sizePos = FPos;
  std::vector<std::uint8_t> sizeField;
  putLE(sizeField, 0, 8);
  if (!append(sizeField.data(), sizeField.size())) return false;

  // Copy first, then patch the size to the bytes actually stored.
  bool readOk = false;
  std::int64_t copied = 0;
  platform::FileDescriptor src;
  if (platform::openRegularFile(NativePath, O_RDONLY, src).ok()) {
    readOk = true;
    std::vector<char> buf(kCopyChunk);
    for (;;) {
      std::size_t n = 0;
      // A failed read ends the copy but keeps the chunks already stored; readOk then carries the
      // failure to the caller.
      if (!platform::readUpTo(src.get(), buf.data(), buf.size(), n).ok()) {
        readOk = false;
        break;
      }
      // append has set FWriteFailed in this case, and the test after the loop picks it up.
      if (n > 0 && !append(buf.data(), n)) break;
      copied += static_cast<std::int64_t>(n);
      // A short chunk marks the end of the source. A file of exactly 131072 bytes takes two full
      // chunks and a third read of 0 bytes.
      if (n < buf.size()) break;
    }
  }
  if (FWriteFailed) return false;
  if (copied > 0) {
    sizeField.clear();
    putLE(sizeField, static_cast<std::uint64_t>(copied), 8);
    // Written directly at sizePos, because append would put the field at the end of the file and
    // move FPos.
    if (!platform::writeAllAt(FFd, sizeField.data(), sizeField.size(), sizePos).ok()) {
      FWriteFailed = true;
      return false;
    }
  }
  return readOk;
}

bool TProjectFile::ReadEmbeddedFile(std::int64_t BeginPos, TEmbeddedRecord& Record) const {
  const std::int64_t size = fileSize();
  if (BeginPos < 0 || BeginPos > size) return false;
  std::int64_t pos = BeginPos;
  std::string name;
  if (!ReadWideString(pos, name, size, kMaxRecordNameUnits)) return false;
  if (size - pos < 8) return false;
  std::uint8_t buf[8];
  if (!readAt(pos, buf, 8)) return false;
  const std::int64_t bytes = getInt64(buf);
  pos += 8;
  // Compared with what is left rather than added to pos, which a huge stored size could overflow:
  // with 1000 bytes in the file and pos at 900, at most 100 are accepted. Record is filled only
  // after this test.
  if (bytes < 0 || bytes > size - pos) return false;
  Record.Name = std::move(name);
  Record.Size = bytes;
  Record.DataPos = pos;
  return true;
}

// --- elements ---------------------------------------------------------------

TElementDocXML* TProjectFile::AddElementXML(const std::string& ElementName, TElementDocXML* Root) {
  if (FStream) {
    if (Root != nullptr) return FStream->AddElement(Root, ElementName);
    // A streamed document keeps no tree, so one left from earlier use is emptied before the stream
    // gets its root.
    FRevazeXML.Clear();
    return FStream->Start(ElementName);
  }
  if (Root != nullptr) return Root->AddElement(ElementName);
  return FRevazeXML.CreateRoot(ElementName);
}

TElementDocXML* TProjectFile::GetElementXML(std::string_view ElementName, TElementDocXML* Root) const {
  // The const_cast only gives back write access to this object's own tree, or to the Root that the
  // caller passed as non-const.
  return const_cast<TElementDocXML*>(findExact(Root != nullptr ? Root : GetRoot(), ElementName));
}

bool TProjectFile::TagExists(const TElementDocXML* ElementDocXML, std::string_view TagName) const {
  return findNoCase(ElementDocXML != nullptr ? ElementDocXML : GetRoot(), TagName) != nullptr;
}

// --- typed values -------------------------------------------------------------

TElementDocXML* TProjectFile::writeValue(TElementDocXML* Parent, const std::string& TagName,
                                         std::string_view TagValue) {
  if (Parent == nullptr) return nullptr;
  if (FStream) {
    FStream->AddValue(Parent, TagName, TagValue);
    // nullptr here does not mean failure: the value has gone to the stream, and no element exists
    // to return.
    return nullptr;
  }
  TElementDocXML* e = Parent->AddElement(TagName);
  e->SetText(std::string(TagValue));
  return e;
}

TElementDocXML* TProjectFile::WriteString(TElementDocXML* ElementDocXML, const std::string& TagName,
                                          const std::string& TagValue) {
  return writeValue(ElementDocXML, TagName, TagValue);
}

TElementDocXML* TProjectFile::WriteInteger(TElementDocXML* ElementDocXML, const std::string& TagName,
                                           std::int64_t TagValue) {
  // The longest Int64, -9223372036854775808, has 20 characters, so to_chars always has room and
  // its error code needs no test.
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, TagValue);
  return writeValue(ElementDocXML, TagName, std::string_view(text, std::size_t(written.ptr - text)));
}

TElementDocXML* TProjectFile::WriteDouble(TElementDocXML* ElementDocXML, const std::string& TagName,
                                          double TagValue) {
  char text[kGeneral15Size];
  return writeValue(ElementDocXML, TagName, std::string_view(text, formatGeneral15(TagValue, DecimalMark, text)));
}

TElementDocXML* TProjectFile::WriteBoolean(TElementDocXML* ElementDocXML, const std::string& TagName,
                                           bool TagValue) {
  // ReadBoolean takes every number other than zero as true, so "-1" reads back as true.
  return writeValue(ElementDocXML, TagName, TagValue ? "-1" : "0");
}

TElementDocXML* TProjectFile::WriteDateTime(TElementDocXML* ElementDocXML, const std::string& TagName,
                                            const TDateTime& TagValue) {
  // The fields are written unchecked and Millisecond is left out: 5 March 2021, 7:04:09 becomes
  // "5.3.2021 7:4:9".
  const std::string text = std::to_string(TagValue.Day) + "." + std::to_string(TagValue.Month) + "." +
                           std::to_string(TagValue.Year) + " " + std::to_string(TagValue.Hour) + ":" +
                           std::to_string(TagValue.Minute) + ":" + std::to_string(TagValue.Second);
  return WriteString(ElementDocXML, TagName, text);
}

std::string TProjectFile::ReadString(const TElementDocXML* ElementDocXML, std::string_view TagName,
                                     const std::string& DefaultValue) const {
  const TElementDocXML* e = findNoCase(ElementDocXML != nullptr ? ElementDocXML : GetRoot(), TagName);
  return e != nullptr ? e->Text() : DefaultValue;
}

std::int64_t TProjectFile::ReadInteger(const TElementDocXML* ElementDocXML, std::string_view TagName,
                                       std::int64_t DefaultValue) const {
  return parseInteger(ReadString(ElementDocXML, TagName, {})).value_or(DefaultValue);
}

double TProjectFile::ReadDouble(const TElementDocXML* ElementDocXML, std::string_view TagName,
                                double DefaultValue) const {
  std::string text = ReadString(ElementDocXML, TagName, {});
  // Either mark becomes the current one, so a document written with "2,5" still reads as 2.5 where
  // DecimalMark is ".".
  for (char& c : text)
    if (c == '.' || c == ',') c = DecimalMark;
  return parseDecimal(text, DecimalMark).value_or(DefaultValue);
}

bool TProjectFile::ReadBoolean(const TElementDocXML* ElementDocXML, std::string_view TagName,
                               bool DefaultValue) const {
  const std::string text = ReadString(ElementDocXML, TagName, {});
  // Numbers are tried before the words, so "0" and "-1" are settled here, and only other texts
  // reach the comparisons below.
  if (const auto v = parseDecimal(text, DecimalMark)) return *v != 0;
  if (SameAsciiIgnoringCase(text, "true")) return true;
  if (SameAsciiIgnoringCase(text, "false")) return false;
  return DefaultValue;
}

TDateTime TProjectFile::ReadDateTime(const TElementDocXML* ElementDocXML, std::string_view TagName,
                                     const TDateTime& DefaultValue) const {
  const std::string text = ReadString(ElementDocXML, TagName, {});
  std::size_t chars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  if (chars < 3) return DefaultValue;

  int fields[3] = {DefaultValue.Day, DefaultValue.Month, DefaultValue.Year};
  // The added "." closes the last field, so the loop needs no special case for the year. A text
  // without a space is taken whole.
  const std::string datePart = text.substr(0, text.find(' ')) + ".";
  std::size_t start = 0;
  int field = 0;
  // Traced for "5.3.2021 7:4:9": the dots of "5.3.2021." stand at 1, 3 and 8 and give 5, 3 and
  // 2021. Starting at 1 means that a leading "." does not end an empty first field.
  for (std::size_t i = 1; i < datePart.size() && field < 3; ++i) {
    if (datePart[i] != '.') continue;
    const auto v = parseInteger(std::string_view(datePart).substr(start, i - start));
    if (v && *v >= INT_MIN && *v <= INT_MAX) fields[field] = static_cast<int>(*v);
    start = i + 1;
    ++field;
  }
  // Checked after the default's fields have been mixed in, since the combination can be impossible
  // even when each number was read well: "31.4.2020" gives the default.
  if (!IsValidDate(fields[2], fields[1], fields[0])) return DefaultValue;
  TDateTime result;
  result.Year = fields[2];
  result.Month = fields[1];
  result.Day = fields[0];
  return result;
}

// --- blobs ------------------------------------------------------------------

bool TProjectFile::WriteStream(TElementDocXML* ElementDocXML, const std::string& TagName,
                               std::span<const std::uint8_t> Stream) {
  if (!writing()) return false;
  const std::int64_t begin = FPos;
  // The blob goes out before its element, so a failed write leaves no element pointing at bytes
  // that are not there. An empty stream writes nothing but still gets an element with count 0.
  if (!Stream.empty() && !append(Stream.data(), Stream.size())) return false;
  if (FWriteFailed) return false;
  // AddElementXML is used rather than a value writer, because a value writer returns nullptr in a
  // streamed document and "BeginPos" needs a parent.
  TElementDocXML* e = AddElementXML(TagName, ElementDocXML);
  e->SetText(decimal(static_cast<std::int64_t>(Stream.size())));
  WriteInteger(e, "BeginPos", begin);
  return true;
}

std::int64_t TProjectFile::ReadStream(const TElementDocXML* ElementDocXML, std::string_view TagName,
                                      std::vector<std::uint8_t>& DstStream) const {
  const TElementDocXML* e = findExact(ElementDocXML != nullptr ? ElementDocXML : GetRoot(), TagName);
  if (e == nullptr || FFd < 0) return 0;
  const std::int64_t begin = ReadInteger(e, "BeginPos", -1);
  if (begin == -1) return 0;
  const std::int64_t count = parseInteger(e->Text()).value_or(0);
  const std::int64_t size = fileSize();
  // Both numbers come from the document text, so they are held against the real file size before
  // the buffer grows.
  if (begin < 0 || begin > size || count < 0 || count > size - begin) return 0;
  if (count > 0) {
    // Remembered so that a failed allocation or read can cut DstStream back to what the caller
    // had.
    const std::size_t old = DstStream.size();
    try {
      DstStream.resize(old + static_cast<std::size_t>(count));
    } catch (const std::exception&) {
      DstStream.resize(old);
      return 0;
    }
    if (!readAt(begin, DstStream.data() + old, static_cast<std::size_t>(count))) {
      DstStream.resize(old);
      return 0;
    }
  }
  // The whole size of DstStream, not the blob's: 100 bytes already there and a blob of 50 give
  // 150.
  return static_cast<std::int64_t>(DstStream.size());
}

bool TProjectFile::WriteFile(TElementDocXML* ElementDocXML, const std::string& TagName,
                             const std::string& FileName) {
  // A path below the program folder adds no blob, so an existing FileName is enough for it;
  // embedding needs the file open for writing and is tested further down.
  if (!writing() && !hasFile()) return false;
  const std::string native = toNativePath(FileName);
  if (const auto tail = programFolderTail(native, withFinalSlash(platform::programFolder()))) {
    TElementDocXML* e = AddElementXML(TagName, ElementDocXML);
    e->SetText(*tail);
    WriteInteger(e, "BeginPos", -1);
    return true;
  }
  // Any other file, and one of the program folder whose name a document
  // cannot hold, is embedded.
  if (!writing()) return false;
  const std::int64_t begin = FPos;
  const bool ok = WriteEmbeddedFile(native);
  if (FWriteFailed) return false;
  // Reached even when the source could not be read: the element then describes the shortened or
  // empty record, and ok tells the caller. Only a failed write leaves the document without an
  // element.
  TElementDocXML* e = AddElementXML(TagName, ElementDocXML);
  e->SetText(toStoredPath(native));
  WriteInteger(e, "BeginPos", begin);
  return ok;
}

std::string TProjectFile::ReadFile(const TElementDocXML* ElementDocXML, std::string_view TagName,
                                   const std::string& DefaultValue) const {
  if (!hasFile()) return DefaultValue;
  const TElementDocXML* e = findNoCase(ElementDocXML != nullptr ? ElementDocXML : GetRoot(), TagName);
  if (e == nullptr) return DefaultValue;
  const std::int64_t begin = ReadInteger(e, "BeginPos", -1);
  // A missing or unreadable "BeginPos" counts as -1 too, so such an element is taken as a path
  // below the program folder.
  if (begin == -1) return withFinalSlash(platform::programFolder()) + toNativePath(e->Text());
  // hasFile also accepts a closed container whose FileName exists, but an embedded record can be
  // read only through an open descriptor.
  if (FFd < 0) return DefaultValue;

  TEmbeddedRecord record;
  try {
    if (!ReadEmbeddedFile(begin, record)) return DefaultValue;
  } catch (const std::bad_alloc&) {
    return DefaultValue;
  }
  if (record.Size == 0) return nameOf(record.Name);
  // Each record is extracted once while the container is open: every
  // element that names it shares the copy.
  if (const auto known = FExtracted.find(begin); known != FExtracted.end()) {
    struct stat st{};
    if (::stat(known->second.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == record.Size)
      return known->second;
  }

  const std::string path = TempManager().AddFile(safeExtension(record.Name));
  if (path.empty()) return DefaultValue;
  platform::FileDescriptor dst;
  // O_EXCL makes the open fail if the name already exists, so no other file is overwritten, and
  // 0600 limits the copy to its owner.
  if (!platform::openRegularFile(path, O_WRONLY | O_CREAT | O_EXCL, dst, nullptr, 0600).ok()) return DefaultValue;
  bool ok = true;
  std::vector<char> buf(kCopyChunk);
  std::int64_t pos = record.DataPos;
  std::int64_t left = record.Size;
  // A record of 150000 bytes is copied as 65536, 65536 and 18928. Any failure ends the loop, and
  // the partial copy is removed below.
  while (ok && left > 0) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buf.size())));
    ok = readAt(pos, buf.data(), n) && platform::writeAll(dst.get(), buf.data(), n).ok();
    pos += static_cast<std::int64_t>(n);
    left -= static_cast<std::int64_t>(n);
  }
  // close stands first so that it runs even after a failed copy, and its own result counts because
  // a write error may show only at that point.
  ok = dst.close().ok() && ok;
  if (!ok) {
    ::unlink(path.c_str());
    return DefaultValue;
  }
  // Entered only after a complete copy, replacing an entry whose file had gone.
  FExtracted[begin] = path;
  return path;
}

}  // namespace zt
