#include "foundation/app_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zt {
namespace logtest {

// An exception type of ours without a fixed name, and one with.
struct ParseFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct ConvertError : std::runtime_error, NamedException {
  using std::runtime_error::runtime_error;
  std::string ClassName() const override { return "EConvertError"; }
};

// Collects lines and notices when two calls overlap.
struct Collected {
  std::mutex lock;
  std::vector<std::string> lines;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
};

class Sink : public TAppLog::LineWriter {
 public:
  explicit Sink(std::shared_ptr<Collected> c) : c_(std::move(c)) {}
  void WriteLine(const std::string& line) override {
    if (c_->inside.fetch_add(1) != 0) c_->overlapped = true;
    std::this_thread::yield();  // widen the window another caller could enter
    {
      std::lock_guard<std::mutex> guard(c_->lock);
      c_->lines.push_back(line);
    }
    c_->inside.fetch_sub(1);
  }

 private:
  std::shared_ptr<Collected> c_;
};

std::string dataFolder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Orvane Software/Zentavo/"; }

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t nl = all.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(all.substr(start) + "<no newline>");
      break;
    }
    lines.push_back(all.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

TEST(AppLog, HandsExactLinesToItsWriterFromBeginToEnd) {
  auto c = std::make_shared<Collected>();
  {
    TAppLog log(std::make_unique<Sink>(c));
    EXPECT_TRUE(log.FirstLogStr);
    EXPECT_EQ(log.LogFileName(), "Log.txt");
    EXPECT_EQ(log.AppDataPath(), dataFolder());
    log.LogI("RenderThread Step 1");
    log.LogW("Кадр пропущен");
    log.LogE(std::runtime_error("boom"));
    log.LogE(ParseFault("bad header"));
    log.LogE(ConvertError("'x' is not a valid integer"));
    log.LogE(std::out_of_range("index 7"));
    log.LogI("");
  }
  const std::vector<std::string> expected = {
      "APPBEGIN",
      "I: RenderThread Step 1",
      "W: Кадр пропущен",
      "E: std::runtime_error - boom",
      "E: zt::logtest::ParseFault - bad header",
      "E: EConvertError - 'x' is not a valid integer",
      "E: std::out_of_range - index 7",
      "I: ",
      "APPEND",
  };
  EXPECT_EQ(c->lines, expected);
}

TEST(AppLog, DefaultWriterAppendsLinesToLogFileInTheDataFolder) {
  const std::string file = dataFolder() + "Log.txt";
  {
    ASSERT_FALSE(std::filesystem::exists(dataFolder()));
    TAppLog log;
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder())) << "the log makes the folders";
    log.LogI("one");
    log.LogW("two");
    log.LogE(std::runtime_error("first\r\nsecond"));
    const std::vector<std::string> lines = {"APPBEGIN", "I: one", "W: two", "E: std::runtime_error - first  second"};
    EXPECT_EQ(readLines(file), lines)
        << "each line is in the file as soon as it is logged";
  }
  {
    TAppLog again;  // a second run appends
  }
  EXPECT_EQ(readLines(file), (std::vector<std::string>{"APPBEGIN", "I: one", "W: two",
                                                       "E: std::runtime_error - first  second", "APPEND",
                                                       "APPBEGIN", "APPEND"}));
}

TEST(AppLog, ChangedFileNameIsFollowedByTheDefaultWriter) {
  TAppLog log;
  log.SetLogFileName("Other.txt");
  EXPECT_EQ(log.LogFileName(), "Other.txt");
  log.LogI("moved");
  EXPECT_EQ(readLines(dataFolder() + "Log.txt"), std::vector<std::string>{"APPBEGIN"});
  EXPECT_EQ(readLines(dataFolder() + "Other.txt"), std::vector<std::string>{"I: moved"});
}

TEST(AppLog, FolderThatCannotBeMadeLeavesTheLogWorking) {
  // The data home is a regular file, so no folder can be made below it.
  const std::string blocker = std::string(std::getenv("XDG_DATA_HOME")) + "/blocked";
  std::ofstream(blocker) << "x";
  ::setenv("XDG_DATA_HOME", blocker.c_str(), 1);

  auto c = std::make_shared<Collected>();
  {
    TAppLog withSink(std::make_unique<Sink>(c));
    EXPECT_EQ(withSink.AppDataPath(), blocker + "/Orvane Software/Zentavo/") << "set all the same";
    withSink.LogI("still here");
  }
  EXPECT_EQ(c->lines, (std::vector<std::string>{"APPBEGIN", "I: still here", "APPEND"}));

  TAppLog withFile;  // lines are dropped, nothing throws
  withFile.LogE(std::runtime_error("dropped"));
  withFile.LogToStrings("kept in memory");
  EXPECT_EQ(withFile.Strings().size(), 1u);
}

TEST(AppLog, LogToStringsKeepsStampedLinesAndWritesNothing) {
  auto c = std::make_shared<Collected>();
  TAppLog log(std::make_unique<Sink>(c));
  log.LogToStrings("frame 1");
  log.LogToStrings("frame 2");
  const std::vector<std::string> strings = log.Strings();
  ASSERT_EQ(strings.size(), 2u);
  const std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}: frame (\d))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(strings[0], m, shape)) << strings[0];
  EXPECT_EQ(m[1], "1");
  ASSERT_TRUE(std::regex_match(strings[1], m, shape)) << strings[1];
  EXPECT_EQ(m[1], "2");
  EXPECT_EQ(c->lines, std::vector<std::string>{"APPBEGIN"});
}

TEST(AppLog, StampIsLocalTimeWithFixedFields) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 7;
  tm.tm_min = 8;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const auto base = std::chrono::system_clock::from_time_t(t);
  EXPECT_EQ(LogStamp(base + std::chrono::milliseconds(45)), "2024-03-05 07:08:09.045");
  EXPECT_EQ(LogStamp(base + std::chrono::microseconds(999999)), "2024-03-05 07:08:09.999");
}

TEST(AppLog, ReplacedWriterGetsTheFollowingLines) {
  auto first = std::make_shared<Collected>();
  auto second = std::make_shared<Collected>();
  TAppLog log(std::make_unique<Sink>(first));
  log.LogI("a");
  std::unique_ptr<TAppLog::LineWriter> old = log.SetLineWriter(std::make_unique<Sink>(second));
  ASSERT_NE(old, nullptr);
  log.LogI("b");
  old->WriteLine("direct");
  EXPECT_EQ(first->lines, (std::vector<std::string>{"APPBEGIN", "I: a", "direct"}));
  EXPECT_EQ(second->lines, std::vector<std::string>{"I: b"});
}

constexpr int kThreads = 3;
constexpr int kLinesEach = 2000;

// Lines long enough that a torn write would show.
std::string threadLine(int thread, int i) {
  return "thread " + std::to_string(thread) + " line " + std::to_string(i) + " " +
         std::string(150, static_cast<char>('a' + thread));
}

void logFromThreads(TAppLog& log) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLinesEach; ++i) {
        if (i % 2 == 0) {
          log.LogI(threadLine(t, i));
        } else {
          log.LogW(threadLine(t, i));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
}

// Every line is one whole line of one thread, each thread's lines arrive in
// order, and none is missing.
void expectWholeLines(const std::vector<std::string>& lines) {
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach + 2));
  EXPECT_EQ(lines.front(), "APPBEGIN");
  EXPECT_EQ(lines.back(), "APPEND");
  std::vector<int> next(kThreads, 0);
  const std::regex shape(R"(([IW]): thread (\d) line (\d+) ([a-z]+))");
  for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[k], m, shape)) << "torn line " << k << ": " << lines[k];
    const int t = std::stoi(m[2]);
    const int i = std::stoi(m[3]);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(i, next[t]) << "thread " << t;
    next[t] = i + 1;
    EXPECT_EQ(m[1], i % 2 == 0 ? "I" : "W");
    EXPECT_EQ(m[4], std::string(150, static_cast<char>('a' + t)));
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLinesEach);
}

TEST(AppLog, LinesFromThreeThreadsReachASinkOneAtATime) {
  auto c = std::make_shared<Collected>();
  {
    TAppLog log(std::make_unique<Sink>(c));
    logFromThreads(log);
  }
  EXPECT_FALSE(c->overlapped) << "the writer was entered by two threads at once";
  expectWholeLines(c->lines);
}

TEST(AppLog, LinesFromThreeThreadsReachTheFileWhole) {
  {
    TAppLog log;
    logFromThreads(log);
  }
  expectWholeLines(readLines(dataFolder() + "Log.txt"));
}

TEST(AppLog, ProcessWideLogIsOneObject) {
  TAppLog& a = AppLog();
  EXPECT_EQ(&a, &AppLog());
  EXPECT_EQ(a.LogFileName(), "Log.txt");
  auto c = std::make_shared<Collected>();
  std::unique_ptr<TAppLog::LineWriter> old = a.SetLineWriter(std::make_unique<Sink>(c));
  AppLog().LogI("through the global");
  a.SetLineWriter(std::move(old));
  EXPECT_EQ(c->lines, std::vector<std::string>{"I: through the global"});
}

}  // namespace logtest
}  // namespace zt
