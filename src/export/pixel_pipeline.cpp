#include "export/pixel_pipeline.h"

#include <algorithm>

namespace luia {
namespace {

// Pixels of one row are taken in blocks of planar floats, small enough for
// the first-level cache, and each stage runs over a whole block. Stages that
// the settings switch off are skipped per photo, which a per-pixel branch
// would not allow once vectorised.
constexpr std::size_t BLOCK = 256;

// Three planes of channels: R, G and B, or H, S and L inside stage 8.
struct Block {
    alignas(64) float r[BLOCK];
    alignas(64) float g[BLOCK];
    alignas(64) float b[BLOCK];
};

// The studio masks of one block; a mask that only meets strengths of 0 stays 0.
struct MaskBlock {
    alignas(64) float ellipse[BLOCK];
    alignas(64) float subject[BLOCK] = {};
    alignas(64) float vignette[BLOCK] = {};
    alignas(64) float rim[BLOCK] = {};
    alignas(64) float top[BLOCK] = {};
};

// The band sums of one block, one plane per field of BandSums.
struct BandBlock {
    alignas(64) float total[BLOCK];
    alignas(64) float hue[BLOCK];
    alignas(64) float saturation[BLOCK];
    alignas(64) float luminance[BLOCK];
};

struct MaskUse {
    bool subject, vignette, rim, top;
};

MaskUse mask_use(const PipelineConstants& k) {
    return {k.background != 0.f || k.subject != 0.f || k.studio != 0.f, k.vignette != 0.f, k.rim != 0.f,
            k.studio != 0.f || k.rim != 0.f};
}

// A stage maps the three channels of one pixel, read as an In (Rgb or Hsl),
// to three channels (Rgb or Hsl) again.
template <class In = Rgb, class Stage>
[[gnu::always_inline]] inline void run_stage(Block& blk, std::size_t n, Stage stage) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x, y, z] = stage(In{blk.r[i], blk.g[i], blk.b[i]}, i);
        blk.r[i] = x;
        blk.g[i] = y;
        blk.b[i] = z;
    }
}

// Masks of the n pixels from column x0 on, in the row at `row`.
[[gnu::always_inline]] inline void make_masks(const PixelLook& look, std::size_t x0, std::size_t n, RowPosition row,
                                              MaskUse use, MaskBlock& m) {
    const float* u2 = look.column_u2.data() + x0;
    const float* ex2 = look.column_ex2.data() + x0;
    const float* top = look.column_top.data() + x0;
    auto column = [&](std::size_t i) { return ColumnPosition{u2[i], ex2[i], top[i]}; };
    if (use.subject || use.rim)
        for (std::size_t i = 0; i < n; ++i) m.ellipse[i] = ellipse_distance(column(i), row);
    if (use.subject)
        for (std::size_t i = 0; i < n; ++i) m.subject[i] = subject_mask(m.ellipse[i]);
    if (use.vignette)
        for (std::size_t i = 0; i < n; ++i) m.vignette[i] = vignette_mask(centre_distance(column(i), row));
    if (use.rim)
        for (std::size_t i = 0; i < n; ++i) m.rim[i] = rim_mask(m.ellipse[i]);
    if (use.top)
        for (std::size_t i = 0; i < n; ++i) m.top[i] = top_light_mask(column(i), row);
}

// The bands of stage 8 on a block in H, S, L, one band at a time in the
// order of the plain sums. A band whose values are all 0 adds only its
// weight: its values x w are +0 or -0, and adding either leaves a sum that
// starts at +0 as it was (such a sum never becomes -0).
[[gnu::always_inline]] inline void adjust_hsl_bands(Block& blk, std::size_t n, const PipelineConstants& k,
                                                    BandBlock& s) {
    for (std::size_t i = 0; i < n; ++i) s.total[i] = s.hue[i] = s.saturation[i] = s.luminance[i] = 0.f;
    for (int band = 0; band < HSL_BAND_COUNT; ++band) {
        if (!k.band_adjusted[band]) {
            for (std::size_t i = 0; i < n; ++i) s.total[i] += band_weight(blk.r[i], band);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            BandSums sums{s.total[i], s.hue[i], s.saturation[i], s.luminance[i]};
            add_band(sums, band_weight(blk.r[i], band), band, k);
            s.total[i] = sums.total;
            s.hue[i] = sums.hue;
            s.saturation[i] = sums.saturation;
            s.luminance[i] = sums.luminance;
        }
    }
    run_stage<Hsl>(blk, n, [&](Hsl p, std::size_t i) {
        return apply_band_sums(p, BandSums{s.total[i], s.hue[i], s.saturation[i], s.luminance[i]});
    });
}

[[gnu::always_inline]] inline void render_block(std::uint8_t* px, std::size_t n, const PipelineConstants& k,
                                                const MaskBlock& m, Block& blk, BandBlock& bands) {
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
    // Stage 8 in separate passes over the block: one loop holding all of it
    // runs out of registers.
    if (k.hsl_adjusted) {
        run_stage(blk, n, [&](Rgb c, std::size_t) { return rgb_to_hsl(c); });
        adjust_hsl_bands(blk, n, k, bands);
    } else {
        run_stage(blk, n, [&](Rgb c, std::size_t) { return clamp_lightness(rgb_to_hsl(c)); });
    }
    run_stage<Hsl>(blk, n, [&](Hsl p, std::size_t) { return hsl_to_rgb(p.h, p.s, p.l); });
    if (k.grading) run_stage(blk, n, [&](Rgb c, std::size_t) { return apply_color_grading(c, k); });
    if (k.effects) {
        auto masks = [&](std::size_t i) { return StudioMasks{m.subject[i], m.vignette[i], m.rim[i], m.top[i]}; };
        if (k.rim != 0.f) {
            run_stage(blk, n, [&](Rgb c, std::size_t i) { return apply_studio_effects<true>(c, masks(i), k); });
        } else {
            run_stage(blk, n, [&](Rgb c, std::size_t i) { return apply_studio_effects<false>(c, masks(i), k); });
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        px[4 * i] = to_byte(blk.r[i]);
        px[4 * i + 1] = to_byte(blk.g[i]);
        px[4 * i + 2] = to_byte(blk.b[i]);
    }
}

[[gnu::always_inline]] inline void render_rows(RgbaStrip strip, const PixelLook& look) {
    const PipelineConstants& k = look.constants;
    const MaskUse use = mask_use(k);
    const std::size_t width = strip.rows.width;
    Block blk;
    MaskBlock masks;
    BandBlock bands;
    for (std::size_t y = 0; y < strip.rows.height; ++y) {
        const RowPosition row = row_position(axis_position(strip.first_row + y, strip.image_height));
        std::uint8_t* px = strip.rows.pixels + y * width * 4;
        for (std::size_t x0 = 0; x0 < width; x0 += BLOCK) {
            const std::size_t n = std::min(BLOCK, width - x0);
            if (k.effects) make_masks(look, x0, n, row, use, masks);
            render_block(px + 4 * x0, n, k, masks, blk, bands);
        }
    }
}

// One build of the loop per instruction set, each with every stage inlined
// so that the stage loops vectorise (with AVX-512 in 512-bit registers, which
// GCC otherwise avoids).
[[gnu::target("avx512f,prefer-vector-width=512"), gnu::flatten]] void render_rows_avx512(RgbaStrip strip,
                                                                                         const PixelLook& look) {
    render_rows(strip, look);
}
[[gnu::target("avx2"), gnu::flatten]] void render_rows_avx2(RgbaStrip strip, const PixelLook& look) {
    render_rows(strip, look);
}
[[gnu::flatten]] void render_rows_baseline(RgbaStrip strip, const PixelLook& look) { render_rows(strip, look); }

PixelIsa best_isa() {
    static const PixelIsa best = pixel_isa_supported(PixelIsa::avx512) ? PixelIsa::avx512
                                 : pixel_isa_supported(PixelIsa::avx2) ? PixelIsa::avx2
                                                                       : PixelIsa::baseline;
    return best;
}

}  // namespace

PixelLook make_pixel_look(const ManualEditSettings& settings, std::size_t width) {
    PixelLook look;
    look.constants = make_pipeline_constants(settings);
    if (!look.constants.effects) return look;
    look.column_u2.resize(width);
    look.column_ex2.resize(width);
    look.column_top.resize(width);
    for (std::size_t x = 0; x < width; ++x) {
        const ColumnPosition c = column_position(axis_position(x, width));
        look.column_u2[x] = c.u2;
        look.column_ex2[x] = c.ex2;
        look.column_top[x] = c.top;
    }
    return look;
}

bool pixel_isa_supported(PixelIsa isa) {
    switch (isa) {
        case PixelIsa::avx512:
            return __builtin_cpu_supports("avx512f");
        case PixelIsa::avx2:
            return __builtin_cpu_supports("avx2");
        case PixelIsa::baseline:
            break;
    }
    return true;
}

void render_export_pixels(RgbaStrip strip, const PixelLook& look, PixelIsa isa) {
    if (leaves_pixels_unchanged(look.constants)) return;
    switch (isa) {
        case PixelIsa::avx512:
            return render_rows_avx512(strip, look);
        case PixelIsa::avx2:
            return render_rows_avx2(strip, look);
        case PixelIsa::baseline:
            return render_rows_baseline(strip, look);
    }
}

void render_export_pixels(RgbaStrip strip, const PixelLook& look) { render_export_pixels(strip, look, best_isa()); }

void render_export_pixels(RgbaView image, const ManualEditSettings& settings, PixelIsa isa) {
    render_export_pixels(RgbaStrip{image, 0, image.height}, make_pixel_look(settings, image.width), isa);
}

void render_export_pixels(RgbaView image, const ManualEditSettings& settings) {
    render_export_pixels(image, settings, best_isa());
}

}  // namespace luia
