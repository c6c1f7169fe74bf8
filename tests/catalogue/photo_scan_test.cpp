/*
 * Tests for `classify_photo_file`, `scan_photo_folder` and `collect_photo_files`, run on real
 * files in a `TempDir`. Classifying returns two layers: the outer value fails only when the file
 * cannot be read or its path is not UTF-8, and the inner optional is empty for anything that is
 * not a photo. `collect_photo_files` walks a folder depth first without entering links, and counts
 * entries it cannot reach as skipped. `scan_photo_folder` builds on that walk, sorting the photos
 * by the bytes of their names and totalling them by kind, status and extension.
 */
#include "catalogue/photo_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/photo_tree.h"
#include "support/test_app.h"
#include "support/unreadable_folder.h"

namespace fs = std::filesystem;
using luia::testing::TempDir;
using luia::testing::write_file;

namespace {

// Keeps the photos' order, so comparing the result also checks the order of the scan.
std::vector<std::string> names_of(const std::vector<luia::Photo>& photos) {
    std::vector<std::string> names;
    for (const auto& photo : photos) names.push_back(photo.name);
    return names;
}

std::vector<std::string> paths_of(const std::vector<luia::Photo>& photos) {
    std::vector<std::string> paths;
    for (const auto& photo : photos) paths.push_back(photo.path);
    return paths;
}

// Only the last extension counts, and it is compared lowercased: "archive.tar.Tiff" gives "tiff",
// while "photo.jpg.bak" is no photo. A name that is only a dot and an extension (".jpg") has no
// extension, but "..gif" and ".hidden.webp" do. A bare trailing dot gives none.
TEST(ClassifyPhotoFile, DecidesByTheLastExtensionOfTheName) {
    struct Case {
        std::string name;
        bool photo;
        std::string extension;
        bool previewable;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", true, "jpg", true},
        {"scan.CR2", true, "cr2", false},
        {"archive.tar.Tiff", true, "tiff", false},
        {".hidden.webp", true, "webp", true},
        {"..gif", true, "gif", true},
        {"notes.txt", false, "", false},
        {"README", false, "", false},
        {".jpg", false, "", false},
        {"photo.", false, "", false},
        {"photo.jpg.bak", false, "", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file holds 7 bytes, so `size_bytes` can be checked against a known value.
        write_file(dir.path() / c.name, 7);
        auto outcome = luia::classify_photo_file(dir.path() / c.name);
        // The outer expected must succeed for every case, photo or not. Only the inner optional
        // says whether the file is a photo.
        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        ASSERT_EQ(outcome->has_value(), c.photo);
        if (!c.photo) continue;
        const luia::Photo& photo = **outcome;
        EXPECT_EQ(photo.name, c.name);
        EXPECT_EQ(photo.path, (dir.path() / c.name).string());
        EXPECT_EQ(photo.extension, c.extension);
        EXPECT_EQ(photo.previewable, c.previewable);
        EXPECT_EQ(photo.size_bytes, 7);
        // A newly classified photo always starts unreviewed, with no AI score and rating 0.
        EXPECT_EQ(photo.selection_status, "unreviewed");
        EXPECT_FALSE(photo.ai_score.has_value());
        EXPECT_EQ(photo.rating, 0);
    }
}

// A directory and a named pipe both end in ".jpg" yet classify as no photo, so the file's type is
// checked as well as its name. A missing file is the only failure here, and its message ends with
// the system's error text.
TEST(ClassifyPhotoFile, OnlyRegularFilesArePhotosAndMissingFileFails) {
    TempDir dir;
    fs::create_directory(dir.path() / "album.jpg");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.jpg").c_str(), 0644), 0);  // reading it would block an export
    for (const char* name : {"album.jpg", "pipe.jpg"}) {
        auto outcome = luia::classify_photo_file(dir.path() / name);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->has_value()) << name;
    }

    auto missing = luia::classify_photo_file(dir.path() / "gone.jpg");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "Nao consegui ler uma foto: No such file or directory");
}

TEST(ClassifyPhotoFile, APhotoWhosePathIsNotUtf8FailsAndOtherFilesStayNoPhoto) {
    TempDir dir;
    write_file(dir.path() / "caf\xE9.jpg");  // Latin-1 byte, not UTF-8
    write_file(dir.path() / "caf\xE9.txt");
    // The file name is valid here and only a parent folder's name is not UTF-8, so the whole path
    // is checked, not just the name.
    write_file(dir.path() / "bad\xFF" / "a.jpg");
    for (const fs::path& path : {dir.path() / "caf\xE9.jpg", dir.path() / "bad\xFF" / "a.jpg"}) {
        auto outcome = luia::classify_photo_file(path);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), "Nao consegui ler uma foto: Invalid or incomplete multibyte or wide character");
    }
    // The same bad byte in a non-photo name gives no error, so the encoding matters only for files
    // that would be photos.
    auto text = luia::classify_photo_file(dir.path() / "caf\xE9.txt");
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->has_value());
}

// The ".txt" file is ignored at any depth. The ".jpg" counts as previewable and the ".nef" as raw,
// and both start unreviewed.
TEST(ScanPhotoFolder, CountsPhotosOfEveryLevel) {
    TempDir dir;
    write_file(dir.path() / "a.txt");
    write_file(dir.path() / "b.jpg");
    write_file(dir.path() / "sub" / "c.nef");
    auto library = luia::scan_photo_folder(dir.path());
    ASSERT_TRUE(library.has_value()) << library.error();
    EXPECT_EQ(library->folder_path, dir.path().string());
    EXPECT_EQ(library->total, 2u);
    EXPECT_EQ(library->filtered_total, 2u);
    EXPECT_EQ(library->skipped, 0u);
    EXPECT_EQ(library->previewable_total, 1u);
    EXPECT_EQ(library->raw_total, 1u);
    EXPECT_EQ(library->unreviewed_total, 2u);
    EXPECT_EQ(library->selected_total, 0u);
    EXPECT_EQ(library->rejected_total, 0u);
    ASSERT_EQ(library->extension_counts.size(), 2u);
    EXPECT_EQ(library->extension_counts[0].extension, "jpg");
    EXPECT_EQ(library->extension_counts[0].count, 1u);
    EXPECT_EQ(library->extension_counts[1].extension, "nef");
    EXPECT_EQ(library->extension_counts[1].count, 1u);
    EXPECT_EQ(names_of(library->photos), (std::vector<std::string>{"b.jpg", "c.nef"}));
}

// Plain byte order, not natural or case-blind order: "A" sorts before "I" before "a", "IMG_10"
// sorts before "IMG_9", and the UTF-8 name starting with 0xC3 sorts after "z". "a.jpg" and "a.JPG"
// are both kept, and all five ".jpg"/".JPG" files share one extension count.
TEST(ScanPhotoFolder, KeepsEveryPhotoSortedByBytes) {
    TempDir dir;
    for (const char* name : {"a.jpg", "IMG_9.jpg", "A.jpg", "IMG_10.jpg", "\xC3\xA9t\xC3\xA9.png", "z.png", "a.JPG"})
        write_file(dir.path() / name);
    auto library = luia::scan_photo_folder(dir.path());
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(names_of(library->photos), (std::vector<std::string>{"A.jpg", "IMG_10.jpg", "IMG_9.jpg", "a.JPG", "a.jpg",
                                                                   "z.png", "\xC3\xA9t\xC3\xA9.png"}));
    ASSERT_EQ(library->extension_counts.size(), 2u);
    EXPECT_EQ(library->extension_counts[0].count, 5u);
}

// An empty path, a missing path and a regular file all give the same message.
TEST(ScanPhotoFolder, RefusesWhatIsNotAnExistingFolder) {
    TempDir dir;
    write_file(dir.path() / "file.jpg");
    for (const fs::path& path : {fs::path(), dir.path() / "missing", dir.path() / "file.jpg"}) {
        auto library = luia::scan_photo_folder(path);
        ASSERT_FALSE(library.has_value());
        EXPECT_EQ(library.error(), "A pasta selecionada nao existe.");
    }
}

// A folder without photos is a success with zero counts, not an error.
TEST(ScanPhotoFolder, EmptyFolderIsNoError) {
    TempDir dir;
    write_file(dir.path() / "notes.txt");
    auto library = luia::scan_photo_folder(dir.path());
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->total, 0u);
    EXPECT_EQ(library->skipped, 0u);
    EXPECT_TRUE(library->extension_counts.empty());
    EXPECT_TRUE(library->photos.empty());
}

// The order the walk must produce, by plain recursion over the same listings.
void expected_walk(const fs::path& folder, std::vector<std::string>& paths) {
    // The `directory_iterator` order is not fixed, so the expected order is rebuilt from the same
    // listings. It descends into real directories at the point they are met and never through
    // links.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory() && !entry.is_symlink())
            expected_walk(entry.path(), paths);
        else if (entry.path().extension() == ".jpg")
            paths.push_back(entry.path().string());
    }
}

// Depth first: the photos of a subfolder appear at the spot where the subfolder sat in its
// parent's listing, before any later entries of the parent.
TEST(CollectPhotoFiles, PutsASubfolderPhotosWhereTheSubfolderWasMet) {
    TempDir dir;
    for (const char* name : {"x.jpg", "a/x.jpg", "a/b/x.jpg", "a/y.jpg", "c/x.jpg", "d/e/f/x.jpg", "y.jpg", "z.jpg"})
        write_file(dir.path() / name);
    std::vector<luia::Photo> photos;
    auto skipped = luia::collect_photo_files(dir.path(), photos);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(*skipped, 0u);
    std::vector<std::string> expected;
    expected_walk(dir.path(), expected);
    EXPECT_EQ(paths_of(photos), expected);

    // Sorting keeps the walk's order among the equal names.
    auto library = luia::scan_photo_folder(dir.path());
    ASSERT_TRUE(library.has_value());
    std::vector<std::string> equal_names;
    for (const auto& path : expected)
        if (fs::path(path).filename() == "x.jpg") equal_names.push_back(path);
    // Bytewise, every "x.jpg" sorts before "y.jpg" and "z.jpg". So the first five sorted paths are
    // the five "x.jpg" files, and they must keep the walk's order.
    std::vector<std::string> sorted = paths_of(library->photos);
    sorted.resize(equal_names.size());
    EXPECT_EQ(sorted, equal_names);
}

// Neither directory link is entered, so "far.jpg" is never seen. "loop.jpg" points at a folder, so
// it is neither walked nor a photo. A link to a file is a photo with the target's size (11). Two
// photos remain, sorted "deep.jpg" then "linked.jpg".
TEST(CollectPhotoFiles, NeverWalksIntoLinks) {
    TempDir dir;
    const fs::path root = dir.path() / "shoot";
    write_file(root / "inner" / "deep.jpg");
    write_file(dir.path() / "outside" / "far.jpg");
    write_file(dir.path() / "target.jpg", 11);
    fs::create_directory_symlink(dir.path() / "outside", root / "outside-link");
    fs::create_directory_symlink(root, root / "inner" / "loop.jpg");
    fs::create_symlink(dir.path() / "target.jpg", root / "linked.jpg");
    fs::create_symlink(dir.path() / "nothing.jpg", root / "dangling.jpg");
    fs::create_symlink(dir.path() / "nothing.txt", root / "dangling.txt");

    auto library = luia::scan_photo_folder(root);
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->skipped, 2u);  // the two dangling links, whatever their extension
    ASSERT_EQ(library->total, 2u);
    EXPECT_EQ(library->photos[0].name, "deep.jpg");
    EXPECT_EQ(library->photos[1].path, (root / "linked.jpg").string());
    EXPECT_EQ(library->photos[1].size_bytes, 11);
}

// Inside the scope of `locked`, the folder's three photos, one of them nested, add just one skip
// and none of its photos. The same folder given as the top of `collect_photo_files` is an error
// instead of a skip.
TEST(CollectPhotoFiles, UnlistableSubfolderCountsOnceAndTopFolderFails) {
    TempDir dir;
    write_file(dir.path() / "ok.jpg");
    for (const char* name : {"locked/a.jpg", "locked/b.jpg", "locked/deeper/c.jpg"}) write_file(dir.path() / name);
    {
        luia::testing::UnreadableFolder locked(dir.path() / "locked");
        auto library = luia::scan_photo_folder(dir.path());
        ASSERT_TRUE(library.has_value());
        EXPECT_EQ(library->skipped, 1u);
        EXPECT_EQ(names_of(library->photos), std::vector<std::string>{"ok.jpg"});

        std::vector<luia::Photo> photos;
        auto top = luia::collect_photo_files(dir.path() / "locked", photos);
        ASSERT_FALSE(top.has_value());
        EXPECT_EQ(top.error(), "Nao consegui ler a pasta: Permission denied");
    }
}

// Makes `levels` nested folders named `folder` below `top`, each relative to
// the one before, so the chain may grow longer than a path the system
// accepts whole; a file named `leaf` goes into the last one.
void make_chain(const fs::path& top, int levels, const std::string& folder, const char* leaf) {
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels; ++level) {
        ASSERT_EQ(::mkdirat(fd, folder.c_str(), 0755), 0);
        // Each level is opened relative to the previous descriptor, which is then closed, so one
        // descriptor stays open and no full path is ever built.
        const int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ::close(::openat(fd, leaf, O_WRONLY | O_CREAT, 0644));
    ::close(fd);
}

// A thousand one-letter levels add about 2000 bytes of path, so the deep file is still reachable
// and nothing is skipped. The second chain of 30 levels of 200-letter names cannot be reached by
// any path. It counts as one skip, and no photo comes out of it.
TEST(CollectPhotoFiles, WalksAVeryDeepTreeAndSkipsWhatNoPathCanReach) {
    TempDir dir;
    make_chain(dir.path(), 1000, "d", "bottom.jpg");
    std::vector<luia::Photo> photos;
    auto skipped = luia::collect_photo_files(dir.path(), photos);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(*skipped, 0u);
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(fs::path(photos[0].path).filename(), "bottom.jpg");

    TempDir deeper;
    make_chain(deeper.path(), 30, std::string(200, 'd'), "lost.jpg");  // 6000 bytes of path
    photos.clear();
    skipped = luia::collect_photo_files(deeper.path(), photos);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(*skipped, 1u);
    EXPECT_TRUE(photos.empty());
}

}  // namespace
