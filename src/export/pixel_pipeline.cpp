#include "export/pixel_pipeline.h"

#include <vector>

#include "export/pixel_stages.h"

namespace luia {
namespace {

// Pixels of one row are taken in blocks of planar floats, small enough for
// the first-level cache, and each stage runs over a whole block. Stages that
// the settings switch off are skipped per photo, which a per-pixel branch
// would not allow once vectorised.
constexpr std::size_t BLOCK = 256;

struct Block {
    alignas(64) float r[BLOCK];
    alignas(64) float g[BLOCK];
    alignas(64) float b[BLOCK];
};

template <class Stage>
[[gnu::always_inline]] inline void run_stage(Block& blk, std::size_t n, Stage stage) {
    for (std::size_t i = 0; i < n; ++i) {
        const Rgb c = stage(Rgb{blk.r[i], blk.g[i], blk.b[i]}, i);
        blk.r[i] = c.r;
        blk.g[i] = c.g;
        blk.b[i] = c.b;
    }
}

// xs holds the horizontal positions of the block's pixels.
[[gnu::always_inline]] inline void render_block(std::uint8_t* px, const float* xs, std::size_t n, float yn,
                                                 const PipelineConstants& k, Block& blk) {
    for (std::size_t i = 0; i < n; ++i) {
        blk.r[i] = brighten(px[4 * i], k);
        blk.g[i] = brighten(px[4 * i + 1], k);
        blk.b[i] = brighten(px[4 * i + 2], k);
    }
    if (k.tone_regions) {
        run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_tone_regions(c, k); });
    } else {
        run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_tone_clamp(c); });
    }
    if (k.white_balance) run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_white_balance(c, k); });
    run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_saturation(apply_contrast(c, k), k); });
    if (k.hue_rotation) run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_matrix(k.hue_matrix, c); });
    if (k.sepia) run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_matrix(k.sepia_matrix, c); });
    if (k.hsl_adjusted) {
        run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_hsl_bands(c, k); });
    } else {
        run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_hsl_identity(c); });
    }
    if (k.grading) run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_colour_grading(c, k); });
    if (k.effects) {
        run_stage(blk, n, [&](Rgb c, std::size_t i) {
            return apply_studio_effects(c, xs[i], yn, k);
        });
    }
    for (std::size_t i = 0; i < n; ++i) {
        px[4 * i] = to_byte(blk.r[i]);
        px[4 * i + 1] = to_byte(blk.g[i]);
        px[4 * i + 2] = to_byte(blk.b[i]);
    }
}

[[gnu::always_inline]] inline void render_rows(RgbaView image, const PipelineConstants& k) {
    Block blk;
    // Column positions once per photo: 64-bit integers do not convert to
    // floats in vector registers.
    std::vector<float> xs(k.effects ? image.width : 0);
    for (std::size_t x = 0; x < xs.size(); ++x) xs[x] = axis_position(x, image.width);
    for (std::size_t y = 0; y < image.height; ++y) {
        const float yn = axis_position(y, image.height);
        std::uint8_t* row = image.pixels + y * image.width * 4;
        for (std::size_t x0 = 0; x0 < image.width; x0 += BLOCK) {
            const std::size_t n = std::min(BLOCK, image.width - x0);
            render_block(row + 4 * x0, xs.data() + x0, n, yn, k, blk);
        }
    }
}

// One build of the loop per instruction set, each with every stage inlined
// so that the stage loops vectorise.
[[gnu::target("avx512f"), gnu::flatten]] void render_rows_avx512(RgbaView image, const PipelineConstants& k) {
    render_rows(image, k);
}
[[gnu::target("avx2"), gnu::flatten]] void render_rows_avx2(RgbaView image, const PipelineConstants& k) {
    render_rows(image, k);
}
[[gnu::flatten]] void render_rows_baseline(RgbaView image, const PipelineConstants& k) { render_rows(image, k); }

}  // namespace

bool pixel_isa_supported(PixelIsa isa) {
    switch (isa) {
        case PixelIsa::avx512: return __builtin_cpu_supports("avx512f");
        case PixelIsa::avx2: return __builtin_cpu_supports("avx2");
        case PixelIsa::baseline: break;
    }
    return true;
}

void render_export_pixels(RgbaView image, const ManualEditSettings& settings, PixelIsa isa) {
    const PipelineConstants k = make_pipeline_constants(settings);
    switch (isa) {
        case PixelIsa::avx512: return render_rows_avx512(image, k);
        case PixelIsa::avx2: return render_rows_avx2(image, k);
        case PixelIsa::baseline: return render_rows_baseline(image, k);
    }
}

void render_export_pixels(RgbaView image, const ManualEditSettings& settings) {
    static const PixelIsa best = pixel_isa_supported(PixelIsa::avx512) ? PixelIsa::avx512
                                 : pixel_isa_supported(PixelIsa::avx2) ? PixelIsa::avx2
                                                                       : PixelIsa::baseline;
    render_export_pixels(image, settings, best);
}

}  // namespace luia
