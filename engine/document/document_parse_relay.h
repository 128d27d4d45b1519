#pragma once
// The text of a document being opened, parsed on a helper thread while the
// opening thread reads what is parsed so far: the children of the root are
// handed over one by one as soon as each is complete, so that a show's
// slides are built while the rest of its text is still being parsed.
//
// Start takes a file opened with OpenFileUnparsed; until Wait has returned
// the caller uses nothing of that file but the children Next gives. The
// parse runs on one thread kept for every opening; without a second usable
// CPU (or a thread to be had) Start parses on the calling thread, and Next
// then gives every child at once.
//
// A parse on the helper keeps at most kMostAhead children complete that Next
// has not given yet, and waits for the caller before it goes on (until Wait
// is called, which lets it run to the end): a caller that frees each child
// it has read (Done) lets the parse reuse that memory, and the parsed document
// never holds much more than that many children's subtrees at a time.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace zt {
class TElementDocXML;
class TProjectFile;
}  // namespace zt

namespace zt::engine {

class TKeptThread;

class TDocumentParseRelay {
 public:
  static constexpr std::size_t kMostAhead = 8;

  TDocumentParseRelay() = default;
  // Wait.
  ~TDocumentParseRelay();
  TDocumentParseRelay(const TDocumentParseRelay&) = delete;
  TDocumentParseRelay& operator=(const TDocumentParseRelay&) = delete;

  void Start(TProjectFile& File);

  // The next complete child of the root, in document order; nullptr once
  // the parse has ended and every child it completed was given.
  TElementDocXML* Next();

  // The caller is done with a child Next gave (it reads it no more): its
  // subtree is freed by the parse, on its own thread, before it reads the
  // next child, so that the parse reuses that memory. Its element stays,
  // with its name, in the root's list. Freed at once when the parse runs
  // here or has ended.
  void Done(TElementDocXML* Child);

  // Waits for the end of the parse (if one was started); the file's
  // document is then whole, unless Stop was asked. Never throws.
  void Wait() noexcept;

  // Asks the parse to end after the child it is reading (a reading the user
  // stopped needs no more): the document keeps the children read so far,
  // and Next gives nullptr once they are taken. Any thread; never throws.
  void Stop() noexcept;

  // Once the caller is done with a file this relay parsed: closes it here
  // and frees its document on the thread that parsed it (whose memory it
  // is), after Wait; here when the parse ran here or the job cannot be
  // queued. Never throws.
  void Free(std::unique_ptr<TProjectFile> File) noexcept;

 private:
  void parse(TProjectFile& File) noexcept;

  std::mutex mutex_;
  std::condition_variable ready_;       // a child or the end
  std::condition_variable taken_cv_;    // a child taken, Wait or Stop
  bool throttled_ = false;              // the parse waits for the caller (it runs on the helper)
  bool runFree_ = false;                // under the mutex: Wait was called
  std::vector<TElementDocXML*> done_;  // under the mutex
  std::vector<TElementDocXML*> read_;  // under the mutex: children to free (Done)
  bool ended_ = false;                 // under the mutex
  std::size_t taken_ = 0;              // children Next gave (the caller's own)
  bool started_ = false;
  std::atomic<bool> stopAsked_{false};
  TKeptThread* thread_ = nullptr;      // the thread the parse runs on, if not the caller's
};

}  // namespace zt::engine
