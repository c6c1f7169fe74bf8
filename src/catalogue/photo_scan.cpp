#include "catalogue/photo_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "catalogue/import_library.h"
#include "catalogue/path_text.h"
#include "catalogue/photo_extensions.h"

namespace luia {
namespace {

std::string errno_text(int error) { return std::error_code(error, std::system_category()).message(); }

// The lower-cased extension of a final path component: the text after its
// last dot, none for ".", "..", names without a dot and names whose only dot
// leads (".jpg").
std::optional<std::string> lower_extension(std::string_view name) {
    if (name == "." || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string extension(name.substr(dot + 1));
    // Only ASCII extensions are catalogued, so ASCII lower-casing decides as
    // well as a full Unicode one would.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct FolderEntry {
    std::string name;
    bool is_folder = false;
};

// Lists one folder: its entries' names and whether each is a folder of its
// own (links are not). Entries that cannot be read are added to `skipped`;
// the error is the listing's own.
Outcome<std::vector<FolderEntry>> list_folder(const std::string& folder, bool follow_link, std::uint64_t& skipped) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    const int fd = ::open(folder.c_str(), flags);
    if (fd < 0) return fail(errno_text(errno));
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return fail(errno_text(error));
    }
    std::vector<FolderEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) ++skipped;  // the rest of the listing is lost with it
            return entries;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool is_folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat own;
            if (::fstatat(fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
                ++skipped;
                continue;
            }
            is_folder = S_ISDIR(own.st_mode);
        }
        entries.push_back({std::string(name), is_folder});
    }
}

// Every entry of the tree that is not a folder, in depth-first order: a
// subfolder's entries stand where the subfolder was met. An explicit stack
// instead of recursion, so no tree is deep enough to exhaust it.
Outcome<std::vector<std::string>> list_tree(const std::string& top, std::uint64_t& skipped) {
    struct Frame {
        std::string folder;
        std::vector<FolderEntry> entries;
        std::size_t next = 0;
    };
    auto listing = list_folder(top, true, skipped);
    if (!listing) return fail(listing.error());
    std::vector<Frame> stack;
    stack.push_back({top, std::move(*listing)});
    std::vector<std::string> files;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        const FolderEntry& entry = frame.entries[frame.next++];
        std::string path = join_path(frame.folder, entry.name);
        if (!entry.is_folder) {
            files.push_back(std::move(path));
            continue;
        }
        auto sub = list_folder(path, false, skipped);
        if (!sub) {
            ++skipped;
            continue;
        }
        stack.push_back({std::move(path), std::move(*sub)});
    }
    return files;
}

// Runs work(begin, end) over [0, count) in blocks on a few threads; reading
// file metadata is one system call per file, and these overlap well.
void for_blocks_in_parallel(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
    constexpr std::size_t BLOCK = 512;
    const std::size_t blocks = (count + BLOCK - 1) / BLOCK;
    std::atomic<std::size_t> next_block{0};
    auto drain = [&] {
        for (std::size_t block; (block = next_block.fetch_add(1)) < blocks;)
            work(block * BLOCK, std::min(count, (block + 1) * BLOCK));
    };
    const std::size_t helpers = std::min<std::size_t>({std::thread::hardware_concurrency(), 8, blocks}) ;
    std::vector<std::jthread> threads;
    try {
        for (std::size_t i = 1; i < helpers; ++i) threads.emplace_back(drain);
    } catch (const std::system_error&) {
        // Without more threads the calling thread does the rest alone.
    }
    drain();
}

}  // namespace

Outcome<std::optional<Photo>> classify_photo_file(const std::filesystem::path& path) {
    struct stat metadata;
    if (::stat(path.c_str(), &metadata) != 0) return fail("Nao consegui ler uma foto: " + errno_text(errno));
    // Folders, and pipes or devices named like photos, are no photo files.
    if (!S_ISREG(metadata.st_mode)) return std::nullopt;
    const std::string name = path.filename().native();
    std::optional<std::string> extension = lower_extension(name);
    if (!extension || !is_supported_photo_extension(*extension)) return std::nullopt;
    Photo photo;
    photo.name = strict_utf8(name).value_or("foto");
    photo.path = path_text(path);
    photo.previewable = is_previewable_photo_extension(*extension);
    photo.extension = std::move(*extension);
    photo.sizeBytes = metadata.st_size;  // a 64-bit off_t never exceeds the cap
    photo.selectionStatus = "unreviewed";
    photo.rating = 0;
    return photo;
}

Outcome<std::uint64_t> collect_photo_files(const std::filesystem::path& folder, std::vector<Photo>& photos) {
    std::uint64_t skipped = 0;
    auto files = list_tree(folder.native(), skipped);
    if (!files) return fail("Nao consegui ler a pasta: " + files.error());

    std::vector<Outcome<std::optional<Photo>>> classified(files->size());
    for_blocks_in_parallel(files->size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) classified[i] = classify_photo_file((*files)[i]);
    });
    for (auto& outcome : classified) {
        if (!outcome)
            ++skipped;
        else if (*outcome)
            photos.push_back(std::move(**outcome));
    }
    return skipped;
}

Outcome<PhotoLibrary> scan_photo_folder(const std::filesystem::path& folder) {
    struct stat metadata;
    if (folder.empty() || ::stat(folder.c_str(), &metadata) != 0 || !S_ISDIR(metadata.st_mode))
        return fail("A pasta selecionada nao existe.");
    std::vector<Photo> photos;
    auto skipped = collect_photo_files(folder, photos);
    if (!skipped) return fail(skipped.error());
    return import_library(path_text(folder), std::move(photos), *skipped);
}

}  // namespace luia
