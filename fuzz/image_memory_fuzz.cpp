// Treats arbitrary bytes as a photo file on disk and renders it the two
// ways the program does, as an export photo and as a thumbnail, counting
// every byte the process allocates. Checks the memory bounds of both paths:
// before a photo is admitted only its first bytes may be held; once
// admitted, no more than the need it was admitted with; and the same file
// grown (sparsely) to 1.5 GiB is still not read before it is admitted (it is
// left there: a JPEG is read from its file, and decoding the zeros after its
// data would only spend the fuzzer's time). Photos needing more than this
// run's budget are left at their admission, as the real budget would run
// them alone.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/export_renderer.h"
#include "image/photo_file.h"
#include "thumbnail/thumbnail_errors.h"
#include "thumbnail/thumbnail_image.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t BUDGET = std::size_t{16} << 20;
// What the libraries allocate for themselves beside any estimate.
constexpr std::size_t SLACK = std::size_t{512} << 10;
// The head and what a header parser allocates for itself (libjpeg keeps pools).
constexpr std::size_t BEFORE_ADMISSION = luia::PHOTO_HEAD_BYTES + 2 * SLACK;
constexpr std::uint64_t GROWN_FILE_BYTES = std::uint64_t{3} << 29;

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void on_malloc(const volatile void*, std::size_t size) {
    const std::size_t now = held.fetch_add(size) + size;
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void on_free(const volatile void* pointer) {
    held.fetch_sub(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}

void require(bool condition, const char* what, std::size_t bytes) {
    if (condition) return;
    std::fprintf(stderr, "memory bound broken: %s (%zu bytes)\n", what, bytes);
    std::abort();
}

struct OverBudget {};

// Runs one path with an admission that enforces the bounds.
template <class Run>
void check_bounds(Run run, bool stop_at_admission) {
    const std::size_t start = held.load();
    peak.store(start);
    std::size_t admitted_at = 0, need = 0;
    bool admitted = false;
    const luia::AdmitPhoto admit = [&](std::size_t bytes) {
        require(peak.load() - start <= BEFORE_ADMISSION, "held before admission", peak.load() - start);
        if (bytes > BUDGET || stop_at_admission) throw OverBudget{};
        admitted = true, need = bytes, admitted_at = held.load();
        peak.store(admitted_at);
    };
    try {
        run(admit);
    } catch (const OverBudget&) {
        return;
    }
    if (admitted)
        require(peak.load() - admitted_at <= need + SLACK, "held beyond the admitted need", peak.load() - admitted_at);
    else
        require(peak.load() - start <= BEFORE_ADMISSION, "held without admission", peak.load() - start);
}

void render_both_ways(const fs::path& path, const fs::path& target, bool stop_at_admission) {
    const luia::Photo photo{.path = path.string(), .extension = "jpg"};
    check_bounds(
        [&](const luia::AdmitPhoto& admit) {
            luia::RenderScratch scratch;
            (void)luia::render_export_photo(photo, luia::ManualEditSettings{}, target, scratch, admit);
        },
        stop_at_admission);
    check_bounds(
        [&](const luia::AdmitPhoto& admit) {
            auto file = luia::open_photo_file(path, luia::THUMBNAIL_PHOTO_LEADS);
            if (file) (void)luia::make_file_thumbnail(std::move(*file), path, 256, admit);
        },
        stop_at_admission);
}

fs::path work_folder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("luia-image-memory-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path folder = work_folder();
    const fs::path path = folder / "photo.jpg", target = folder / "out.jpg";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    render_both_ways(path, target, false);
    if (::truncate(path.c_str(), static_cast<off_t>(GROWN_FILE_BYTES)) == 0) render_both_ways(path, target, true);
    return 0;
}
