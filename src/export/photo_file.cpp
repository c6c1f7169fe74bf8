/*
 * Opens a photo path, refuses anything but a regular file, identifies the format and reads all the
 * bytes into a ByteBuffer owned by the caller. Both reads go through read_from_start, which uses
 * pread from offset 0, so neither depends on the descriptor's file position.
 */
#include "export/photo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "export/render_errors.h"
#include "export/unique_fd.h"

namespace luia {
namespace {

// Reads up to size bytes from offset 0; the count, or -1 with errno set.
ssize_t read_from_start(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::pread(fd, out + filled, size - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        // A count of zero means end of file, so a file shorter than size returns fewer bytes
        // rather than an error.
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

}  // namespace

Outcome<PhotoFile> read_photo_file(const std::filesystem::path& path, ByteBuffer& buffer) {
    // Without O_NONBLOCK, opening a pipe waits for a writer, for ever.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return fail_with(OPEN_FAILED, errno_text(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return fail_with(OPEN_FAILED, errno_text(errno));
    if (!S_ISREG(info.st_mode)) return fail_with(OPEN_FAILED, "the path is not a regular file");
    // Blocking reads are restored only once the file is known to be regular.
    if (::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return fail_with(OPEN_FAILED, errno_text(errno));

    std::uint8_t head[16];
    const ssize_t head_size = read_from_start(file.get(), head, sizeof head);
    if (head_size < 0) return fail_with(IDENTIFY_FAILED, errno_text(errno));
    ImageFormat format = format_from_signature({head, static_cast<std::size_t>(head_size)});
    // The extension is used only when the first bytes, up to 16 of them, match no signature.
    if (format == ImageFormat::none) format = format_from_extension(path);

    // A negative st_size counts as 0.
    const std::size_t size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // At least one byte is requested even for an empty file, so a null result always means the
    // reservation failed.
    std::uint8_t* data = buffer.reserve(std::max<std::size_t>(size, 1));
    if (!data) return fail_with(PREPARE_FAILED, OUT_OF_MEMORY);
    const ssize_t read = read_from_start(file.get(), data, size);
    if (read < 0) return fail_with(PREPARE_FAILED, errno_text(errno));
    // The bytes span only what was read, which is less than st_size if the file shrank after
    // fstat.
    return PhotoFile{format, FileBytes(data, static_cast<std::size_t>(read))};
}

}  // namespace luia
