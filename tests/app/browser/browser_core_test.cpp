// The photo browser's rules without a window: folder paths and listings,
// the history, the sub-folder pictures, the favourites in the settings and
// the thumbnail workers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/browser/core/browser_folders.h"
#include "app/browser/core/favorites.h"
#include "app/browser/core/folder_preview.h"
#include "app/browser/core/navigation_history.h"
#include "app/browser/core/preview_loader.h"
#include "foundation/case_fold.h"
#include "platform/raster/color.h"
#include "platform/settings/settings.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

// The folder's name carries the process id, so test processes running side by side don't share it,
// and whatever an earlier run left under the same name is cleared first. The path comes back
// without a closing slash; callers add one where they need it. Each test removes its own folder on
// its last line, so a failed ASSERT leaves the folder behind.
std::string freshFolder(const std::string& name) {
  const std::string folder = zt::testing::temporaryFolder() + "/zt_browser_" + std::to_string(::getpid()) + "_" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The temporary stream closes at the end of the statement, so the file is complete on return. Its
// parent folder must exist already. One byte is enough for tests that go by the file's name and
// don't decode it.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(BrowserFolders, ParentFolderPath) {
  // A parent keeps its closing slash, and the path gives the same parent with or without its own.
  // The root and a bare name have no parent and give an empty string.
  const std::pair<std::string, std::string> cases[] = {
      {"/x/Photos/2013/", "/x/Photos/"}, {"/x/Photos/2013", "/x/Photos/"}, {"/x/", "/"},
      {"/", ""},                         {"name", ""},                     {"", ""},
  };
  for (const auto& [path, parent] : cases) EXPECT_EQ(ParentFolderPath(path), parent) << path;
}

TEST(BrowserFolders, PictureFilesByExtension) {
  // The last extension decides, in either letter case: "g.jpg.bak" is judged by "bak". A dot in a
  // folder's name doesn't count, while a name that is nothing but an extension, ".png", does.
  const std::pair<const char*, bool> cases[] = {
      {"a.JPG", true},  {"b.Psd", true},      {"c.txt", false}, {"d.jpeg", true}, {"e.crw", true},
      {"f.all", true},  {"noextension", false}, {"g.jpg.bak", false}, {"/dir.jpg/file", false}, {".png", true},
  };
  for (const auto& [name, image] : cases) EXPECT_EQ(IsBrowserImageFile(name), image) << name;
}

TEST(BrowserFolders, ListingsAreSortedWithoutCaseAndCountLimited) {
  const std::string folder = freshFolder("list");
  // Seven files, six of them pictures; the text file must be left out.
  for (const char* name : {"b.Psd", "c.txt", "a.JPG", "Z.png", "y.gif", "m.bmp", ".hidden.jpg"}) touch(folder + "/" + name);
  // A folder named like a picture must turn up among the sub-folders and not among the files.
  fs::create_directories(folder + "/sub.jpg");
  fs::create_directories(folder + "/Beta");
  fs::create_directories(folder + "/alpha");
  // A dot hides a folder from ListSubFolders, while ".hidden.jpg" is still listed as a file.
  fs::create_directories(folder + "/.cache");

  // The stale entry shows that the call empties the list it is given.
  std::vector<std::string> folders = {"stale"}, files;
  // A limit of -1 means no limit, so all six pictures come back.
  ASSERT_TRUE(ListFolderImages(folder, folders, files, -1));
  EXPECT_TRUE(folders.empty());
  EXPECT_EQ(files, (std::vector<std::string>{".hidden.jpg", "a.JPG", "b.Psd", "m.bmp", "y.gif", "Z.png"}));

  // Six pictures against a limit of four. Which four are kept is left open; the next checks ask
  // only for the number and the order.
  ASSERT_TRUE(ListFolderImages(folder + "/", folders, files, 4));
  ASSERT_EQ(files.size(), 4u);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(), [](auto& a, auto& b) { return LessIgnoringCase(a, b); }));
  // A missing folder is told apart from an empty one by the return value.
  EXPECT_FALSE(ListFolderImages(folder + "/none", folders, files, -1));

  std::vector<std::string> names, paths;
  ListSubFolders(folder + "/", names, paths);
  // Sorted by bytes, "Beta" would come before "alpha", since capitals precede small letters;
  // without case it comes second. Names and paths run in parallel, and the paths have no closing
  // slash.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "sub.jpg"}));
  EXPECT_EQ(paths, (std::vector<std::string>{folder + "/alpha", folder + "/Beta", folder + "/sub.jpg"}));
  fs::remove_all(folder);
}

TEST(BrowserFolders, LibraryNames) {
  // The Russian library names map to fixed numbers; a name outside that set, here the English one,
  // gives -1.
  EXPECT_EQ(LibraryFolderIndex("Видео"), 1);
  EXPECT_EQ(LibraryFolderIndex("Музыка"), 4);
  EXPECT_EQ(LibraryFolderIndex("Изображения"), 3);
  EXPECT_EQ(LibraryFolderIndex("Pictures"), -1);
}

TEST(NavigationHistory, ANewFolderAfterGoingBackDropsTheForwardEntries) {
  TNavigationHistory history;
  // An index of -1 stands for an empty history, and going back from there gives an empty string
  // and not an error.
  EXPECT_EQ(history.NavigationIndex, -1);
  EXPECT_EQ(history.back(), "");
  for (const char* f : {"/A/", "/B/", "/C/"}) history.add(f);
  // Three additions leave the index at 2; two steps back bring it to 0, where there is nothing
  // earlier but two entries ahead.
  EXPECT_EQ(history.back(), "/B/");
  EXPECT_EQ(history.back(), "/A/");
  EXPECT_FALSE(history.canGoBack());
  EXPECT_TRUE(history.canGoNext());
  // Adding at index 0 cuts off "/B/" and "/C/" first and then appends, so the list has two entries
  // and the index is 1.
  history.add("/D/");
  EXPECT_EQ(history.NavigationList, (std::vector<std::string>{"/A/", "/D/"}));
  EXPECT_EQ(history.NavigationIndex, 1);
  // The comparison with the current entry ignores case, so "/d/" counts as "/D/" again.
  history.add("/d/");
  EXPECT_EQ(history.NavigationList.size(), 2u) << "the same folder twice in a row is one entry";
  EXPECT_FALSE(history.canGoNext());
  EXPECT_EQ(history.next(), "");
}

TEST(FolderPreview, PhotosFillTheirSlotsFittedAndCentred) {
  // The first slot is 79 wide and 58 high. A 900 x 400 photo is limited by the width: 79 * 400 /
  // 900 gives 35 rows, centred at 32 to 67. A 400 x 900 one is limited by the height: 58 * 400 /
  // 900 rounds to 26 columns, 38 to 64. Right and bottom lie just outside the rectangle.
  EXPECT_EQ(FitIntoSlot(kFolderSlots[0], 900, 400), (raster::IntRect{12, 32, 91, 67}));
  EXPECT_EQ(FitIntoSlot(kFolderSlots[0], 400, 900), (raster::IntRect{38, 21, 64, 79}));
  // A picture with a zero side gives an empty rectangle, so there is nothing to draw.
  EXPECT_TRUE(FitIntoSlot(kFolderSlots[0], 0, 10).isEmpty());

  const std::string folder = freshFolder("preview");
  const raster::Color32 white = raster::color32(255, 255, 255);
  const raster::Color32 colours[] = {raster::color32(200, 30, 30), raster::color32(30, 160, 40),
                                     raster::color32(30, 40, 200)};
  // pictureFile takes a name relative to the temporary folder, so the folder name built by
  // freshFolder is spelled out again here. The two must stay the same, or the photos land outside
  // the folder being previewed.
  ASSERT_FALSE(zt::testing::pictureFile("zt_browser_" + std::to_string(::getpid()) + "_preview/1.png", 900, 400, colours[0]).empty());
  ASSERT_FALSE(zt::testing::pictureFile("zt_browser_" + std::to_string(::getpid()) + "_preview/2.png", 80, 60, colours[1]).empty());
  ASSERT_FALSE(zt::testing::pictureFile("zt_browser_" + std::to_string(::getpid()) + "_preview/3.png", 80, 60, colours[2]).empty());
  // Not a picture, so it must not take the free fourth slot.
  touch(folder + "/notes.txt");
  // The white background makes each painted pixel stand out from the three photo colours.
  const raster::Bitmap32 folderImage(188, 160, white);
  const raster::Bitmap32 preview = MakeFolderPreview(folder + "/", folderImage);
  ASSERT_EQ(preview.width(), 188);
  // Slot 1 holds the wide photo on rows 32..66 only.
  EXPECT_EQ(preview.pixel(50, 31), white);
  // Rows 32 and 66 are the first and last painted ones; the white pixels at 31 and 67 prove that
  // the photo is not stretched over the slot's full height.
  EXPECT_EQ(preview.pixel(50, 32), colours[0]);
  EXPECT_EQ(preview.pixel(50, 66), colours[0]);
  EXPECT_EQ(preview.pixel(50, 67), white);
  // Photos go into the slots in name order: the second to the right of the first, the third below
  // the first.
  EXPECT_EQ(preview.pixel(135, 50), colours[1]);
  EXPECT_EQ(preview.pixel(50, 114), colours[2]);
  EXPECT_EQ(preview.pixel(135, 114), white) << "the fourth slot stays empty";
  EXPECT_EQ(folderImage.pixel(50, 50), white) << "the folder picture itself is kept";
  fs::remove_all(folder);
}

TEST(Favorites, PairsMissingAValueAreSkippedAndSavingWritesTheCount) {
  const std::string folder = freshFolder("favourites");
  const std::string file = folder + "/settings.ini";
  {
    // The writer lives in its own block, so it is gone before another Settings object reads the
    // same file.
    platform::Settings settings(file);
    ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
    // The count covers three numbers, but number 2 gets a name and no path.
    settings.writeInteger("FavoritesCount", 3);
    settings.writeString("FavoritesN1", "Один");
    settings.writeString("FavoritesP1", "/one/");
    settings.writeString("FavoritesN2", "Два");
    settings.writeString("FavoritesN3", "Три");
    settings.writeString("FavoritesP3", "/three/");
    // Asserted here so that a failed write is not mistaken for a loading error below.
    ASSERT_TRUE(settings.closeKey().ok());
  }
  TFavorites loaded;
  {
    platform::Settings settings(file);
    // No key is opened beforehand; finding it is left to LoadFavorites.
    LoadFavorites(&settings, loaded);
  }
  // Number 2 is dropped from both lists, so a name and its path still share an index: "Три" and
  // "/three/" are both at 1.
  EXPECT_EQ(loaded.FavoritesNames, (std::vector<std::string>{"Один", "Три"}));
  EXPECT_EQ(loaded.FavoritesPaths, (std::vector<std::string>{"/one/", "/three/"}));

  // One entry replaces two. The old pair with number 3 is outside the new count and must not
  // return on loading.
  loaded.FavoritesNames = {"Новое"};
  loaded.FavoritesPaths = {"/new/"};
  {
    platform::Settings settings(file);
    SaveFavorites(&settings, loaded);
  }
  TFavorites again;
  platform::Settings settings(file);
  LoadFavorites(&settings, again);
  EXPECT_EQ(again.FavoritesNames, loaded.FavoritesNames);
  EXPECT_EQ(again.FavoritesPaths, loaded.FavoritesPaths);
  EXPECT_EQ(favoriteNameOf("/x/Photos/"), "Photos");
  // The root has no last folder to take a name from, so a default name is used.
  EXPECT_EQ(favoriteNameOf("/"), "Избранное");
  fs::remove_all(folder);
}

// A count the file claims is no promise: loading reads what is stored, in
// the order of the numbers, and no more than the list can hold.
TEST(Favorites, LoadingReadsTheStoredNumbersWhateverTheCountClaims) {
  struct Case {
    const char* what;
    std::int64_t count;
    std::vector<std::int64_t> stored;  // numbers written, in this order
    std::size_t expected;              // how many are loaded
    std::int64_t firstLoaded;
  };
  // Five more than the list can hold, to reach the upper limit.
  const std::int64_t many = std::int64_t(kMaxFavorites) + 5;
  std::vector<std::int64_t> manyNumbers;
  // Written from the highest number down, so the order in the file is the reverse of the order
  // expected after loading.
  for (std::int64_t i = many; i >= 1; --i) manyNumbers.push_back(i);
  // With 7, 2 and 40 stored, all three load and 2 comes first. With a count of 2 and 1, 2 and 3
  // stored, number 3 is left out.
  const std::vector<Case> cases = {
      {"a huge count with three stored", 2147483647, {7, 2, 40}, 3, 2},
      {"the largest count there is", std::numeric_limits<std::int64_t>::max(), {3, 1}, 2, 1},
      {"numbers above the count are left", 2, {1, 2, 3}, 2, 1},
      {"more than the list holds", many, manyNumbers, kMaxFavorites, 1},
  };
  const std::string folder = freshFolder("favourites_count");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = folder + "/settings.ini";
    // The cases share one file name; without this, numbers stored by the previous case would be
    // loaded too.
    fs::remove(file);
    {
      platform::Settings settings(file);
      ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
      settings.writeInteger("FavoritesCount", c.count);
      for (const std::int64_t i : c.stored) {
        settings.writeString("FavoritesN" + std::to_string(i), "Папка " + std::to_string(i));
        settings.writeString("FavoritesP" + std::to_string(i), "/p/" + std::to_string(i) + "/");
      }
      ASSERT_TRUE(settings.closeKey().ok());
    }
    TFavorites loaded;
    platform::Settings settings(file);
    LoadFavorites(&settings, loaded);
    // Asserted because front() below needs a list that is not empty.
    ASSERT_EQ(loaded.FavoritesPaths.size(), c.expected);
    ASSERT_EQ(loaded.FavoritesNames.size(), c.expected);
    EXPECT_EQ(loaded.FavoritesPaths.front(), "/p/" + std::to_string(c.firstLoaded) + "/");
    EXPECT_TRUE(std::is_sorted(loaded.FavoritesPaths.begin(), loaded.FavoritesPaths.end(),
                               [](const std::string& a, const std::string& b) {
                                 // Dropping "/p/" leaves "40/", which stoll reads as 40, stopping
                                 // at the slash. Compared as text, "/p/40/" would come before
                                 // "/p/7/".
                                 return std::stoll(a.substr(3)) < std::stoll(b.substr(3));
                               }));
  }
  fs::remove_all(folder);
}

// Deliveries recorded as they come, with a wait for a count.
struct Deliveries {
  // Guards both lists: workers add to them while the test thread waits and reads.
  std::mutex lock;
  std::condition_variable changed;
  // Pairs of generation and job index. The picture of entry n is at position n of pictures,
  // because add appends to both under one lock.
  std::vector<std::pair<std::int64_t, int>> got;
  std::vector<raster::Bitmap32> pictures;
  void add(std::int64_t generation, const TPreviewJob& job, raster::Bitmap32 picture) {
    std::lock_guard<std::mutex> hold(lock);
    got.emplace_back(generation, job.index);
    pictures.push_back(std::move(picture));
    changed.notify_all();
  }
  // There is no time limit: if fewer deliveries come than asked for, the test hangs here.
  void waitFor(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return got.size() >= count; });
  }
  // Takes no lock; the caller must hold it. Locking here would deadlock waitForGeneration, whose
  // condition runs with the mutex already held.
  std::size_t ofGeneration(std::int64_t generation) {
    return std::size_t(std::count_if(got.begin(), got.end(), [&](auto& d) { return d.first == generation; }));
  }
  void waitForGeneration(std::int64_t generation, std::size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return ofGeneration(generation) >= count; });
  }
};

TEST(PreviewLoader, PreferredItemsComeFirstAndAFailedDecodeGetsTheFallback) {
  Deliveries deliveries;
  std::mutex gate;
  gate.lock();  // holds the worker on its first job while the rest is reordered
  // exchange gives back the old value, so just one job sees true and waits at the gate.
  std::atomic<bool> first{true};
  const raster::Bitmap32 fallback(2, 2, raster::color32(1, 2, 3));
  // One worker makes the delivery order the same as the queue order. The loader is declared after
  // the objects its callbacks use, so it is destroyed before them.
  TPreviewLoader loader(
      1,
      [&](const TPreviewJob& job) {
        if (first.exchange(false)) {
          std::lock_guard<std::mutex> wait(gate);
        }
        // Jobs 5 and 6 fail in the two possible ways, by throwing and by an empty picture. Both
        // must still be delivered, with the fallback in place of a picture.
        if (job.index == 5) throw std::runtime_error("corrupt");
        if (job.index == 6) return raster::Bitmap32();
        return raster::Bitmap32(1, 1, raster::color32(9, 9, 9));
      },
      [&](std::int64_t g, const TPreviewJob& job, raster::Bitmap32 p) { deliveries.add(g, job, std::move(p)); },
      fallback);
  std::vector<TPreviewJob> jobs;
  for (int i = 0; i < 10; ++i) jobs.push_back({i, "/f/" + std::to_string(i) + ".jpg", false, nullptr});
  loader.setWork(7, jobs);
  while (loader.pending() == 10) std::this_thread::yield();  // job 0 taken
  loader.prefer(6, 2);  // an older generation reorders nothing
  // Job 0 is already taken and 1 to 9 are waiting: 4 to 9 move to the front and 1 to 3 follow
  // them.
  loader.prefer(7, 4);
  gate.unlock();
  deliveries.waitFor(10);
  std::vector<int> order;
  // Read without the lock: all ten jobs have been delivered, so nothing more is added.
  for (auto [g, i] : deliveries.got) {
    EXPECT_EQ(g, 7);
    order.push_back(i);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 4, 5, 6, 7, 8, 9, 1, 2, 3}));
  // Positions in delivery order, not job numbers: 0, 4, 5, 6, 7 puts job 5 at position 2, job 6 at
  // 3 and job 7 at 4.
  EXPECT_EQ(deliveries.pictures[2].pixel(0, 0), fallback.pixel(0, 0)) << "a throwing decode";
  EXPECT_EQ(deliveries.pictures[3].pixel(0, 0), fallback.pixel(0, 0)) << "an empty decode";
  EXPECT_EQ(deliveries.pictures[4].pixel(0, 0), raster::color32(9, 9, 9));
}

TEST(PreviewLoader, NewWorkReplacesThePendingAndStopEndsEveryWorker) {
  Deliveries deliveries;
  std::atomic<int> decoded{0};
  std::mutex gate;
  gate.lock();  // each worker holds its first old job until the new work is in
  std::atomic<bool> opened{false};
  auto loader = std::make_unique<TPreviewLoader>(
      3,
      [&](const TPreviewJob& job) {
        // The guard is released at once, so the workers pass the gate one after another. New jobs
        // don't wait, nor do old ones started after the opening.
        if (job.path == "old" && !opened.load()) std::lock_guard<std::mutex> wait(gate);
        ++decoded;
        return raster::Bitmap32(1, 1);
      },
      [&](std::int64_t g, const TPreviewJob& job, raster::Bitmap32 p) { deliveries.add(g, job, std::move(p)); },
      raster::Bitmap32(1, 1));
  EXPECT_EQ(loader->workers(), 3u);
  std::vector<TPreviewJob> old(300), fresh(20);
  for (int i = 0; i < 300; ++i) old[i] = {i, "old", false, nullptr};
  for (int i = 0; i < 20; ++i) fresh[i] = {i, "new", false, nullptr};
  loader->setWork(1, old);
  while (loader->pending() > 297) std::this_thread::yield();
  // By now 300 - 3 = 297 jobs are still waiting, one being held by each worker. The new work must
  // drop those 297.
  loader->setWork(2, fresh);
  opened = true;
  gate.unlock();
  deliveries.waitForGeneration(2, 20);
  {
    // Needed here, as the three old jobs may still be delivering.
    std::lock_guard<std::mutex> hold(deliveries.lock);
    std::set<int> newIndices;
    for (auto [g, i] : deliveries.got)
      if (g == 2) newIndices.insert(i);
    EXPECT_EQ(newIndices.size(), 20u) << "each new item once";
  }
  // Twenty new jobs and the three old ones that were under way. Those are delivered too, under
  // their own generation, so a receiver can tell them apart.
  deliveries.waitFor(23);
  loader->stop();
  // A second stop must do no harm.
  loader->stop();
  const int after = decoded.load();
  loader.reset();
  EXPECT_EQ(decoded.load(), after) << "no decode after stop";
  // ofGeneration below expects its caller to hold this lock.
  std::lock_guard<std::mutex> hold(deliveries.lock);
  EXPECT_EQ(deliveries.ofGeneration(1), 3u) << "only the old jobs already in the workers' hands";
  EXPECT_EQ(deliveries.got.size(), 23u);
}

}  // namespace
}  // namespace zt::app
