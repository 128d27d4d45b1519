#include "foundation/app_log.h"

#include <cxxabi.h>
#include <fcntl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace zt {
namespace {

void appendNumber(std::string& out, long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

std::string dataFolderPath() {
  try {
    return platform::dataHome() + "/Orvane Software/Zentavo/";
  } catch (...) {
    return {};
  }
}

void makeFolder(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
}

}  // namespace

std::string ExceptionClassName(const std::exception& e) {
  if (const auto* named = dynamic_cast<const NamedException*>(&e)) {
    try {
      return named->ClassName();
    } catch (...) {
      // fall back to the type name
    }
  }
  return DemangledTypeName(typeid(e));
}

std::string DemangledTypeName(const std::type_info& type) {
  const char* raw = type.name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : raw;
  std::free(demangled);
  return name;
}

std::string LogStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto sinceEpoch = when.time_since_epoch();
  auto secs = duration_cast<seconds>(sinceEpoch);
  auto ms = duration_cast<milliseconds>(sinceEpoch - secs).count();
  if (ms < 0) {  // before the epoch: borrow a second
    ms += 1000;
    secs -= seconds(1);
  }
  const std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return "0000-00-00 00:00:00.000";
  std::string out;
  out.reserve(23);
  appendNumber(out, static_cast<long>(tm.tm_year) + 1900, 4);
  out += '-';
  appendNumber(out, tm.tm_mon + 1, 2);
  out += '-';
  appendNumber(out, tm.tm_mday, 2);
  out += ' ';
  appendNumber(out, tm.tm_hour, 2);
  out += ':';
  appendNumber(out, tm.tm_min, 2);
  out += ':';
  appendNumber(out, tm.tm_sec, 2);
  out += '.';
  appendNumber(out, static_cast<long>(ms), 3);
  return out;
}

// Appends each line and "\n" to one file with a single write(). A line break
// inside a line is stored as a blank, so each report stays one line of the
// file. The file is opened on the first line and kept open; a file that
// cannot be opened is tried again on the next line.
class TAppLog::FileWriter : public TAppLog::LineWriter {
 public:
  explicit FileWriter(std::string path) : path_(std::move(path)) {}
  ~FileWriter() override { closeFile(); }

  void setPath(std::string path) {
    closeFile();
    path_ = std::move(path);
  }

  void WriteLine(const std::string& line) override {
    if (!file_.valid()) {
      if (path_.empty()) return;
      if (!platform::openRegularFile(path_, O_WRONLY | O_CREAT | O_APPEND, file_, nullptr, 0644).ok()) return;
    }
    std::string buffer;
    buffer.reserve(line.size() + 1);
    for (char ch : line) buffer += (ch == '\n' || ch == '\r') ? ' ' : ch;
    buffer += '\n';
    // A line that cannot be written is dropped.
    (void)platform::writeAll(file_.get(), buffer.data(), buffer.size());
  }

 private:
  void closeFile() { file_.reset(); }

  std::string path_;
  platform::FileDescriptor file_;
};

TAppLog::TAppLog() : TAppLog(nullptr) {
  std::string path = appDataPath_.empty() ? std::string() : appDataPath_ + logFileName_;
  auto writer = std::make_unique<FileWriter>(std::move(path));
  fileWriter_ = writer.get();
  writer_ = std::move(writer);
  WriteLine("APPBEGIN");
}

TAppLog::TAppLog(std::unique_ptr<LineWriter> writer)
    : appDataPath_(dataFolderPath()), logFileName_("Log.txt"), writer_(std::move(writer)) {
  makeFolder(appDataPath_);
  FirstLogStr = true;
  // (The default constructor passes no writer here, installs its file writer
  // and then hands "APPBEGIN" itself.)
  if (writer_) WriteLine("APPBEGIN");
}

TAppLog::~TAppLog() { WriteLine("APPEND"); }

void TAppLog::WriteLine(const std::string& line) {
  std::lock_guard<std::mutex> guard(writeLock_);
  if (!writer_) return;
  try {
    writer_->WriteLine(line);
  } catch (...) {
    // a writer's failure drops the line
  }
}

void TAppLog::LogI(const std::string& Info) { WriteLine("I: " + Info); }

void TAppLog::LogW(const std::string& Warning) { WriteLine("W: " + Warning); }

void TAppLog::LogE(const std::exception& Exception) {
  std::string line = "E: ";
  line += ExceptionClassName(Exception);
  line += " - ";
  line += Exception.what();
  WriteLine(line);
}

void TAppLog::LogToStrings(const std::string& Str) {
  std::string line = LogStamp(std::chrono::system_clock::now());
  line += ": ";
  line += Str;
  std::lock_guard<std::mutex> guard(lock_);
  strings_.push_back(std::move(line));
}

std::vector<std::string> TAppLog::Strings() const {
  std::lock_guard<std::mutex> guard(lock_);
  return strings_;
}

std::string TAppLog::LogFileName() const {
  std::lock_guard<std::mutex> guard(lock_);
  return logFileName_;
}

void TAppLog::SetLogFileName(const std::string& name) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    logFileName_ = name;
  }
  std::lock_guard<std::mutex> guard(writeLock_);
  if (fileWriter_ != nullptr) fileWriter_->setPath(appDataPath_.empty() ? std::string() : appDataPath_ + name);
}

std::unique_ptr<TAppLog::LineWriter> TAppLog::SetLineWriter(std::unique_ptr<LineWriter> writer) {
  std::lock_guard<std::mutex> guard(writeLock_);
  fileWriter_ = dynamic_cast<FileWriter*>(writer.get());
  std::swap(writer_, writer);
  return writer;
}

TAppLog& AppLog() {
  static TAppLog log;
  return log;
}

}  // namespace zt
