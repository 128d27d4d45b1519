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

TEST(DocumentParseRelay, ChildrenComeInOrderAndAFreedFileIsClosedAtOnce) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/relay.zent";
  {
    TProjectFile f;
    f.SetFileName(path);
    f.OpenFile(false);
    TElementDocXML* root = f.AddElementXML("Root", nullptr);
    for (int i = 0; i < 50; ++i) f.WriteInteger(f.AddElementXML("Slide" + std::to_string(i), root), "N", i);
    ASSERT_TRUE(f.FlushXML());
    ASSERT_TRUE(f.CloseFile());
  }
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

}  // namespace
}  // namespace zt::engine
