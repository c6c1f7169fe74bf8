/*
 * Tests the glob matcher that scopes local file access, the turning of a percent-encoded path into
 * a checked absolute path, and opening a file to serve its bytes and content type. local_file_path
 * decodes and normalises the path, and judges a link by its target before matching against the
 * scope patterns.
 */
#include "platform/local_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/test_app.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
// "**" matches any whole path, so this scope leaves only decoding and normalising under test.
const std::vector<std::string> EVERYWHERE = {"**"};

TEST(PathPattern, GlobsOverWholePaths) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    };
    // "*" stays within one path segment, "**" crosses segments, "?" matches exactly one character,
    // and a trailing slash makes a different path.
    const Case cases[] = {
        {"**", "/any/where/at all.jpg", true},
        {"/a/*", "/a/b.jpg", true},
        {"/a/*", "/a/b/c.jpg", false},
        {"/a/**", "/a/b/c.jpg", true},
        {"/a/**/*.jpg", "/a/b/c/d.jpg", true},
        {"/a/**/*.jpg", "/a/b/c/d.png", false},
        {"/a/?.jpg", "/a/x.jpg", true},
        {"/a/?.jpg", "/a/xy.jpg", false},
        {"/a/b", "/a/b/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches_path_pattern(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
}

TEST(LocalFilePath, DecodesTheNamedPathAndRefusesBrokenOnes) {
    // Escapes decode to raw bytes, so %C3%A9 stays as UTF-8 in the path.
    EXPECT_EQ(local_file_path("%2Fhome%2Fana%2FFotos%202024%2FIMG%C3%A9.jpg", EVERYWHERE).value(),
              fs::path("/home/ana/Fotos 2024/IMG\xC3\xA9.jpg"));
    // Dot segments are resolved by name, for a path that need not exist.
    EXPECT_EQ(local_file_path("/a/./b/../c.jpg", EVERYWHERE).value(), fs::path("/a/c.jpg"));
    // Refused: a relative path, an escape cut short, non-hex digits, an encoded NUL and empty
    // input.
    for (const char* broken : {"relative%2Fx.jpg", "%2Fa%2", "%2Fa%zz", "%2Fa%00b", ""})
        EXPECT_FALSE(local_file_path(broken, EVERYWHERE).has_value()) << broken;
}

TEST(LocalFilePath, ANarrowScopeCannotBeLeftByDotsOrLinks) {
    testing::TempDir dir;
    const fs::path inside = dir.path() / "inside", outside = dir.path() / "outside";
    fs::create_directories(inside);
    fs::create_directories(outside);
    std::ofstream(outside / "secret.jpg") << "x";
    std::ofstream(inside / "photo.jpg") << "x";
    fs::create_symlink(outside / "secret.jpg", inside / "link.jpg");
    const std::vector<std::string> scope = {(inside / "**").string()};

    EXPECT_TRUE(local_file_path((inside / "photo.jpg").string(), scope).has_value());
    EXPECT_FALSE(local_file_path((inside / ".." / "outside" / "secret.jpg").string(), scope).has_value());
    // The link sits inside the scope but its target does not, so it is refused; under EVERYWHERE
    // the same link passes.
    EXPECT_FALSE(local_file_path((inside / "link.jpg").string(), scope).has_value());
    EXPECT_TRUE(local_file_path((inside / "link.jpg").string(), EVERYWHERE).has_value());
}

TEST(LocalFile, ServesRegularFilesOnly) {
    testing::TempDir dir;
    // The explicit length of 8 keeps the NUL byte and the bytes after it in the content.
    std::ofstream(dir.path() / "Photo.JPG", std::ios::binary) << std::string("\xff\xd8\xff\x00tail", 8);
    ::mkfifo((dir.path() / "pipe.jpg").c_str(), 0600);

    auto file = open_local_file(dir.path() / "Photo.JPG");
    ASSERT_TRUE(file.has_value()) << file.error();
    EXPECT_EQ(file->content_type(), "image/jpeg");
    EXPECT_EQ(file->read_all().value(), std::string("\xff\xd8\xff\x00tail", 8));

    // Directories and FIFOs are refused by type, while a missing file fails with an error of its
    // own.
    EXPECT_EQ(open_local_file(dir.path()).error(), "not a regular file");
    EXPECT_EQ(open_local_file(dir.path() / "pipe.jpg").error(), "not a regular file");
    EXPECT_FALSE(open_local_file(dir.path() / "missing.jpg").has_value());
}

}  // namespace
}  // namespace luia
