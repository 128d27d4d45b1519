#pragma once
// The application log.
//
// Progress steps (information), recoverable problems (warnings) and caught
// errors (exceptions) each become one line that is handed to the log's line
// writer: "I: " + text, "W: " + text, "E: " + class name + " - " + message.
// A log hands "APPBEGIN" to its writer when it is made and "APPEND" when it is
// destroyed. Separately, LogToStrings keeps time-stamped lines in memory.
//
// The log is called from the UI thread, the render threads and the picture
// loader thread: every line reaches the writer whole, one call at a time. The
// log never throws; a line that cannot be stored is dropped.
//
// The default writer appends each line and "\n" to "Log.txt" in the per-user
// data folder, with one write() per line (O_APPEND, no fsync). Tests give a
// log a writer of their own.

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace zt {

// Our own exception types may derive from this as well as from
// std::exception to report a fixed class name in "E: " lines instead of the
// demangled C++ type name.
class NamedException {
 public:
  virtual ~NamedException() = default;
  virtual std::string ClassName() const = 0;
};

// The class name reported for an exception: NamedException::ClassName when the
// exception has one, else its demangled dynamic type ("std::runtime_error").
std::string ExceptionClassName(const std::exception& e);
// A type's name as the source writes it ("zt::app::TFormAbout").
std::string DemangledTypeName(const std::type_info& type);

// "YYYY-MM-DD HH:MM:SS.mmm" in local time, independent of the C locale.
std::string LogStamp(std::chrono::system_clock::time_point when);

class TAppLog {
 public:
  // Where the lines go. WriteLine is never called by two threads at once.
  class LineWriter {
   public:
    virtual ~LineWriter() = default;
    virtual void WriteLine(const std::string& line) = 0;
  };

  // A log with the default file writer. Makes the data folder when missing; a
  // folder that cannot be made leaves the log working with its lines dropped.
  TAppLog();
  // A log with the given writer (nullptr: lines are dropped). The data folder
  // is made all the same.
  explicit TAppLog(std::unique_ptr<LineWriter> writer);
  ~TAppLog();
  TAppLog(const TAppLog&) = delete;
  TAppLog& operator=(const TAppLog&) = delete;

  void LogI(const std::string& Info);
  void LogW(const std::string& Warning);
  void LogE(const std::exception& Exception);

  // Adds LogStamp(now) + ": " + Str to Strings(); nothing is written.
  void LogToStrings(const std::string& Str);
  std::vector<std::string> Strings() const;

  // The log file's name inside AppDataPath ("Log.txt"); the default writer
  // follows a change.
  std::string LogFileName() const;
  void SetLogFileName(const std::string& name);

  // The log's folder with a final "/": the data folder
  // $XDG_DATA_HOME/Orvane Software/Zentavo/, fixed when the log is made.
  const std::string& AppDataPath() const { return appDataPath_; }

  // Set when the log is made; nothing else reads or changes it.
  bool FirstLogStr = false;

  // Hands a ready line to the writer (serialised with every other line).
  void WriteLine(const std::string& line);

  // Replaces the writer (nullptr: lines are dropped) and returns the previous
  // one. Lines in flight finish on the old writer first.
  std::unique_ptr<LineWriter> SetLineWriter(std::unique_ptr<LineWriter> writer);

 private:
  class FileWriter;

  std::string appDataPath_;
  mutable std::mutex lock_;        // guards strings_ and logFileName_
  std::vector<std::string> strings_;
  std::string logFileName_;
  std::mutex writeLock_;           // serialises the writer
  std::unique_ptr<LineWriter> writer_;
  FileWriter* fileWriter_ = nullptr;  // writer_ when it is the default one
};

// The process-wide log, made on first use and destroyed at exit. The
// application reaches it early at start-up, so it outlives every other user.
TAppLog& AppLog();

}  // namespace zt
