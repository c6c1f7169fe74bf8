// Export speed and memory, in one run.
//
//   bench_export [folder]
//
// Writes 24 camera-like JPEG files of 24 MP each (one size, so that the
// per-photo figures mean one thing) into folder
// (default: a fresh folder under /tmp), then measures, each in a child
// process of its own so that peak memory is that phase's alone, best of
// three runs:
//   (a) decode + encode only, with the renderer's own libraries;
//   (b) the full export with default settings;
//   (c) the full export with settings that turn on every stage;
// each on one worker and on all workers; and the peer, pinned to one core
// with one thread and an edit of its own, beside (c) on one photo pinned to
// the same core, interleaved.

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "export/export_renderer.h"
#include "export/export_workers.h"
#include "export/pixel_pipeline.h"
#include "image/image_codec.h"
#include "image/jpeg_encoder.h"
#include "image/orientation.h"
#include "image/turbojpeg_handle.h"
#include "support/image_files.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

struct PhotoSize {
    std::size_t width, height, count;
};
constexpr PhotoSize PHOTO_SIZES[] = {{6000, 4000, 24}};
constexpr std::size_t LARGEST_PIXELS = 6000 * 4000;
constexpr const char* PIN = "/usr/bin/taskset";
constexpr const char* PEER = "/usr/bin/convert";

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ManualEditSettings every_stage_settings() {
    ManualEditSettings s = default_manual_settings();
    s.exposure = 12, s.contrast = 18, s.highlights = -25, s.shadows = 30, s.whites = 10, s.blacks = 8;
    s.temperature = 15, s.tint = -6, s.texture = 10, s.clarity = 12, s.dehaze = 5, s.vibrance = 20, s.saturation = 8;
    s.shadows_saturation = 20, s.midtones_saturation = 10, s.highlights_saturation = 15, s.color_balance = 30;
    s.hsl.orange.hue = 8, s.hsl.orange.saturation = -10, s.hsl.blue.luminance = -15, s.hsl.green.saturation = 12;
    s.studio_light = 25, s.background_depth = 20, s.subject_focus = 30, s.rim_light = 15, s.vignette = 35;
    return s;
}

// A camera-like JPEG: smooth gradients and waves with a little sensor noise,
// 4:2:0 at quality 95.
std::vector<std::uint8_t> camera_like_jpeg(std::size_t width, std::size_t height, std::uint32_t seed) {
    std::vector<std::uint8_t> rgb(width * height * 3);
    std::uint32_t noise = seed * 2654435761u + 1;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28) - 8;
            const double wave = std::sin(x / (180.0 + seed) + y / 260.0) * std::cos(y / (90.0 + seed));
            std::uint8_t* p = &rgb[(y * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::clamp(120 + 80 * wave + n, 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(40 + 170.0 * y / height + n, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(200 - 150.0 * x / width + 30 * wave + n, 0.0, 255.0));
        }
    }
    TjHandle tj(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj.get(), rgb.data(), static_cast<int>(width), 0, static_cast<int>(height), TJPF_RGB, &out, &size,
                    TJSAMP_420, 95, 0) != 0)
        std::exit(1);
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

std::vector<fs::path> make_photos(const fs::path& folder) {
    std::vector<fs::path> photos;
    fs::create_directories(folder / "in");
    std::uint32_t seed = 1;
    for (const PhotoSize& size : PHOTO_SIZES) {
        for (std::size_t i = 0; i < size.count; ++i, ++seed) {
            const fs::path path = folder / "in" / ("camera_" + std::to_string(seed) + ".jpg");
            if (!fs::exists(path)) testing::write_file(path, camera_like_jpeg(size.width, size.height, seed));
            photos.push_back(path);
        }
    }
    return photos;
}

// The whole file into the worker's buffer, as the export reads it.
std::span<const std::uint8_t> read_into(const fs::path& source, ByteBuffer& buffer) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return {};
    const std::size_t size = fs::file_size(source);
    std::uint8_t* data = buffer.reserve(size);
    const std::size_t read = data ? std::fread(data, 1, size, in) : 0;
    std::fclose(in);
    return {data, read};
}

// (a): read, decode, encode at quality 92, write, strip by strip as the
// export does, into the same reused buffers; nothing else.
bool recompress(const fs::path& source, const fs::path& target, RenderScratch& scratch) {
    const std::span<const std::uint8_t> file = read_into(source, scratch.file);
    auto info = read_image_header(ImageFormat::jpeg, file);
    if (!info) return false;
    auto rows = open_row_decoder(ImageFormat::jpeg, file, *info);
    std::uint8_t* strip = scratch.strip.reserve(info->width * STRIP_ROWS * 4);
    JpegStripEncoder encoder(scratch.jpeg);
    if (!rows || !strip || !encoder.start(info->width, info->height, EXPORT_JPEG_QUALITY)) return false;
    for (std::size_t y = 0; y < info->height; y += STRIP_ROWS) {
        const RgbaView view{strip, info->width, std::min(STRIP_ROWS, info->height - y)};
        if (!(*rows)->read_rows(view.pixels, view.height) || !encoder.write_rows(view)) return false;
    }
    auto jpeg = encoder.finish();
    std::FILE* out = jpeg ? std::fopen(target.c_str(), "wb") : nullptr;
    if (!out) return false;
    const bool written = std::fwrite(jpeg->data(), 1, jpeg->size(), out) == jpeg->size();
    return std::fclose(out) == 0 && written;
}

// One phase in this process: prints "seconds failures".
int run_phase(char phase, std::size_t workers, const fs::path& folder, const std::vector<fs::path>& photos) {
    const fs::path out = folder / ("out_" + std::string(1, phase) + std::to_string(workers));
    fs::create_directories(out);
    const ManualEditSettings settings = phase == 'c' ? every_stage_settings() : default_manual_settings();
    std::size_t failures = 0;
    const auto start = std::chrono::steady_clock::now();
    render_in_photo_order(
        photos.size(), workers, export_memory_budget(),
        [&](std::size_t i, RenderScratch& scratch, const AdmitPhoto& admit) {
            const fs::path target = out / photos[i].filename();
            if (phase == 'a') return recompress(photos[i], target, scratch);
            Photo photo;
            photo.path = photos[i].string();
            photo.extension = "jpg";
            return render_export_photo(photo, settings, target, scratch, admit).has_value();
        },
        [&](std::size_t, bool ok, const WaitWhileRendering&) { failures += ok ? 0 : 1; });
    std::printf("%.6f %zu\n", seconds_since(start), failures);
    return 0;
}

// Where one 24 MP photo's time goes on one thread: best of three of each step.
void print_breakdown(const fs::path& photo) {
    const std::vector<std::uint8_t> file = testing::read_file(photo);
    auto info = read_image_header(ImageFormat::jpeg, file);
    if (!info) return;
    RenderScratch scratch;
    const RgbaView image{scratch.decoded.reserve(info->width * info->height * 4), info->width, info->height};
    const ManualEditSettings every = every_stage_settings(), plain = default_manual_settings();
    auto best_of_three = [](auto step) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            step();
            best = std::min(best, seconds_since(start));
        }
        return best * 1e3;
    };
    std::printf("one %zu x %zu photo on one thread, ms:", info->width, info->height);
    std::printf(" decode %.0f,",
                best_of_three([&] { (void)decode_image(ImageFormat::jpeg, file, *info, image.pixels); }));
    std::printf(" encode %.0f,", best_of_three([&] { (void)encode_jpeg(image, EXPORT_JPEG_QUALITY, scratch.jpeg); }));
    std::printf(" quarter turn into strips %.0f,", best_of_three([&] {
                    const RgbaView upright = upright_view(6, image);
                    std::uint8_t* strip = scratch.strip.reserve(upright.width * STRIP_ROWS * 4);
                    for (std::size_t y = 0; y < upright.height; y += STRIP_ROWS)
                        copy_upright_rows(6, image, y,
                                          {strip, upright.width, std::min(STRIP_ROWS, upright.height - y)});
                }));
    std::printf(" pixels default %.0f,", best_of_three([&] { render_export_pixels(image, plain); }));
    ManualEditSettings vignette = plain, bands = plain;
    vignette.vignette = 35;
    bands.hsl.orange.hue = 8, bands.hsl.blue.luminance = -15;
    std::printf(" pixels vignette alone %.0f,", best_of_three([&] { render_export_pixels(image, vignette); }));
    std::printf(" pixels HSL bands alone %.0f,", best_of_three([&] { render_export_pixels(image, bands); }));
    std::printf(" pixels every stage %.0f\n", best_of_three([&] { render_export_pixels(image, every); }));
}

struct Measured {
    double seconds = 0;        // the child process as a whole, start-up included
    double phase_seconds = 0;  // the phase alone, as the child timed it
    double cpu_seconds = 0;    // user + system time of the child, which other programs' load inflates less
    std::size_t failures = 0;
    double peak_mb = 0;
};

// Runs argv in a child; its standard output and peak memory.
Measured run_child(const std::vector<std::string>& args, bool parse_output) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) std::exit(1);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fd[1], STDOUT_FILENO);
        close(pipe_fd[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_fd[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fd[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    close(pipe_fd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured m;
    m.seconds = seconds_since(start);
    m.peak_mb = usage.ru_maxrss / 1024.0;
    m.cpu_seconds =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (parse_output) std::sscanf(output.c_str(), "%lf %zu", &m.phase_seconds, &m.failures);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) m.failures = static_cast<std::size_t>(-1);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // --phase P WORKERS FOLDER [PHOTOS]: one phase over all photos or the first PHOTOS.
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--phase") == 0) {
        const fs::path folder = argv[4];
        std::vector<fs::path> photos = make_photos(folder);
        if (argc == 6) photos.resize(std::min<std::size_t>(photos.size(), std::strtoul(argv[5], nullptr, 10)));
        return run_phase(argv[2][0], std::strtoul(argv[3], nullptr, 10), folder, photos);
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "luia-export-bench";
    const std::vector<fs::path> photos = make_photos(folder);
    double megapixels = 0;
    for (const PhotoSize& s : PHOTO_SIZES) megapixels += s.width * s.height * s.count / 1e6;
    const std::size_t all = export_worker_count(photos.size());
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::printf("%zu photos, %.0f MP in all; %zu hardware threads; load average %.1f before the run\n", photos.size(),
                megapixels, all, luia::bench::load_average());
    std::printf("%-34s %8s %10s %10s %9s %9s %9s\n", "phase", "workers", "seconds", "MP/s", "s/photo", "peak MB",
                "CPU s");
    double one_worker[3] = {}, one_worker_cpu[3] = {};
    for (char phase : {'a', 'b', 'c'}) {
        for (std::size_t workers : {std::size_t{1}, all}) {
            // Best of three: other programs on the machine only ever slow a run down.
            Measured m;
            for (int run = 0; run < 3; ++run) {
                const Measured r =
                    run_child({self, "--phase", std::string(1, phase), std::to_string(workers), folder.string()}, true);
                if (run == 0 || r.phase_seconds < m.phase_seconds) m = r;
                if (workers == 1) {
                    double& cpu = one_worker_cpu[phase - 'a'];
                    cpu = run == 0 ? r.cpu_seconds : std::min(cpu, r.cpu_seconds);
                }
            }
            const char* name = phase == 'a'   ? "(a) decode + encode only"
                               : phase == 'b' ? "(b) export, default settings"
                                              : "(c) export, every stage";
            std::printf("%-34s %8zu %10.2f %10.1f %9.3f %9.0f %9.2f%s\n", name, workers, m.phase_seconds,
                        megapixels / m.phase_seconds, m.phase_seconds / photos.size(), m.peak_mb, m.cpu_seconds,
                        m.failures ? "  FAILURES" : "");
            if (workers == 1)
                one_worker[phase - 'a'] = m.phase_seconds;
            else
                std::printf("%-34s %8s %10s %9.1fx\n", "", "", "speed-up", one_worker[phase - 'a'] / m.phase_seconds);
        }
    }
    std::printf("(c) / (a) on one worker: %.2f; in CPU seconds (best of three each): %.2f\n",
                one_worker[2] / one_worker[0], one_worker_cpu[2] / one_worker_cpu[0]);
    print_breakdown(photos[0]);
    // One photo streams in strips, its file read where it lies: its encoded
    // output and one strip; a photo whose rows cannot stream also holds its
    // whole decoded image.
    const double mib = 1024.0 * 1024.0;
    const double output_mb = fs::file_size(folder / "out_c1" / photos[0].filename()) / mib;
    const double strip_mb = 6000.0 * STRIP_ROWS * 4 / mib, whole_mb = 4.0 * LARGEST_PIXELS / mib;
    std::printf(
        "memory per worker, 24 MP: output %.1f + strip %.1f MB (the file of %.1f MB is not held); +%.0f MB "
        "when turned or not streamed; %zu workers streaming: %.0f MB\n",
        output_mb, strip_mb, fs::file_size(photos[0]) / mib, whole_mb, all, all * (output_mb + strip_mb));

    if (access(PEER, X_OK) == 0 && access(PIN, X_OK) == 0) {
        // The same core for both, the peer on one thread with a tone and
        // colour edit, so that neither is measured against more hardware or
        // less work than the other; both timed as whole processes, start-up
        // included, interleaved.
        const std::string core = std::to_string(sched_getcpu());
        double peer = 1e9, own = 1e9;
        for (int i = 0; i < 3; ++i) {
            peer = std::min(peer, run_child({PIN, "-c", core, PEER, photos[0].string(), "-limit", "thread", "1",
                                             "-sigmoidal-contrast", "3x50%", "-modulate", "105,115,100", "-quality",
                                             "92", (folder / "peer.jpg").string()},
                                            false)
                                      .seconds);
            own = std::min(own,
                           run_child({PIN, "-c", core, self, "--phase", "c", "1", folder.string(), "1"}, true).seconds);
        }
        std::printf(
            "one 24 MP photo on core %s, whole processes: peer %s (contrast + saturation, one thread) %.3f s; (c) %.3f "
            "s = "
            "%.2fx the peer\n",
            core.c_str(), PEER, peer, own, own / peer);
    } else {
        std::printf("peer %s or %s not installed\n", PEER, PIN);
    }
    std::printf("load average %.1f after the run\n", luia::bench::load_average());
    return 0;
}
