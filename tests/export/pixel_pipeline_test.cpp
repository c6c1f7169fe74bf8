/*
 * Checks the export pixel pipeline at several levels: how manual settings become filter factors
 * and pipeline constants, how single stage functions behave at their edges, and whether every
 * instruction-set build of render_export_pixels matches the plain per-pixel render_pixel. The
 * reference path is make_pipeline_constants followed by render_pixel for each pixel. It is
 * compared with render_export_pixels on the whole image and with a PixelLook made once and applied
 * to strips. Helper functions build random settings inside the ranges that clamp_manual_settings
 * allows, plus neutral settings and pixel buffers seeded with edge colors. Neutral settings must
 * leave every byte unchanged, and leaves_pixels_unchanged must agree with that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "export/filter_params.h"
#include "export/pixel_pipeline.h"
#include "export/pixel_stages.h"
#include "model/manual_settings.h"
#include "model/manual_settings_fields.h"

namespace luia {
namespace {

using Settings = ManualEditSettings;

// One table row: a case name, an edit applied to fresh default settings, and the FilterParams
// expected from compute_filter_params afterwards.
struct ParamsCase {
    const char* name;
    void (*edit)(Settings&);
    FilterParams expected;
};

TEST(ComputeFilterParams, MapsSettingsToFactorsWithinTheirBounds) {
    // A value whose enabled flag is off must act like the default. The case names give the clamped
    // results the test expects: exposure ends at 0.45 and 1.56, contrast at 1.85, saturation at 0.
    // Temperature turns the hue 6 degrees either way, but only the warm side adds sepia.
    const ParamsCase cases[] = {
        {"defaults", [](Settings&) {}, {1.f, 1.f, 1.f, 0.f, 0.f}},
        {"exposure -100 stops at 0.45", [](Settings& s) { s.exposure = -100; }, {0.45f, 1.f, 1.f, 0.f, 0.f}},
        {"exposure +100", [](Settings& s) { s.exposure = 100; }, {1.56f, 1.f, 1.f, 0.f, 0.f}},
        {"exposure switched off",
         [](Settings& s) { s.exposure = 100, s.enabled.exposure = false; },
         {1.f, 1.f, 1.f, 0.f, 0.f}},
        {"contrast sum 196 stops at 1.85",
         [](Settings& s) { s.contrast = s.clarity = s.texture = s.dehaze = 100; },
         {1.f, 1.85f, 1.f, 0.f, 0.f}},
        {"saturation sum -14 stops at 0",
         [](Settings& s) { s.saturation = s.vibrance = -100; },
         {1.f, 1.f, 0.f, 0.f, 0.f}},
        {"temperature +100", [](Settings& s) { s.temperature = 100; }, {1.f, 1.f, 1.f, 6.f, 0.16f}},
        {"temperature -100", [](Settings& s) { s.temperature = -100; }, {1.f, 1.f, 1.f, -6.f, 0.f}},
        {"tint +100 switched off",
         [](Settings& s) { s.tint = 100, s.enabled.tint = false; },
         {1.f, 1.f, 1.f, 0.f, 0.f}},
    };
    for (const auto& c : cases) {
        // Every case starts again from the defaults, so no edit carries over into the next case.
        Settings s = default_manual_settings();
        c.edit(s);
        const FilterParams p = compute_filter_params(s);
        // Names the case in the failure output of the checks below.
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(p.brightness, c.expected.brightness);
        EXPECT_FLOAT_EQ(p.contrast, c.expected.contrast);
        EXPECT_FLOAT_EQ(p.saturation, c.expected.saturation);
        // Uses an absolute tolerance, because the ULP-based EXPECT_FLOAT_EQ would reject a hue
        // that comes out a hair off 0.
        EXPECT_NEAR(p.hue_degrees, c.expected.hue_degrees, 1e-5);
        EXPECT_FLOAT_EQ(p.sepia, c.expected.sepia);
    }
}

TEST(PipelineConstants, TemperatureSetsWhiteBalanceGains) {
    Settings warm = default_manual_settings();
    warm.temperature = 100;
    const PipelineConstants w = make_pipeline_constants(warm);
    EXPECT_TRUE(w.white_balance);
    // Warm settings raise red and lower blue, and cool settings mirror this. Green is 0.94 in both
    // directions.
    EXPECT_FLOAT_EQ(w.gain_r, 1.32f);
    EXPECT_FLOAT_EQ(w.gain_g, 0.94f);
    EXPECT_FLOAT_EQ(w.gain_b, 0.64f);

    Settings cool = default_manual_settings();
    cool.temperature = -100;
    const PipelineConstants c = make_pipeline_constants(cool);
    EXPECT_FLOAT_EQ(c.gain_r, 0.68f);
    EXPECT_FLOAT_EQ(c.gain_g, 0.94f);
    EXPECT_FLOAT_EQ(c.gain_b, 1.36f);

    const PipelineConstants d = make_pipeline_constants(default_manual_settings());
    // The default settings enable none of the optional stages.
    EXPECT_FALSE(d.white_balance || d.hue_rotation || d.sepia || d.effects || d.grading || d.hsl_adjusted);
}

// Every one of the 2^24 colors, once.
std::vector<std::uint8_t> all_colors() {
    // Holds 2^24 pixels of 4 bytes, which is 2^26 bytes. Pixel i has red in bits 16 to 23 of i,
    // green in bits 8 to 15 and blue in bits 0 to 7. Alpha is i*7 truncated, so it varies and any
    // change to it is caught. For example, i = 0x0102FF gives 1, 2, 255 with alpha 464121 mod 256
    // = 249.
    std::vector<std::uint8_t> px(std::size_t{1} << 26);
    for (std::uint32_t i = 0; i < (1u << 24); ++i) {
        px[4 * i] = static_cast<std::uint8_t>(i >> 16);
        px[4 * i + 1] = static_cast<std::uint8_t>(i >> 8);
        px[4 * i + 2] = static_cast<std::uint8_t>(i);
        px[4 * i + 3] = static_cast<std::uint8_t>(i * 7);
    }
    return px;
}

// Renders a single 1x1 image in place and returns its four bytes. Alpha starts at 77, so callers
// can also check that alpha survives.
std::vector<std::uint8_t> render_one(std::uint8_t r, std::uint8_t g, std::uint8_t b, const Settings& s) {
    std::vector<std::uint8_t> px = {r, g, b, 77};
    render_export_pixels({px.data(), 1, 1}, s);
    return px;
}

TEST(RenderExportPixels, ToneRegionsOnBlack) {
    Settings shadows = default_manual_settings();
    shadows.shadows = 100;
    // Shadows at +100 lift pure black to 107. Blacks at +100 leave black at 0.
    EXPECT_EQ(render_one(0, 0, 0, shadows), (std::vector<std::uint8_t>{107, 107, 107, 77}));

    Settings blacks = default_manual_settings();
    blacks.blacks = 100;
    EXPECT_EQ(render_one(0, 0, 0, blacks), (std::vector<std::uint8_t>{0, 0, 0, 77}));

    blacks.enabled.blacks = false;
    // With its flag off, the shadows value no longer lifts black.
    shadows.enabled.shadows = false;
    EXPECT_EQ(render_one(0, 0, 0, shadows), (std::vector<std::uint8_t>{0, 0, 0, 77}));
}

TEST(PixelStages, WriteBackRoundsHalvesUpAndDropsNotANumber) {
    // 0.5*255 = 127.5 rounds up to 128. Values out of range clamp to 0 or 255, and NaN writes 0.
    EXPECT_EQ(to_byte(0.5f), 128);
    EXPECT_EQ(to_byte(-3.f), 0);
    EXPECT_EQ(to_byte(7.f), 255);
    EXPECT_EQ(to_byte(std::nanf("")), 0);
    // Every half step and its neighbours, as std::round would write them.
    for (int k = 0; k < 255; ++k) {
        // Tests each half step k+0.5 for k from 0 to 254, along with the floats just below and
        // above it. After dividing by 255, to_byte must give the same byte as std::round on the
        // clamped value times 255.
        for (float v : {k + 0.5f, std::nextafter(k + 0.5f, 0.f), std::nextafter(k + 0.5f, 256.f)}) {
            ASSERT_EQ(to_byte(v / 255.f), static_cast<int>(std::round(clamp01(v / 255.f) * 255.f))) << v;
        }
    }
}

TEST(PixelStages, RemaindersMatchFmodWhereTheyAreUsed) {
    // Uses a fixed seed so a failing input can be reproduced. Each ASSERT_EQ demands bit-exact
    // equality with std::fmod, not closeness.
    std::mt19937 rng(7);
    // fmod_within is checked only within two turns of 360. fmod2 is checked across ±1e9 and on
    // x/100, which lies in ±7.2.
    std::uniform_real_distribution<float> within(-719.99f, 719.99f), wide(-1e9f, 1e9f);
    for (int i = 0; i < 200000; ++i) {
        const float x = within(rng);
        ASSERT_EQ(fmod_within(x, 360.f), std::fmod(x, 360.f)) << x;
        const float y = wide(rng);
        ASSERT_EQ(fmod2(y), std::fmod(y, 2.f)) << y;
        ASSERT_EQ(fmod2(x / 100.f), std::fmod(x / 100.f, 2.f)) << x;
    }
}

TEST(PixelStages, HslBandsFoldOutOfRangeChannels) {
    const PipelineConstants k = make_pipeline_constants(default_manual_settings());
    const Hsl p = rgb_to_hsl({1.2f, 0.5f, 0.5f});
    // Red at 1.2 is out of range. It still gives saturation 1 and lightness (1.2+0.5)/2 = 0.85.
    EXPECT_FLOAT_EQ(p.s, 1.f);
    EXPECT_FLOAT_EQ(p.l, 0.85f);
    // Even with default constants, apply_hsl_bands does not hand back 1.2. Red comes back as 1,
    // and green and blue as 0.7.
    const Rgb c = apply_hsl_bands({1.2f, 0.5f, 0.5f}, k);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_NEAR(c.g, 0.7f, 1e-6);
    EXPECT_NEAR(c.b, 0.7f, 1e-6);
}

TEST(PixelStages, OneBandIsDilutedByItsNeighbours) {
    Settings orange = default_manual_settings();
    orange.hsl.orange.hue = 100;
    const Hsl p = adjust_hsl_bands({30.f, 0.5f, 0.5f}, make_pipeline_constants(orange));
    // The +100 shift of the orange band is expected as 55 divided by 1 plus twice the weight
    // 28/58. That is 55/1.9655 ≈ 27.98, so the hue lands near 57.98.
    EXPECT_NEAR(p.h, 30.f + 55.f / (1.f + 2.f * 28.f / 58.f), 1e-4);

    // A grey pixel counts as hue 0: red 1, orange 28/58, magenta 18/58.
    Settings red = default_manual_settings();
    red.hsl.red.saturation = 100;
    // Grey has saturation 0, yet red saturation +100 still splits it to about 0.67, 0.33, 0.33.
    const Rgb grey = apply_hsl_bands({0.5f, 0.5f, 0.5f}, make_pipeline_constants(red));
    EXPECT_NEAR(grey.r, 0.67f, 0.005);
    EXPECT_NEAR(grey.g, 0.33f, 0.005);
    EXPECT_NEAR(grey.b, 0.33f, 0.005);
}

TEST(PixelStages, ColorBalanceShiftsGradingWeights) {
    Settings s = default_manual_settings();
    s.shadows_saturation = 100;
    s.color_balance = 100;
    const PipelineConstants k = make_pipeline_constants(s);
    // Y = 0: shadow weight 1 x (1 - 0.45), amount 0.55 x 0.36.
    const Rgb c = apply_color_grading({0.f, 0.f, 0.f}, k);
    const float amount = 0.55f * 0.36f;
    EXPECT_NEAR(c.r, k.tint_shadows.r * amount, 1e-6);
    EXPECT_NEAR(c.b, k.tint_shadows.b * amount, 1e-6);

    s.color_balance = -100;  // counts as 0
    EXPECT_EQ(make_pipeline_constants(s).color_balance, 0.f);
    s.shadows_saturation = 0;  // no saturation: the hue does nothing
    s.shadows_hue = 100;
    const Rgb same = apply_color_grading({0.2f, 0.3f, 0.4f}, make_pipeline_constants(s));
    // Exact equality: with grading saturation at 0, the pixel must pass through bit for bit.
    EXPECT_EQ(same.r, 0.2f);
    EXPECT_EQ(same.b, 0.4f);
}

TEST(RenderExportPixels, VignetteDarkensCornersOnly) {
    Settings s = default_manual_settings();
    s.vignette = 100;
    // A 3x3 image in which every byte is 200, alpha included. Pixel 4 is the centre, and pixels 0
    // and 8 are opposite corners.
    std::vector<std::uint8_t> px(3 * 3 * 4, 200);
    render_export_pixels({px.data(), 3, 3}, s);
    EXPECT_EQ(px[4 * 4], 200);            // centre
    EXPECT_NEAR(px[0], 200 * 0.48, 1.0);  // top-left corner
    // The green byte of the far corner equals the red byte of the near corner. This checks both
    // the symmetry of the corners and that the channels are darkened alike.
    EXPECT_EQ(px[8 * 4 + 1], px[0]);      // bottom-right corner
    EXPECT_EQ(px[3], 200);                // alpha

    // One pixel wide: every pixel sits on the centre column.
    std::vector<std::uint8_t> column(5 * 4, 200);
    render_export_pixels({column.data(), 1, 5}, s);
    EXPECT_EQ(column[2 * 4], 200);
    EXPECT_GT(column[0], px[0]);  // (0.5, 0) is nearer the centre than a corner
}

// Each adjustment's range, the one clamp_manual_settings brings it into.
std::map<std::string_view, std::pair<std::int64_t, std::int64_t>> adjustment_ranges() {
    // Pushes every adjustment to -1000 and to +1000, clamps both, and reads each key's bounds
    // back. This finds a bound only where ±1000 lies outside that adjustment's range.
    Settings low = default_manual_settings(), high = low;
    for_each_adjustment(low, [](std::string_view, std::int64_t& v) { v = -1000; });
    for_each_adjustment(high, [](std::string_view, std::int64_t& v) { v = 1000; });
    const Settings lowest = clamp_manual_settings(low), highest = clamp_manual_settings(high);
    std::map<std::string_view, std::pair<std::int64_t, std::int64_t>> ranges;
    for_each_adjustment(lowest, [&](std::string_view key, const std::int64_t& v) { ranges[key].first = v; });
    for_each_adjustment(highest, [&](std::string_view key, const std::int64_t& v) { ranges[key].second = v; });
    return ranges;
}

// The vectorised loop against render_pixel, one pixel at a time.
Settings random_settings(std::mt19937& rng) {
    // Static, so the ranges are computed once for all calls.
    static const auto ranges = adjustment_ranges();
    std::uniform_int_distribution<int> value(-100, 100), positive(0, 100), coin(0, 3), effect(0, 4);
    Settings s = default_manual_settings();
    // Zeroes a field one time in four (coin gives 0 to 3), and otherwise sets it to v.
    auto maybe = [&](std::int64_t& field, std::int64_t v) { field = coin(rng) == 0 ? 0 : v; };
    for_each_adjustment(s, [&](std::string_view key, std::int64_t& field) {
        const auto [low, high] = ranges.at(key);
        maybe(field, std::uniform_int_distribution<std::int64_t>(low, high)(rng));
    });
    // Whole groups at 0, so that the loop's shortcuts for them are compared too.
    if (coin(rng) == 0) s.shadows = s.highlights = s.whites = s.blacks = 0;
    if (coin(rng) == 0) s.shadows_saturation = s.midtones_saturation = s.highlights_saturation = 0;
    if (coin(rng) == 0) s.studio_light = s.background_depth = s.subject_focus = s.rim_light = s.vignette = 0;
    if (coin(rng) == 0) s.temperature = s.tint = 0;
    // One studio effect alone: the masks that only meet strengths of 0 are left out.
    if (coin(rng) == 0) {
        // The effect index picks which of the five to keep, with a strength from 0 to 100. The
        // other four become 0.
        std::int64_t* effects[] = {&s.studio_light, &s.background_depth, &s.subject_focus, &s.rim_light, &s.vignette};
        const int keep = effect(rng);
        for (int i = 0; i < 5; ++i) *effects[i] = i == keep ? positive(rng) : 0;
    }
    // Bands with some or all of their values at 0 beside adjusted ones.
    const bool hsl = coin(rng) != 0;
    for_each_field(s.hsl, [&](std::string_view, HslColorSettings& color) {
        const bool band = hsl && coin(rng) != 0;
        for_each_field(color, [&](std::string_view, std::int64_t& field) { maybe(field, band ? value(rng) : 0); });
    });
    // Turns a few flags off one time in four, so the paths for disabled values are compared as
    // well.
    s.enabled.tint = coin(rng) != 0;
    s.enabled.vignette = coin(rng) != 0;
    s.enabled.hsl.orange.hue = coin(rng) != 0;
    s.enabled.midtones_hue = coin(rng) != 0;
    return s;
}

// Settings whose every value is set but whose look is the default one: the
// flags are off, and what is on only meets strengths of 0.
Settings neutral_settings(std::mt19937& rng) {
    Settings s = random_settings(rng);
    // Grading hues and color balance stay on, without a grading saturation.
    constexpr std::string_view stay_on[] = {"shadowsHue", "midtonesHue", "highlightsHue", "colorBalance"};
    for_each_adjustment(s.enabled, [&](std::string_view key, bool& flag) {
        // Switches off every adjustment flag whose key is not listed in stay_on.
        if (std::ranges::find(stay_on, key) == std::end(stay_on)) flag = false;
    });
    for_each_field(s.enabled.hsl, [](std::string_view, HslColorEnabledSettings& color) {
        for_each_field(color, [](std::string_view, bool& flag) { flag = false; });
    });
    return s;
}

// Random bytes, a quarter of them replaced by colors at the edges of the HSL
// model: greys, channels at 0 and 255, hues on either side of 0 and 360.
std::vector<std::uint8_t> random_pixels(std::size_t count, std::mt19937& rng) {
    constexpr std::uint8_t edges[][3] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {255, 0, 1},   {255, 1, 0},
                                         {0, 255, 0}, {0, 0, 255},     {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
                                         {1, 0, 0},   {254, 255, 255}, {255, 128, 0}, {0, 128, 255}, {200, 0, 199}};
    std::vector<std::uint8_t> px(count * 4);
    // Every byte is random, alpha included. The edge colors below overwrite only the color bytes.
    for (auto& v : px) v = static_cast<std::uint8_t>(rng());
    for (std::size_t i = 0; i < count; ++i) {
        if (rng() % 4 != 0) continue;
        // An index equal to the table size chooses a random grey instead of a table row.
        const std::size_t edge = rng() % (std::size(edges) + 1);
        const std::uint8_t grey = static_cast<std::uint8_t>(rng());
        for (int c = 0; c < 3; ++c) px[4 * i + c] = edge < std::size(edges) ? edges[edge][c] : grey;
    }
    return px;
}

TEST(RenderExportPixels, EveryBuildOfTheLoopMatchesThePlainPixelFunctions) {
    std::mt19937 rng(2024);
    // Each pair is width then height. The list includes a single row, a single column, odd widths
    // and a square.
    const std::pair<std::size_t, std::size_t> sizes[] = {{1, 7}, {7, 1}, {300, 5}, {257, 9}, {64, 64}};
    for (int round = 0; round < 160; ++round) {
        // Every eighth round uses neutral settings. Over 160 rounds the five sizes repeat in turn.
        const Settings s = round % 8 == 7 ? neutral_settings(rng) : random_settings(rng);
        const PipelineConstants k = make_pipeline_constants(s);
        const auto [w, h] = sizes[round % std::size(sizes)];
        std::vector<std::uint8_t> plain = random_pixels(w * h, rng);
        const std::vector<std::uint8_t> original = plain;
        // The reference render: render_pixel called on each pixel, with its position from
        // axis_position along each axis.
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                render_pixel(&plain[(y * w + x) * 4], axis_position(x, w), axis_position(y, h), k);
        if (round % 8 == 7) {
            // On neutral rounds the constants must report no change, and the reference must indeed
            // equal the input.
            ASSERT_TRUE(leaves_pixels_unchanged(k)) << "round " << round;
            ASSERT_EQ(plain, original) << "round " << round;
        }
        // The whole image at once, then in strips of random heights.
        const PixelLook look = make_pixel_look(s, w);
        for (PixelIsa isa : {PixelIsa::baseline, PixelIsa::avx2, PixelIsa::avx512}) {
            // Builds that the running machine does not support are skipped.
            if (!pixel_isa_supported(isa)) continue;
            std::vector<std::uint8_t> whole = original, strips = original;
            render_export_pixels({whole.data(), w, h}, s, isa);
            ASSERT_EQ(whole, plain) << "round " << round << ", build " << static_cast<int>(isa);
            for (std::size_t y = 0; y < h;) {
                // Each strip is 1 to 6 rows, capped at the rows left. The RgbaStrip carries the
                // offset of its first row y and the full height h, so its vertical positions match
                // the whole image.
                const std::size_t rows = std::min<std::size_t>(h - y, 1 + rng() % 6);
                render_export_pixels(RgbaStrip{{strips.data() + y * w * 4, w, rows}, y, h}, look, isa);
                y += rows;
            }
            ASSERT_EQ(strips, plain) << "round " << round << ", build " << static_cast<int>(isa) << ", strips";
        }
    }
}

TEST(PipelineConstants, OnlyTheDefaultLookLeavesPixelsUnchanged) {
    std::mt19937 rng(5);
    // Both the defaults and a neutral set of settings must report no change.
    EXPECT_TRUE(leaves_pixels_unchanged(make_pipeline_constants(default_manual_settings())));
    EXPECT_TRUE(leaves_pixels_unchanged(make_pipeline_constants(neutral_settings(rng))));
    // Each entry moves one value by a single step from the default, and each must make the
    // constants report a change.
    const std::pair<const char*, void (*)(Settings&)> changes[] = {
        {"exposure", [](Settings& s) { s.exposure = 1; }},
        {"contrast", [](Settings& s) { s.contrast = -1; }},
        {"texture", [](Settings& s) { s.texture = 1; }},
        {"saturation", [](Settings& s) { s.saturation = 1; }},
        {"shadows", [](Settings& s) { s.shadows = 1; }},
        {"blacks", [](Settings& s) { s.blacks = -1; }},
        {"temperature", [](Settings& s) { s.temperature = -1; }},
        {"tint", [](Settings& s) { s.tint = 1; }},
        {"magenta luminance", [](Settings& s) { s.hsl.magenta.luminance = 1; }},
        {"highlights saturation", [](Settings& s) { s.highlights_saturation = 1; }},
        {"vignette", [](Settings& s) { s.vignette = 1; }},
        {"rim light", [](Settings& s) { s.rim_light = 1; }},
    };
    for (const auto& [name, change] : changes) {
        Settings s = default_manual_settings();
        change(s);
        EXPECT_FALSE(leaves_pixels_unchanged(make_pipeline_constants(s))) << name;
    }
}

// The pixel functions themselves, since the loop leaves such a look out.
TEST(RenderExportPixels, TheDefaultLookAndEveryNeutralOneChangeNoByteOfAnyColor) {
    std::mt19937 rng(9);
    const std::vector<std::uint8_t> original = all_colors();
    // Checks the defaults and one neutral set, each against all 16.7 million colors.
    for (const Settings& s : {default_manual_settings(), neutral_settings(rng)}) {
        const PipelineConstants k = make_pipeline_constants(s);
        ASSERT_TRUE(leaves_pixels_unchanged(k));
        std::vector<std::uint8_t> px = original;
        // Places every pixel at the centre (0.5, 0.5) and then compares every byte, alpha
        // included.
        for (std::size_t i = 0; i < px.size(); i += 4) render_pixel(&px[i], 0.5f, 0.5f, k);
        for (std::size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(px[i], original[i])
                << "byte " << i << " changed from " << int(original[i]) << " to " << int(px[i]);
    }
}

}  // namespace
}  // namespace luia
