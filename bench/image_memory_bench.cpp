// Peak memory of the thumbnail pool and of the export's workers on huge and
// hostile photos, each case in a child process of its own (its peak RSS).
//
//   bench_image_memory [folder [only]]
//
// Cases, eight photos asked at once each:
//   thumbnails of 16384 x 16384 PNG, progressive JPEG (4:4:4 and 4:2:0),
//     54-byte BMP headers of 16384 x 16384 pixels, 1.2 KB run-length BMPs
//     of 16384 x 16384 pixels, a 3 GiB sparse JPEG with a valid head, 1 GiB
//     that starts with a JFIF segment and holds no marker after it, and a
//     90-byte PNG whose one chunk declares 2^31-1 bytes;
//   the export's workers (its budget, one worker per hardware thread) on
//     the progressive JPEG 4:4:4, the run-length BMP, the 3 GiB sparse
//     JPEG, the gigabyte after a JFIF segment and that PNG.
// Floors, in the same run: a child of this process that does nothing, one scaled decode of the progressive JPEG as the
// thumbnail makes it (libjpeg-turbo, 1/8), and one whole decode of the PNG.
// Then the export of one 24 MP BMP (6000 x 4000, 24-bit, bottom-up) against
// cjpeg -quality 92 of the same file, both pinned to one core, interleaved
// three times; the export is left in folder/bmp24.jpg.
// With `only`, just the cases whose name holds that text run (and only
// their photos are made).

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "export/export_renderer.h"
#include "export/export_workers.h"
#include "image/image_codec.h"
#include "support/image_files.h"
#include "thumbnail/thumbnail_service.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

using luia::bench::load_average;

constexpr std::size_t SIDE = 16384;
constexpr int REQUESTS = 8;

// The child's peak resident memory in MiB, and whether it exited 0.
struct Peak {
    double mib = 0;
    bool ok = false;
};

Peak in_child(const std::function<bool()>& run) {
    const pid_t pid = fork();
    if (pid == 0) _exit(run() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {usage.ru_maxrss / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void write_if_missing(const fs::path& path, const std::function<std::vector<std::uint8_t>()>& bytes) {
    if (!fs::exists(path)) testing::write_file(path, bytes());
}

// Eight thumbnail requests at once; true when every one was answered.
bool thumbnails(const fs::path& folder, const fs::path& photo, int* made) {
    std::mutex mutex;
    std::condition_variable changed;
    int answered = 0, ok = 0;
    {
        ThumbnailService service(folder / "cache");
        for (int i = 0; i < REQUESTS; ++i)
            service.request(photo, 256 + i, [&](Outcome<Thumbnail> thumbnail) {
                std::lock_guard lock(mutex);
                ++answered, ok += thumbnail ? 1 : 0;
                changed.notify_all();
            });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return answered == REQUESTS; });
    }
    *made = ok;
    return answered == REQUESTS;
}

bool export_photos(const fs::path& folder, const fs::path& photo, int* written) {
    Photo record;
    record.path = photo.string();
    record.extension = "jpg";
    const fs::path out = folder / "out";
    fs::create_directories(out);
    int ok = 0;
    render_in_photo_order(
        REQUESTS, export_worker_count(REQUESTS), export_memory_budget(),
        [&](std::size_t i, RenderScratch& scratch, const AdmitPhoto& admit) {
            return render_export_photo(record, ManualEditSettings{}, out / (std::to_string(i) + ".jpg"), scratch, admit)
                .has_value();
        },
        [&](std::size_t, bool done, const WaitWhileRendering&) { ok += done ? 1 : 0; });
    *written = ok;
    return true;
}

bool scaled_decode(const fs::path& photo) {
    const std::vector<std::uint8_t> file = testing::read_file(photo);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    tjDecompressHeader3(tj, file.data(), file.size(), &w, &h, &sub, &cs);
    const tjscalingfactor eighth{1, 8};
    std::vector<std::uint8_t> pixels(std::size_t(TJSCALED(w, eighth)) * TJSCALED(h, eighth) * 4);
    const bool ok = tjDecompress2(tj, file.data(), file.size(), pixels.data(), TJSCALED(w, eighth), 0,
                                  TJSCALED(h, eighth), TJPF_RGBA, 0) == 0;
    tjDestroy(tj);
    return ok;
}

// Runs argv (a program and its arguments) in a child pinned to one core,
// with its standard output into out; the child's peak.
Peak exec_pinned(int core, const std::vector<std::string>& args, const fs::path& out) {
    return in_child([&] {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(core, &cpus);
        sched_setaffinity(0, sizeof cpus, &cpus);
        std::FILE* file = std::fopen(out.c_str(), "wb");
        if (!file) return false;
        dup2(fileno(file), STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        return false;
    });
}

// A PNG of one pixel whose one chunk before the pixels declares 2^31-1
// bytes: the pixels and the end of the file lie inside it.
std::vector<std::uint8_t> png_with_huge_chunk() {
    const std::vector<std::uint8_t> small =
        testing::encode_png_file(testing::solid_image(1, 1, 10, 20, 30), testing::PngLayout::rgb8);
    std::vector<std::uint8_t> bytes(small.begin(), small.begin() + 33);
    bytes.insert(bytes.end(), {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'k', 'e', 'y', 0, 0, 0, 0});
    bytes.insert(bytes.end(), small.begin() + 33, small.end());
    return bytes;
}

// A run-length (RLE8) BMP of about 1.2 KB that declares SIDE x SIDE pixels:
// a few runs, then the end code; the pixels it skips are transparent black.
std::vector<std::uint8_t> run_length_bmp() {
    std::vector<std::uint8_t> bmp(54 + 1024);
    const auto le32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) bmp[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    le32(10, 54 + 1024), le32(14, 40), le32(18, SIDE), le32(22, SIDE), bmp[26] = 1, bmp[28] = 8, le32(30, 1),
                                                                       le32(46, 256);
    for (std::size_t i = 0; i < 256; ++i)
        bmp[54 + i * 4] = static_cast<std::uint8_t>(i), bmp[55 + i * 4] = static_cast<std::uint8_t>(255 - i);
    for (int run = 0; run < 60; ++run) bmp.insert(bmp.end(), {0xFF, static_cast<std::uint8_t>(run * 4)});
    bmp.insert(bmp.end(), {0, 1});
    le32(2, static_cast<std::uint32_t>(bmp.size())), le32(34, static_cast<std::uint32_t>(bmp.size() - 1078));
    return bmp;
}

bool whole_decode(const fs::path& photo, ImageFormat format) {
    const std::vector<std::uint8_t> file = testing::read_file(photo);
    const auto info = read_image_header(format, file);
    if (!info) return false;
    std::vector<std::uint8_t> rgba(info->width * info->height * 4);
    return decode_image(format, file, *info, rgba.data()).has_value();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--export-one") {
        // The export of one photo, as the pinned comparison runs it.
        Photo record;
        record.path = argv[2];
        record.extension = fs::path(argv[2]).extension().string().substr(1);
        const Status done = render_export_photo(record, ManualEditSettings{}, argv[3]);
        if (!done) std::fprintf(stderr, "%s\n", done.error().c_str());
        return done ? 0 : 1;
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "luia-image-memory-bench";
    const std::string only = argc > 2 ? argv[2] : "";
    const auto wanted = [&](const char* name) {
        return only.empty() || std::string(name).find(only) != std::string::npos;
    };
    fs::create_directories(folder);
    const fs::path png = folder / "huge.png", p444 = folder / "progressive444.jpg",
                   p420 = folder / "progressive420.jpg", bmp = folder / "header.bmp", sparse = folder / "sparse.jpg",
                   chunk = folder / "huge-chunk.png", bmp24 = folder / "photo24.bmp", runs = folder / "run-length.bmp",
                   junk = folder / "jfif-junk.jpg";
    // The photos are made once, each in a child (some take a few GiB while
    // they are written), so that this process stays small for the children
    // it measures.
    const auto make = [&](const fs::path& path, const std::function<std::vector<std::uint8_t>()>& bytes) {
        if (!fs::exists(path))
            in_child([&] {
                write_if_missing(path, bytes);
                return true;
            });
    };
    const auto needs = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (wanted(name)) return true;
        return false;
    };
    if (needs({"floor: one whole decode, PNG", "8 thumbnails, PNG 16384^2"}))
        make(png, [] {
            return testing::encode_png_file(testing::photo_like_image(SIDE, SIDE, 1), testing::PngLayout::rgb8);
        });
    if (needs({"floor: one 1/8 decode, progressive 4:4:4", "8 thumbnails, progressive JPEG 4:4:4",
               "export of 8, progressive JPEG 4:4:4"}))
        make(p444,
             [] { return testing::encode_progressive_jpeg_file(testing::photo_like_image(SIDE, SIDE, 2), true); });
    if (needs({"floor: one 1/8 decode, progressive 4:2:0", "8 thumbnails, progressive JPEG 4:2:0"}))
        make(p420,
             [] { return testing::encode_progressive_jpeg_file(testing::photo_like_image(SIDE, SIDE, 3), false); });
    make(bmp, [] {
        std::vector<std::uint8_t> header = testing::encode_bmp_file(testing::solid_image(4, 4, 1, 2, 3));
        header.resize(54);
        for (int at : {18, 22}) header[at] = 0, header[at + 1] = 0x40, header[at + 2] = 0, header[at + 3] = 0;
        return header;
    });
    make(chunk, png_with_huge_chunk);
    make(runs, run_length_bmp);
    if (!fs::exists(junk)) {
        testing::write_file(junk, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
        fs::resize_file(junk, std::uintmax_t{1} << 30);
    }
    if (needs({"export of one 24 MP BMP"}))
        make(bmp24, [] { return testing::encode_bmp_file(testing::photo_like_image(6000, 4000, 5)); });
    if (!fs::exists(sparse)) {
        testing::write_file(sparse, testing::encode_jpeg_file(testing::photo_like_image(640, 480, 4)));
        fs::resize_file(sparse, std::uintmax_t{3} << 30);
    }
    const auto mib_of = [](const fs::path& path) { return fs::exists(path) ? fs::file_size(path) / 1048576.0 : 0.0; };
    std::printf(
        "files: PNG %.0f MiB, progressive 4:4:4 %.0f MiB, 4:2:0 %.0f MiB, BMP %ju bytes, sparse %.1f GiB, "
        "PNG chunk %ju bytes, 24 MP BMP %.0f MiB\n",
        mib_of(png), mib_of(p444), mib_of(p420), fs::file_size(bmp), fs::file_size(sparse) / 1073741824.0,
        fs::file_size(chunk), mib_of(bmp24));

    std::printf("%-44s %10s %8s %s\n", "case", "peak MiB", "load", "result");
    const auto report = [](const char* name, const Peak& peak, const std::string& result) {
        std::printf("%-44s %10.0f %8.1f %s\n", name, peak.mib, load_average(), result.c_str());
        std::fflush(stdout);
    };
    const auto thumbnail_case = [&](const char* name, const fs::path& photo) {
        if (!wanted(name)) return;
        fs::remove_all(folder / "cache");
        const Peak peak = in_child([&] {
            int ok = 0;
            const bool all = thumbnails(folder, photo, &ok);
            std::printf("  (%d of %d thumbnails made, every request answered: %s)\n", ok, REQUESTS, all ? "yes" : "no");
            return all;
        });
        report(name, peak, peak.ok ? "all answered" : "NOT all answered");
    };
    const auto export_case = [&](const char* name, const fs::path& photo) {
        if (!wanted(name)) return;
        const Peak peak = in_child([&] {
            int written = 0;
            export_photos(folder, photo, &written);
            std::printf("  (%d of %d written; budget %zu MiB)\n", written, REQUESTS, export_memory_budget() >> 20);
            return true;
        });
        report(name, peak, "");
    };
    const auto floor_case = [&](const char* name, const std::function<bool()>& run) {
        if (wanted(name)) report(name, in_child(run), "");
    };
    floor_case("floor: a child that does nothing", [] { return true; });
    floor_case("floor: one 1/8 decode, progressive 4:4:4", [&] { return scaled_decode(p444); });
    floor_case("floor: one 1/8 decode, progressive 4:2:0", [&] { return scaled_decode(p420); });
    floor_case("floor: one whole decode, PNG", [&] { return whole_decode(png, ImageFormat::png); });
    thumbnail_case("8 thumbnails, PNG 16384^2", png);
    thumbnail_case("8 thumbnails, progressive JPEG 4:4:4", p444);
    thumbnail_case("8 thumbnails, progressive JPEG 4:2:0", p420);
    thumbnail_case("8 thumbnails, 54-byte BMP headers", bmp);
    thumbnail_case("8 thumbnails, run-length BMP 16384^2", runs);
    thumbnail_case("8 thumbnails, 3 GiB sparse JPEG", sparse);
    thumbnail_case("8 thumbnails, 1 GiB after a JFIF segment", junk);
    thumbnail_case("8 thumbnails, PNG chunk of 2^31-1 bytes", chunk);
    export_case("export of 8, progressive JPEG 4:4:4", p444);
    export_case("export of 8, run-length BMP 16384^2", runs);
    export_case("export of 8, 3 GiB sparse JPEG", sparse);
    export_case("export of 8, 1 GiB after a JFIF segment", junk);
    export_case("export of 8, PNG chunk of 2^31-1 bytes", chunk);

    const char* bmp_case = "export of one 24 MP BMP";
    if (wanted(bmp_case)) {
        constexpr const char* cjpeg = "/usr/bin/cjpeg";
        const int core = sched_getcpu();
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        double own = 0, peer = 0;
        for (int round = 0; round < 3; ++round) {
            const Peak a =
                exec_pinned(core, {self, "--export-one", bmp24.string(), (folder / "bmp24.jpg").string()}, "/dev/null");
            report("export of one 24 MP BMP, one core", a, a.ok ? "" : "FAILED");
            if (access(cjpeg, X_OK) != 0) {
                std::printf("peer %s not installed\n", cjpeg);
                break;
            }
            const Peak b = exec_pinned(core, {cjpeg, "-quality", "92", bmp24.string()}, folder / "bmp24-peer.jpg");
            report("floor: cjpeg -quality 92 of the BMP, one core", b, b.ok ? "" : "FAILED");
            own += a.mib, peer += b.mib;
        }
        if (peer > 0) std::printf("24 MP BMP export: %.2fx the floor's peak (mean of three)\n", own / peer);
    }
    return 0;
}
