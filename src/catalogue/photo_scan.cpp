#include "catalogue/photo_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "catalogue/import_library.h"
#include "image/photo_extensions.h"
#include "model/ascii_case.h"
#include "model/path_text.h"

namespace luia {
namespace {

// The lower-cased extension of a final path component: the text after its
// last dot, none for ".", "..", names without a dot and names whose only dot
// leads (".jpg").
std::optional<std::string> lower_extension(std::string_view name) {
    if (name == "." || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    // Only ASCII extensions are catalogued, so ASCII lower-casing decides as
    // well as a full Unicode one would.
    return ascii_lower(name.substr(dot + 1));
}

// The photo of a path (its bytes, and those of its final component) whose
// metadata, links followed, has been read. A photo file whose path is not
// valid UTF-8 fails: its text could not name the file again, and two such
// paths could come out as one text.
Outcome<std::optional<Photo>> photo_of_file(std::string_view path, std::string_view name, const struct stat& metadata) {
    // Folders, and pipes or devices named like photos, are no photo files.
    if (!S_ISREG(metadata.st_mode)) return std::nullopt;
    std::optional<std::string> extension = lower_extension(name);
    if (!extension || !is_supported_photo_extension(*extension)) return std::nullopt;
    std::optional<std::string> text = strict_utf8(path);
    if (!text) return fail_with("Nao consegui ler uma foto: ", errno_text(EILSEQ));
    Photo photo;
    photo.name = std::string(name);  // a part of the valid path, so valid too
    photo.path = std::move(*text);
    photo.previewable = is_previewable_photo_extension(*extension);
    photo.extension = std::move(*extension);
    photo.size_bytes = metadata.st_size;  // a 64-bit off_t never exceeds the cap
    photo.selection_status = "unreviewed";
    photo.rating = 0;
    return photo;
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

// A folder's listing as the walk needs it: photos, and subfolders (their
// path bytes) still to be walked, in listing order.
using FolderItem = std::variant<std::string, Photo>;

// Lists one folder and reads its files' metadata relative to the open folder,
// then closes it, so the walk holds one descriptor however deep the tree is.
// Unreadable entries and files are added to `skipped`; the error is the
// listing's own.
Outcome<std::vector<FolderItem>> read_folder(const std::string& folder, bool follow_link, std::uint64_t& skipped) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    const int fd = ::open(folder.c_str(), flags);
    if (fd < 0) return fail(errno_text(errno));
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return fail(errno_text(error));
    }
    std::vector<FolderItem> items;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) ++skipped;  // the rest of the listing is lost with it
            return items;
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
        std::string path = join_path(folder, name);
        if (is_folder) {
            items.emplace_back(std::move(path));
            continue;
        }
        struct stat metadata;
        if (::fstatat(fd, entry->d_name, &metadata, 0) != 0) {
            ++skipped;
            continue;
        }
        auto photo = photo_of_file(path, name, metadata);
        if (!photo)
            ++skipped;
        else if (*photo)
            items.emplace_back(std::move(**photo));
    }
}

}  // namespace

Outcome<std::optional<Photo>> classify_photo_file(const std::filesystem::path& path) {
    struct stat metadata;
    if (::stat(path.c_str(), &metadata) != 0) return fail_with("Nao consegui ler uma foto: ", errno_text(errno));
    const std::string name = path.filename().native();
    return photo_of_file(path.native(), name, metadata);
}

Outcome<std::uint64_t> collect_photo_files(const std::filesystem::path& folder, std::vector<Photo>& photos) {
    std::uint64_t skipped = 0;
    auto top = read_folder(folder.native(), true, skipped);
    if (!top) return fail_with("Nao consegui ler a pasta: ", top.error());

    // An explicit stack instead of recursion: a subfolder's photos stand where
    // the subfolder was met, and no tree is deep enough to exhaust it.
    struct Frame {
        std::vector<FolderItem> items;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({std::move(*top)});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.items.size()) {
            stack.pop_back();
            continue;
        }
        FolderItem& item = frame.items[frame.next++];
        if (Photo* photo = std::get_if<Photo>(&item)) {
            photos.push_back(std::move(*photo));
            continue;
        }
        auto sub = read_folder(std::get<std::string>(item), false, skipped);
        if (!sub) {
            ++skipped;
            continue;
        }
        stack.push_back({std::move(*sub)});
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
