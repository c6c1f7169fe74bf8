// The export screen in the real window: the real page and the real commands on
// a prepared catalogue of large photos. While the export runs, the queue's
// stage shows the photo being exported, not an empty box beside its name.
// Run under Xvfb.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "shell/shell_run.h"
#include "shell/window_catalogue.h"
#include "support/image_files.h"
#include "support/page_script.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* PASSWORD = "senha123";
// More photos than the export has workers, so that the stage moves on photo
// by photo as the events come, at the pace of the progress events.
constexpr int PHOTO_COUNT = 40;

// The window's own handle, with the export's folder dialog answered.
class ExportFolderApp : public AppHandle {
  public:
    ExportFolderApp(AppHandle& window, fs::path folder) : window_(window), folder_(std::move(folder)) {}
    Outcome<fs::path> app_data_dir() const override { return window_.app_data_dir(); }
    std::optional<fs::path> pick_folder(std::string_view) override { return folder_; }
    std::optional<std::vector<fs::path>> pick_files(std::string_view title, const FileFilter& filter) override {
        return window_.pick_files(title, filter);
    }
    void emit_event(std::string_view event, std::string payload) override {
        window_.emit_event(event, std::move(payload));
    }

  private:
    AppHandle& window_;
    fs::path folder_;
};

// Exports every photo and, at every frame painted while the export runs,
// notes the photo named on the stage and the state of the stage's image.
constexpr const char* EXPORT_STAGE_FRAMES = R"js(
await logIn();
(await waitFor("the export step", () => buttonNamed("Exportacao"))).click();
const start = await waitFor("the export button", () => buttonNamed("Continuar exportando todas"));
// The user looks at the screen a moment before starting: the stage's photo
// is there, and the thumbnail workers have nothing left to do (an image of
// the last photo at the stage's size, asked for now, is made last).
const stageImage = await waitFor("the stage's photo", () => {
  const image = document.querySelector(".export-stage img");
  return image?.naturalWidth > 0 ? image : null;
});
const last = new Image();
last.src = stageImage.src.replace(encodeURIComponent("foto-101.jpg"), encodeURIComponent("foto-" + (100 + Number(count)) + ".jpg"));
await last.decode();
const frames = [];
let watching = true;
const watch = () => {
  const stage = document.querySelector(".export-stage");
  if (stage && stage.querySelector("em")?.textContent === "Editando") {
    const image = stage.querySelector("img");
    const name = stage.querySelector("figcaption strong").textContent;
    const file = window.__LUIA_BRIDGE__.convertFileSrc(photoFolder + "/" + name, "asset") + "?thumbnail=";
    frames.push({
      name,
      loaded: Boolean(image && image.complete && image.naturalWidth > 0),
      ofPhoto: Boolean(image && new URL(image.currentSrc || image.src, location.href).href.startsWith(new URL(file, location.href).href)),
    });
  }
  if (watching) requestAnimationFrame(watch);
};
requestAnimationFrame(watch);
start.click();
await waitFor("the export's result", () => document.querySelector(".export-result .folder-path, .error-message"), 120000);
watching = false;
const failed = document.querySelector(".error-message");
if (failed) throw new Error("the export failed: " + failed.textContent);
return JSON.stringify(frames);
)js";

TEST(WindowExport, TheStageShowsThePhotoBeingExported) {
    testing::WindowDataApp app;
    const fs::path photos = app.root() / "ensaio";
    // Camera-sized photos, so that each takes the workers a while.
    const auto jpeg = testing::encode_jpeg_file(testing::photo_like_image(4000, 3000, 7), 90);
    fs::create_directories(photos);
    for (int i = 1; i <= PHOTO_COUNT; ++i)
        testing::write_file(photos / ("foto-" + std::to_string(100 + i) + ".jpg"), jpeg);
    const auto project = testing::prepare_window_catalogue(app, photos / "foto-101.jpg", PASSWORD, PHOTO_COUNT);
    ASSERT_TRUE(project.has_value()) << project.error();
    const fs::path destination = app.root() / "saida";
    fs::create_directories(destination);

    ShellBuilder builder = make_shell_builder();
    builder.command_handler = [destination](AppHandle& window, std::string_view command,
                                            const CommandArguments& arguments) {
        ExportFolderApp exporting(window, destination);
        return command_handler(exporting, command, arguments);
    };
    std::string outcome;
    testing::run_script_once_loaded(
        builder, testing::page_helpers_script() + testing::read_page_script(LUIA_PRE_EDIT_PAGE) + EXPORT_STAGE_FRAMES,
        {{"photoFolder", photos.string()},
         {"count", std::to_string(PHOTO_COUNT)},
         {"password", PASSWORD},
         {"photoPath", ""}},
        outcome);
    const auto failure = run_shell(std::move(builder), generated_context());
    ASSERT_FALSE(failure) << failure->error;
    const json frames = json::parse(outcome, nullptr, false);
    ASSERT_TRUE(frames.is_array()) << outcome;
    ASSERT_FALSE(frames.empty()) << "no frame was painted while the photos were exported";

    // Each photo that stays on the stage past its first frame, where its new
    // image element is not yet drawn, is seen there for most of the others:
    // its image was made before its turn, so it loads at once. How many
    // frames a photo stays depends on the machine's pace, so every photo
    // seen three times counts.
    struct StageStay {
        std::string name;
        int frames = 0;
        int blank = 0;
    };
    std::vector<StageStay> stays;
    for (const auto& frame : frames) {
        EXPECT_TRUE(frame["ofPhoto"].get<bool>()) << "the stage's image is not of " << frame["name"];
        const auto name = frame["name"].get<std::string>();
        if (stays.empty() || stays.back().name != name) stays.push_back({name});
        stays.back().frames += 1;
        stays.back().blank += frame["loaded"].get<bool>() ? 0 : 1;
    }
    int seen = 0;
    for (const auto& stay : stays) {
        if (stay.frames < 3) continue;
        seen += 1;
        EXPECT_LE((stay.blank - 1) * 2, stay.frames - 1)
            << stay.name << " was blank in " << stay.blank << " of its " << stay.frames << " frames";
    }
    EXPECT_GE(seen, PHOTO_COUNT / 8) << "the stage did not move photo by photo: " << outcome;
}

}  // namespace
}  // namespace luia
