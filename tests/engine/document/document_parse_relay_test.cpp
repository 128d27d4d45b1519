// The relay that parses a document on a helper thread while its children
// are read: the children come whole and in order, and once the caller hands
// the file back, its descriptor is closed before the call returns even when
// the document itself is freed later, on the helper.

#include "engine/document/document_parse_relay.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/usable_cpus.h"
#include "engine/document/kept_thread.h"
#include "foundation/project_file.h"

namespace zt::engine {
namespace {

std::ptrdiff_t openDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
}

// A job that keeps the parsing thread busy until released; release waits
// for the job to end, so that it never outlives the hold.
class TParserHold {
 public:
  void hold() {
    TKeptThread* thread = TKeptThread::ForParsing();
    if (thread == nullptr) return;
    held_ = true;
    thread->Post([this] {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return released_; });
      ended_ = true;
      changed_.notify_all();
    });
  }
  void release() {
    std::unique_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
    if (held_) changed_.wait(lock, [this] { return ended_; });
  }
  ~TParserHold() { release(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  bool ended_ = false;
};

// A document of `count` children "Slide<i>", each holding N = i.
bool writeSlides(const std::string& path, int count) {
  TProjectFile f;
  f.SetFileName(path);
  f.OpenFile(false);
  TElementDocXML* root = f.AddElementXML("Root", nullptr);
  for (int i = 0; i < count; ++i) f.WriteInteger(f.AddElementXML("Slide" + std::to_string(i), root), "N", i);
  return f.FlushXML() && f.CloseFile();
}

TEST(DocumentParseRelay, ChildrenComeInOrderAndAFreedFileIsClosedAtOnce) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/relay.zent";
  ASSERT_TRUE(writeSlides(path, 50));
  const auto before = openDescriptors();
  for (int round = 0; round < 2; ++round) {
    TParserHold hold;
    {
      TDocumentParseRelay relay;
      auto file = std::make_unique<TProjectFile>();
      file->SetFileName(path);
      file->OpenFileUnparsed();
      relay.Start(*file);
      std::vector<std::string> names;
      while (const TElementDocXML* child = relay.Next()) {
        names.push_back(child->Name());
        EXPECT_EQ(file->ReadInteger(child, "N", -1), int(names.size()) - 1) << child->Name();
      }
      relay.Wait();
      ASSERT_EQ(names.size(), 50u) << round;
      EXPECT_EQ(names.back(), "Slide49");
      EXPECT_EQ(file->GetRoot()->Elements().size(), 50u);
      // The document's freeing waits behind the held job; the file may not.
      hold.hold();
      relay.Free(std::move(file));
      EXPECT_EQ(openDescriptors(), before) << round;
    }
    hold.release();
  }
}

TEST(DocumentParseRelay, AStoppedParseEndsAfterTheChildItIsReading) {
  if (UsableCpuCount() < 2 || TKeptThread::ForParsing() == nullptr) GTEST_SKIP() << "the parse runs on the caller here";
  const std::string path = std::string(std::getenv("TMPDIR")) + "/stopped.zent";
  ASSERT_TRUE(writeSlides(path, 50));
  // The parse waits behind a held job, so the stop is asked before it
  // begins, whatever the threads' timing.
  TParserHold hold;
  hold.hold();
  TDocumentParseRelay relay;
  auto file = std::make_unique<TProjectFile>();
  file->SetFileName(path);
  file->OpenFileUnparsed();
  relay.Start(*file);
  relay.Stop();
  hold.release();
  std::vector<std::string> names;
  while (const TElementDocXML* child = relay.Next()) names.push_back(child->Name());
  relay.Wait();
  EXPECT_EQ(names, std::vector<std::string>{"Slide0"});
  EXPECT_EQ(file->GetRoot()->Elements().size(), 1u);
  relay.Free(std::move(file));
}

// A caller that takes children slower than they are parsed: the parse keeps
// only a few children ahead of it, and goes on to the end once the caller
// waits for it (or ends when stopped), whatever the threads' timing.
TEST(DocumentParseRelay, TheParseStaysAFewChildrenAheadUntilTheCallerWaits) {
  if (UsableCpuCount() < 2 || TKeptThread::ForParsing() == nullptr) GTEST_SKIP() << "the parse runs on the caller here";
  const std::string path = std::string(std::getenv("TMPDIR")) + "/ahead.zent";
  constexpr int kSlides = 400;
  ASSERT_TRUE(writeSlides(path, kSlides));
  struct Case {
    const char* name;
    bool stop;  // else Wait
  };
  for (const Case c : {Case{"stopped", true}, Case{"waited for", false}}) {
    SCOPED_TRACE(c.name);
    TDocumentParseRelay relay;
    auto file = std::make_unique<TProjectFile>();
    file->SetFileName(path);
    file->OpenFileUnparsed();
    relay.Start(*file);
    int taken = 0;
    std::vector<TElementDocXML*> first;
    for (; taken < 3; ++taken) {
      first.push_back(relay.Next());
      ASSERT_NE(first.back(), nullptr);
    }
    // The first child is read: the parse frees what it holds, not the
    // element itself.
    relay.Done(first[0]);
    if (c.stop) {
      relay.Stop();
      while (relay.Next() != nullptr) ++taken;
      relay.Wait();
      // At most kMostAhead children were complete and not taken when the
      // stop came, and the parse ended after the one it was reading.
      EXPECT_EQ(std::size_t(taken), file->GetRoot()->Elements().size());
      EXPECT_LE(file->GetRoot()->Elements().size(), 3 + TDocumentParseRelay::kMostAhead + 1);
    } else {
      relay.Wait();
      EXPECT_EQ(file->GetRoot()->Elements().size(), std::size_t(kSlides));
      EXPECT_EQ(first[0]->Name(), "Slide0");
      EXPECT_TRUE(first[0]->Elements().empty());
      EXPECT_EQ(file->ReadInteger(first[1], "N", -1), 1);
      while (relay.Next() != nullptr) ++taken;
      EXPECT_EQ(taken, kSlides);
    }
    relay.Free(std::move(file));
  }
}

}  // namespace
}  // namespace zt::engine
