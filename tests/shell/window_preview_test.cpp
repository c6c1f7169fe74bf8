// The live preview in the real window: the real page and the real commands on a
// prepared catalogue. The pre-edit screen must show the photo rewritten per
// pixel in its canvas, not the CSS-filtered photo it falls back to when the
// pixels cannot be read back. Run under Xvfb.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "image/jpeg_encoder.h"
#include "shell/shell_run.h"
#include "shell/window_catalogue.h"
#include "support/page_script.h"

namespace luia {
namespace {

using nlohmann::json;

constexpr const char* PASSWORD = "senha123";

// Drives the page as a user would: log in, open the pre-edit step, wait for the
// preview, read it back, then move the vignette slider.
// Follows the page helpers and pre_edit_page.js.
constexpr const char* PRE_EDIT_CHECKS = R"js(
const result = {};
const pixelAt = (data, width, x, y) => Array.from(data.slice((y * width + x) * 4, (y * width + x) * 4 + 4));
function largestDifference(a, b) {
  let largest = 0;
  for (let i = 0; i < a.length; i += 1) if (i % 4 !== 3) largest = Math.max(largest, Math.abs(a[i] - b[i]));
  return largest;
}

await openPreEdit();
const box = await waitFor("the preview stage", () => document.querySelector(".manual-preview-box"));
result.mode = await waitFor("the preview", () => {
  if (box.querySelector("canvas.manual-preview-canvas.ready")) return "canvas";
  return box.querySelector(".manual-preview-image:not(.manual-preview-stack)") ? "fallback" : null;
}, 30000);
if (result.mode !== "canvas") return JSON.stringify(result);

const canvas = box.querySelector("canvas.manual-preview-canvas");
await waitFor("the canvas to fade in", () => getComputedStyle(canvas).opacity === "1");
const original = box.querySelector(".manual-original-layer");
result.originalLayer = { className: original.className, opacity: getComputedStyle(original).opacity };
result.filters = Array.from(box.querySelectorAll("*")).map((element) => getComputedStyle(element).filter).filter((f) => f !== "none");

const { width, height } = canvas;
const context = canvas.getContext("2d", { willReadFrequently: true });
const read = () => context.getImageData(0, 0, width, height).data;

// The photo itself, drawn at the preview's size in this web view.
const drawn = await drawnPhoto(width, height);
const photo = drawn.pixels;

const samples = { corner: [2, 2], left: [width / 4, height / 2], right: [(3 * width) / 4, height / 2] };
const sampled = (data) => Object.fromEntries(Object.entries(samples).map(([name, [x, y]]) => [name, pixelAt(data, width, x, y)]));
result.size = [width, height];
result.natural = drawn.natural;
result.photo = sampled(photo);
result.defaults = { largestDifference: largestDifference(read(), photo), samples: sampled(read()) };

buttonNamed("Cor").click();
type(await waitFor("the Vinheta slider", () => document.querySelector('input[aria-label="Vinheta"]')), "100");
await waitFor("the preview to follow the slider", () => largestDifference(read(), photo) > 8, 10000);
result.vignette = sampled(read());
return JSON.stringify(result);
)js";

// Two flat halves, warm on the left and cool on the right, split on a block
// boundary so that the JPEG keeps them clean.
constexpr std::size_t PHOTO_WIDTH = 960, PHOTO_HEIGHT = 640;
const std::vector<int> WARM = {200, 120, 60}, COOL = {50, 110, 190};

void write_photo(const std::filesystem::path& path) {
    std::vector<std::uint8_t> pixels(PHOTO_WIDTH * PHOTO_HEIGHT * 4, 255);
    for (std::size_t y = 0; y < PHOTO_HEIGHT; ++y)
        for (std::size_t x = 0; x < PHOTO_WIDTH; ++x) {
            const auto& color = x < PHOTO_WIDTH / 2 ? WARM : COOL;
            std::copy(color.begin(), color.end(), pixels.begin() + (y * PHOTO_WIDTH + x) * 4);
        }
    JpegBuffer buffer;
    const auto jpeg = encode_jpeg({pixels.data(), PHOTO_WIDTH, PHOTO_HEIGHT}, 95, buffer);
    ASSERT_TRUE(jpeg.has_value()) << jpeg.error();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg->data()), jpeg->size());
}

void expect_near(const json& pixel, const std::vector<int>& color, int tolerance, const char* what) {
    ASSERT_TRUE(pixel.is_array() && pixel.size() == 4) << what << ": " << pixel;
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel].get<int>(), color[channel], tolerance) << what << ": " << pixel;
}

std::vector<int> rgb(const json& pixel) { return {pixel[0].get<int>(), pixel[1].get<int>(), pixel[2].get<int>()}; }

std::string run_page(const std::string& photo_path) {
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    std::string outcome;
    testing::run_script_once_loaded(
        builder, testing::page_helpers_script() + testing::read_page_script(LUIA_PRE_EDIT_PAGE) + PRE_EDIT_CHECKS,
        {{"photoPath", photo_path}, {"password", PASSWORD}}, outcome);
    const auto failure = run_shell(std::move(builder), generated_context());
    if (failure) return "the shell failed: " + failure->error;
    return outcome;
}

TEST(WindowPreview, PreEditShowsThePhotoRenderedPerPixel) {
    testing::WindowDataApp app;
    const auto photo_path = app.root() / "ensaio" / "retrato.jpg";
    write_photo(photo_path);
    const auto project = testing::prepare_window_catalogue(app, photo_path, PASSWORD);
    ASSERT_TRUE(project.has_value()) << project.error();

    const std::string outcome = run_page(photo_path.string());
    const json result = json::parse(outcome, nullptr, false);
    ASSERT_TRUE(result.is_object()) << outcome;
    ASSERT_EQ(result["mode"], "canvas") << "the preview fell back to the CSS filter: " << outcome;

    // What the user sees is the canvas: the unedited layer is hidden and no filter is applied.
    EXPECT_EQ(result["originalLayer"]["className"], "manual-original-layer") << outcome;
    EXPECT_EQ(result["originalLayer"]["opacity"], "0") << outcome;
    EXPECT_EQ(result["filters"], json::array()) << outcome;

    // A copy of at most 720 pixels on the long side, holding the photo's own pixels.
    EXPECT_EQ(result["natural"], json::array({PHOTO_WIDTH, PHOTO_HEIGHT}));
    EXPECT_EQ(result["size"], json::array({720, 480}));
    EXPECT_LE(result["defaults"]["largestDifference"].get<int>(), 1) << outcome;
    expect_near(result["defaults"]["samples"]["left"], WARM, 4, "left half");
    expect_near(result["defaults"]["samples"]["right"], COOL, 4, "right half");

    // The vignette darkens the corners and leaves the middle: a position-dependent
    // look that no CSS filter can give.
    const json& photo = result["photo"];
    const json& vignette = result["vignette"];
    expect_near(vignette["left"], rgb(photo["left"]), 1, "middle of the left half");
    expect_near(vignette["right"], rgb(photo["right"]), 1, "middle of the right half");
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_LT(vignette["corner"][channel].get<int>(), photo["corner"][channel].get<int>() * 0.6) << outcome;
}

// Photos that the decoders cannot make a thumbnail of, drawn as the page's
// tiles draw them.
constexpr const char* REFUSED_THUMBNAILS = R"js(
const load = (path) => new Promise((resolve) => {
  const image = new Image();
  image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
  image.onerror = () => resolve("refused");
  image.src = window.__LUIA_BRIDGE__.convertFileSrc(path, "asset") + "?thumbnail=128";
});
return JSON.stringify({ gif: await load(gifPath), zeros: await load(zerosPath) });
)js";

TEST(WindowPreview, AGifIsStreamedAsItIsAndBytesThatAreNoImageHaveNoThumbnailNeitherCached) {
    testing::WindowDataApp app;
    ::setenv("XDG_DATA_HOME", (app.root() / "data").c_str(), 1);
    const auto folder = app.root() / "ensaio";
    std::filesystem::create_directories(folder);
    // A 1 x 1 GIF, which has no decoder here, and 2 MiB of zeros named as a JPEG.
    const unsigned char gif[] = {'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0, 0,
                                 0,   0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0, 0,
                                 0,   0,    1,    0,    1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B};
    std::ofstream(folder / "a.gif", std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    std::ofstream(folder / "zeros.jpg", std::ios::binary) << std::string(std::size_t{2} << 20, '\0');

    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    std::string outcome;
    testing::run_script_once_loaded(
        builder, REFUSED_THUMBNAILS,
        {{"gifPath", (folder / "a.gif").string()}, {"zerosPath", (folder / "zeros.jpg").string()}}, outcome);
    const auto failure = run_shell(std::move(builder), generated_context());
    ASSERT_FALSE(failure) << failure->error;
    const json result = json::parse(outcome, nullptr, false);
    ASSERT_TRUE(result.is_object()) << outcome;
    EXPECT_EQ(result["gif"], json::array({1, 1})) << outcome;
    EXPECT_EQ(result["zeros"], "refused") << outcome;

    const auto cache = *app.app_data_dir() / "thumbnails";
    std::error_code error;
    EXPECT_TRUE(!std::filesystem::exists(cache, error) || std::filesystem::is_empty(cache, error));
}

}  // namespace
}  // namespace luia
