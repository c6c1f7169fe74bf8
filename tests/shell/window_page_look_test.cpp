// The page's own controls as the real window draws them: selects, placeholders
// and the panels that scroll. Left to the engine, WebKitGTK draws a select as a
// button of the desktop's light theme and a placeholder nearly as bright as
// typed text, and its scrollbars lie over the content; the page draws them
// itself, in its tokens' colours, and what GTK still draws (a select's pop-up
// list) is dark. The screens are walked as a user would, and the window's pixels
// are read after each. Run under Xvfb.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "shell/glib_handles.h"
#include "shell/shell_run.h"
#include "shell/window_catalogue.h"
#include "support/image_files.h"
#include "support/page_script.h"

namespace luia {
namespace {

using nlohmann::json;

constexpr const char* PASSWORD = "senha123";

// After the page helpers. Each step answers the boxes of what it
// shows, in CSS pixels of the view (one device pixel each here): fields showing
// their placeholder, enabled and disabled selects, and the sizes of the panels
// that scroll.
constexpr const char* LOOK_HELPERS = R"js(
const drawnBox = (element) => {
  const box = element.getBoundingClientRect();
  return [box.left, box.top, box.width, box.height].map(Math.round);
};
const token = (name) => getComputedStyle(document.documentElement).getPropertyValue(name).trim();
// Two frames and a little more, so that the window's pixels show the screen.
async function drawn() {
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  await pause(300);
}
)js";

const std::vector<std::string> LOOK_STEPS = {
    R"js(
const field = await waitFor("the login card", () => document.querySelector('.auth-form input[type="password"]'));
await drawn();
return JSON.stringify({
  tokens: { card: token("--lu-card"), text: token("--lu-text"), muted: token("--lu-muted") },
  darkTheme: matchMedia("(prefers-color-scheme: dark)").matches,
  placeholders: { "Minimo 6 caracteres": drawnBox(field) },
});
)js",
    R"js(
await logIn();
(await navEntry("Projetos")).click();
const search = await waitFor("the library's search", () => document.querySelector(".library-toolbar input"));
const select = await waitFor("the library's select", () => document.querySelector(".library-toolbar select"));
await drawn();
return JSON.stringify({ placeholders: { "Buscar arquivo": drawnBox(search) }, selects: { biblioteca: drawnBox(select) } });
)js",
    R"js(
buttonNamed("Novo projeto").click();
const client = await waitFor("the new project form", () => document.querySelector('input[placeholder="Nome do cliente"]'));
await drawn();
return JSON.stringify({ placeholders: { "Nome do cliente": drawnBox(client) } });
)js",
    R"js(
(await navEntry("Selecao IA")).click();
const [extension, status] = await waitFor("the selection toolbar", () => {
  const selects = document.querySelectorAll(".selection-toolbar select");
  return selects.length === 2 ? Array.from(selects) : null;
});
const agent = document.querySelector(".ai-agent-scroll");
await drawn();
return JSON.stringify({
  selects: { "Extensao": drawnBox(extension), "Status": drawnBox(status) },
  scrollers: { "agent panel": [agent.scrollWidth, agent.clientWidth] },
});
)js",
    R"js(
(await navEntry("Pre-edicao")).click();
const panel = await waitFor("the tool panel", () => document.querySelector(".manual-scroll-panel"));
const preset = await waitFor("the preset select", () => document.querySelector('select[aria-label="Aplicar preset"]'));
const [exposure, contrast] = panel.querySelectorAll('input[type="range"]');
type(exposure, "47");
type(contrast, "-23");
await waitFor("the moved values", () => panel.querySelector("output")?.textContent === "+47");
const left = panel.getBoundingClientRect().left;
await drawn();
return JSON.stringify({
  disabledSelects: preset.disabled ? { "Aplicar preset": drawnBox(preset) } : {},
  scrollers: { "tool panel": [panel.scrollWidth, panel.clientWidth] },
  toolPanelWidth: panel.clientWidth,
  valueRights: Array.from(panel.querySelectorAll(".adjustment-slider-label output")).map((value) => [
    value.textContent,
    Math.round(value.getBoundingClientRect().right - left),
  ]),
});
)js",
};

// What the window's overlay scrollbar covers at the right of a panel, under the pointer.
constexpr int OVERLAY_SCROLLBAR_WIDTH = 13;

using Rgb = std::array<int, 3>;

Rgb token_color(const json& hex) {
    const unsigned long value = std::stoul(hex.get<std::string>().substr(1), nullptr, 16);
    return {static_cast<int>(value >> 16 & 0xff), static_cast<int>(value >> 8 & 0xff), static_cast<int>(value & 0xff)};
}

int distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The view's pixels as the X server holds them.
GObjectPtr<GdkPixbuf> view_pixels(WebKitWebView* view) {
    GtkWidget* widget = GTK_WIDGET(view);
    GtkWidget* window = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y);
    return GObjectPtr<GdkPixbuf>(gdk_pixbuf_get_from_window(gtk_widget_get_window(window), x, y,
                                                            gtk_widget_get_allocated_width(widget),
                                                            gtk_widget_get_allocated_height(widget)));
}

Rgb pixel_at(GdkPixbuf* pixels, int x, int y) {
    const guchar* at =
        gdk_pixbuf_get_pixels(pixels) + y * gdk_pixbuf_get_rowstride(pixels) + x * gdk_pixbuf_get_n_channels(pixels);
    return {at[0], at[1], at[2]};
}

// The pixel of a control's text farthest from the field's ground: a glyph's
// core, drawn in the text's own colour. Searched inside the padding, left of
// a select's arrow.
Rgb text_core(GdkPixbuf* pixels, const json& box, const Rgb& ground) {
    const int left = box[0], top = box[1], width = box[2], height = box[3];
    Rgb farthest = ground;
    for (int y = top + 8; y < top + height - 8; ++y)
        for (int x = left + 10; x < left + width - 40; ++x)
            if (const Rgb seen = pixel_at(pixels, x, y); distance(seen, ground) > distance(farthest, ground))
                farthest = seen;
    return farthest;
}

std::string describe(const Rgb& color) {
    return "rgb(" + std::to_string(color[0]) + ", " + std::to_string(color[1]) + ", " + std::to_string(color[2]) + ")";
}

struct LookRun {
    std::vector<json> steps;
    std::vector<GObjectPtr<GdkPixbuf>> pixels;  // the view after each step
};

LookRun run_look_steps(const std::string& photo_path) {
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    const std::string prelude = testing::page_helpers_script() + LOOK_HELPERS;
    std::vector<std::string> scripts;
    for (const auto& step : LOOK_STEPS) scripts.push_back(prelude + step);
    LookRun run;
    std::vector<std::string> outcomes;
    testing::run_scripts_once_loaded(
        builder, std::move(scripts), {{"photoPath", photo_path}, {"password", PASSWORD}}, outcomes,
        [&run](WebKitWebView* view, std::size_t) { run.pixels.push_back(view_pixels(view)); });
    const auto failure = run_shell(std::move(builder), generated_context());
    EXPECT_FALSE(failure) << failure->error;
    for (const auto& outcome : outcomes) {
        run.steps.push_back(json::parse(outcome, nullptr, false));
        EXPECT_TRUE(run.steps.back().is_object()) << outcome;
    }
    return run;
}

TEST(WindowPageLook, SelectsPlaceholdersAndScrollingPanelsAreDrawnAsTheStylesheetSays) {
    testing::WindowDataApp app;
    const auto photo_path = app.root() / "ensaio" / "retrato.jpg";
    std::filesystem::create_directories(photo_path.parent_path());
    testing::write_file(photo_path, testing::encode_jpeg_file(testing::photo_like_image(96, 64, 7)));
    std::ofstream(app.root() / "ensaio" / "bruto.cr2") << "not a raw";
    const auto project = testing::prepare_window_catalogue(app, photo_path, PASSWORD);
    ASSERT_TRUE(project.has_value()) << project.error();

    const LookRun run = run_look_steps(photo_path.string());
    ASSERT_EQ(run.steps.size(), LOOK_STEPS.size());
    ASSERT_EQ(run.pixels.size(), LOOK_STEPS.size());
    // What GTK draws for the page, a select's pop-up list among it, is in the theme's dark variant, as the
    // engine tells the page.
    EXPECT_EQ(run.steps[0]["darkTheme"], true);
    const json& tokens = run.steps[0]["tokens"];
    const Rgb card = token_color(tokens["card"]), text = token_color(tokens["text"]),
              muted = token_color(tokens["muted"]);

    int placeholders = 0, selects = 0, disabled = 0;
    for (std::size_t step = 0; step < run.steps.size(); ++step) {
        GdkPixbuf* pixels = run.pixels[step].get();
        ASSERT_NE(pixels, nullptr);
        const json& seen = run.steps[step];
        const json placeholders_seen = seen.value("placeholders", json::object());
        const json selects_seen = seen.value("selects", json::object());
        const json disabled_seen = seen.value("disabledSelects", json::object());
        const json scrollers_seen = seen.value("scrollers", json::object());
        // A placeholder in the muted colour, not nearly as bright as typed text.
        for (const auto& [name, box] : placeholders_seen.items()) {
            ++placeholders;
            const Rgb core = text_core(pixels, box, card);
            EXPECT_LE(distance(core, muted), 4) << name << ": " << describe(core);
        }
        // A select of the page: 38 px high on the card's ground, its text in the text colour.
        for (const auto& [name, box] : selects_seen.items()) {
            ++selects;
            EXPECT_EQ(box[3], 38) << name << ": " << box;
            const Rgb ground = pixel_at(pixels, box[0].get<int>() + 4, box[1].get<int>() + box[3].get<int>() / 2);
            EXPECT_LE(distance(ground, card), 2) << name << "'s ground: " << describe(ground);
            const Rgb core = text_core(pixels, box, card);
            EXPECT_LE(distance(core, text), 12) << name << "'s text: " << describe(core);
        }
        // A disabled select is dimmed: its text stands at most halfway between the ground and the text colour.
        for (const auto& [name, box] : disabled_seen.items()) {
            ++disabled;
            EXPECT_EQ(box[3], 38) << name << ": " << box;
            const Rgb core = text_core(pixels, box, card);
            EXPECT_LE(distance(core, card) * 2, distance(text, card)) << name << "'s text: " << describe(core);
        }
        // Nothing scrolls sideways.
        for (const auto& [name, sizes] : scrollers_seen.items())
            EXPECT_LE(sizes[0].get<int>(), sizes[1].get<int>()) << name << " scrolls sideways: " << sizes;
    }
    EXPECT_EQ(placeholders, 3);
    EXPECT_EQ(selects, 3);
    EXPECT_EQ(disabled, 1);

    // The sliders' values stay clear of where the tool panel's scrollbar lies.
    const json& pre_edit = run.steps.back();
    const int clear_until = pre_edit["toolPanelWidth"].get<int>() - OVERLAY_SCROLLBAR_WIDTH;
    ASSERT_FALSE(pre_edit["valueRights"].empty()) << pre_edit;
    EXPECT_EQ(pre_edit["valueRights"][0][0], "+47") << pre_edit;
    for (const auto& value : pre_edit["valueRights"])
        EXPECT_LE(value[1].get<int>(), clear_until) << "the value " << value[0] << " lies under the scrollbar";
}

}  // namespace
}  // namespace luia
