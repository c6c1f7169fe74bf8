// The pre-edit preview's source in its two forms, from the same pixels: the
// tiles' 4:2:0 chroma at quality 80 beside full chroma at the large forms'
// quality, at the preview's buckets. Bytes, encode and decode time per
// thumbnail (medians of interleaved rounds, a b a b ...). One thread: run it
// pinned (taskset -c N).
//
//   bench_preview_source [photo]
//
// The photo (a 24 MP camera-like JPEG written by ImageMagick when none is
// given) is reduced by ImageMagick to each bucket's shorter side, as the
// thumbnail is, so that both forms encode the very same pixels.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "bench_stats.h"
#include "image/jpeg_encoder.h"
#include "image/scaled_decode.h"
#include "thumbnail/thumbnail_image.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

constexpr int ROUNDS = 15;

struct Form {
    const char* name;
    int quality;
    JpegChroma chroma;
};

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const auto made = bench::bench_photo(argc, argv);
    if (!made) return 1;
    const fs::path photo = *made;
    const Form forms[] = {{"4:2:0 q80 (tiles)", THUMBNAIL_JPEG_QUALITY, JpegChroma::half},
                          {"4:4:4 (preview source)", FULL_CHROMA_THUMBNAIL_QUALITY, JpegChroma::full}};
    std::printf("%s; load %s before the run\n", photo.filename().c_str(), bench::load_averages().c_str());
    std::printf("%-6s %-24s %10s %12s %12s %14s\n", "side", "form", "bytes", "encode ms", "decode ms", "decode vs 420");
    for (const int side : {768, 1024}) {
        const fs::path reduced = fs::temp_directory_path() / ("luia-preview-source-" + std::to_string(side) + ".rgba");
        const std::string reduce = "/usr/bin/convert '" + photo.string() + "' -resize 'x" + std::to_string(side) +
                                   "^' -depth 8 rgba:'" + reduced.string() + "'";
        const std::string size_of =
            "/usr/bin/convert '" + photo.string() + "' -resize 'x" + std::to_string(side) + "^' -format '%w %h' info:";
        if (std::system(reduce.c_str()) != 0) return 1;
        FILE* pipe = popen(size_of.c_str(), "r");
        std::size_t width = 0, height = 0;
        if (!pipe || std::fscanf(pipe, "%zu %zu", &width, &height) != 2) return 1;
        pclose(pipe);
        std::vector<std::uint8_t> pixels = read_bytes(reduced);
        fs::remove(reduced);
        if (pixels.size() != width * height * 4) return 1;
        const RgbaView view{pixels.data(), width, height};

        std::vector<double> encode[2], decode[2];
        std::size_t bytes[2] = {};
        for (int round = 0; round < ROUNDS; ++round) {
            for (int f = 0; f < 2; ++f) {
                JpegBuffer buffer;
                auto start = std::chrono::steady_clock::now();
                const auto jpeg = encode_jpeg(view, forms[f].quality, buffer, forms[f].chroma);
                encode[f].push_back(ms_since(start));
                if (!jpeg) return 1;
                bytes[f] = jpeg->size();
                start = std::chrono::steady_clock::now();
                const auto decoded = decode_scaled_image(ImageFormat::jpeg, FileBytes(jpeg->data(), jpeg->size()),
                                                         static_cast<int>(std::min(width, height)));
                decode[f].push_back(ms_since(start));
                if (!decoded || decoded->width != width) return 1;
            }
        }
        for (int f = 0; f < 2; ++f)
            std::printf("%-6d %-24s %10zu %12.2f %12.2f %13.2fx\n", side, forms[f].name, bytes[f],
                        bench::median(encode[f]), bench::median(decode[f]),
                        bench::median(decode[f]) / bench::median(decode[0]));
    }
    std::printf("load %s after the run\n", bench::load_averages().c_str());
    return 0;
}
