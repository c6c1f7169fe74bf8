// The page's own inputs in the real window, used as a user uses them: the new
// project's date typed after a real click, in the page's dd/mm/aaaa, and
// saved as the yyyy-mm-dd text of a date field (nothing for a date left
// unfinished); and the page's file inputs opening the shell's file dialog in
// the page's language, titled after the input and filtered by its accept
// list, the chosen file (or a cancel) reaching the page. The real page, the
// real commands and a catalogue in a temporary folder; run under Xvfb.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "page_user.h"
#include "shell/shell_run.h"
#include "shell/window_catalogue.h"
#include "shown_buttons.h"
#include "support/image_files.h"
#include "support/page_script.h"

namespace luia {
namespace {

using nlohmann::json;

constexpr const char* PASSWORD = "senha123";

// Follows the page helpers and pre_edit_page.js.
constexpr const char* NEW_PROJECTS = R"js(
const dateField = () =>
  Array.from(document.querySelectorAll("label.field"))
    .find((label) => label.querySelector("span")?.textContent === "Data do ensaio/evento")
    ?.querySelector("input");
const shown = (input) => ({
  value: input.value,
  placeholder: input.placeholder,
  placeholderShown: input.matches(":placeholder-shown"),
  note: input.closest("label").querySelector("small")?.textContent ?? "",
});
async function createWith(digits, name) {
  (await waitFor("the new-project button", () => buttonNamed("Novo projeto"))).click();
  const input = await waitFor("the date field", dateField);
  const empty = shown(input);
  userClicks(input, digits);
  await waitFor("the typed date", () => input.value.replace(/\D/g, "").length === digits.length, 30000);
  const nameInput = document.querySelector('input[placeholder^="Ex: "]');
  nameInput.focus();
  type(nameInput, name);
  await pause(50);
  const typed = shown(input);
  buttonNamed("Continuar para projetos").click();
  const line = await waitFor("the project screen", () => document.querySelector(".project-panel > .muted")?.textContent);
  return { empty, typed, line };
}
await logIn();
await navEntry("Projetos"); // the account's projects have loaded
const partial = await createWith("1712", "Ensaio parcial");
const full = await createWith("17122026", "Casamento Ana e Pedro");
return JSON.stringify({ partial, full });
)js";

std::string run_page(const char* script, const std::map<std::string, std::string>& arguments, testing::PageUser& user) {
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    std::string outcome;
    auto with_password = arguments;
    with_password["password"] = PASSWORD;
    testing::run_script_once_loaded(
        builder, testing::page_helpers_script() + testing::read_page_script(LUIA_PRE_EDIT_PAGE) + script,
        std::move(with_password), outcome);
    const auto run_script = builder.on_page_loaded;
    builder.on_page_loaded = [&user, run_script](WebKitWebView* view) {
        user.watch(view);
        run_script(view);
    };
    const auto failure = run_shell(std::move(builder), generated_context());
    if (failure) return "the shell failed: " + failure->error;
    return outcome;
}

json prepared_project(testing::WindowDataApp& app) {
    const auto photo = app.root() / "ensaio" / "retrato.jpg";
    std::filesystem::create_directories(photo.parent_path());
    testing::write_file(photo, testing::encode_jpeg_file(testing::photo_like_image(96, 64, 7)));
    auto project = testing::prepare_window_catalogue(app, photo, PASSWORD);
    EXPECT_TRUE(project.has_value()) << project.error();
    return project ? *project : json();
}

TEST(WindowPageInputs, TheShootDateIsTypedAsDayMonthYearAndSavedAsADateFieldGivesIt) {
    testing::WindowDataApp app;
    const json project = prepared_project(app);
    ASSERT_TRUE(project.is_object());

    testing::PageUser user({});
    const std::string outcome = run_page(NEW_PROJECTS, {}, user);
    const json result = json::parse(outcome, nullptr, false);
    ASSERT_TRUE(result.is_object()) << outcome;

    // Empty, the field shows only its placeholder; so it is again after a save.
    const json empty = {{"value", ""}, {"placeholder", "dd/mm/aaaa"}, {"placeholderShown", true}, {"note", ""}};
    EXPECT_EQ(result["partial"]["empty"], empty) << outcome;
    EXPECT_EQ(result["full"]["empty"], empty) << outcome;

    // Digits move on through the day, the month and the year by themselves.
    EXPECT_EQ(result["full"]["typed"]["value"], "17/12/2026") << outcome;
    EXPECT_EQ(result["full"]["typed"]["note"], "") << outcome;
    EXPECT_EQ(result["full"]["line"], "Cliente nao informado - 17 de dez. de 2026") << outcome;

    // A date left unfinished says so, and the project is saved without one.
    EXPECT_EQ(result["partial"]["typed"]["value"], "17/12") << outcome;
    EXPECT_EQ(result["partial"]["typed"]["note"], "Data incompleta ou invalida: o projeto fica sem data.") << outcome;
    EXPECT_EQ(result["partial"]["line"], "Cliente nao informado - Sem data") << outcome;

    const auto listed = command_handler(app, "list_projects", json{{"accountId", project["accountId"]}});
    ASSERT_TRUE(listed && listed->ok);
    std::map<std::string, std::string> dates;
    for (const auto& stored : json::parse(listed->json)) dates[stored["name"]] = stored["shootDate"];
    EXPECT_EQ(dates["Casamento Ana e Pedro"], "2026-12-17");
    EXPECT_EQ(dates["Ensaio parcial"], "");
}

// Follows the page helpers and pre_edit_page.js.
constexpr const char* FILE_INPUTS = R"js(
await logIn();
const result = {};
(await navEntry("Selecao IA")).click();
userClicks(await waitFor("the reference field", () => document.querySelector(".ai-reference-drop")));
const errorLine = () => document.querySelector(".error-message")?.textContent;
await waitFor("the reference", () => document.querySelector(".ai-reference-drop.has-reference") || errorLine(), 60000);
result.reference = document.querySelector(".ai-reference-drop strong").textContent;
if (errorLine()) return JSON.stringify({ error: errorLine() });

(await navEntry("Pre-edicao")).click();
const importButton = await waitFor("the import button", () => buttonNamed("Importar preset ou LUT"));
const presetNames = () => Array.from(document.querySelectorAll('select[aria-label="Aplicar preset"] option')).map((option) => option.textContent);
userClicks(importButton);
await waitFor("the cancelled dialog", () => window.__dialogsAnswered >= 2, 30000);
await pause(500);
result.afterCancel = presetNames();
userClicks(importButton);
await waitFor("the imported table", () => presetNames().includes("grade"), 30000);
result.afterImport = presetNames();
return JSON.stringify(result);
)js";

// Eight samples of a ".cube" table that warms the photo.
constexpr const char* CUBE =
    "LUT_3D_SIZE 2\n0.1 0.0 0.0\n1.0 0.1 0.0\n0.1 0.9 0.0\n1.0 1.0 0.0\n"
    "0.1 0.0 0.8\n1.0 0.1 0.8\n0.1 0.9 0.8\n1.0 1.0 0.9\n";

TEST(WindowPageInputs, FileInputsOpenTheShellsDialogInThePagesLanguageAndAnswerThePage) {
    testing::WindowDataApp app;
    ASSERT_TRUE(prepared_project(app).is_object());
    const auto reference = app.root() / "referencias" / "praia.jpg";
    std::filesystem::create_directories(reference.parent_path());
    testing::write_file(reference, testing::encode_jpeg_file(testing::photo_like_image(64, 48, 3)));
    const auto cube = app.root() / "luts" / "grade.cube";
    std::filesystem::create_directories(cube.parent_path());
    std::ofstream(cube) << CUBE;

    testing::PageUser user({reference.string(), std::nullopt, cube.string()});
    const std::string outcome = run_page(FILE_INPUTS, {}, user);
    const auto& seen = user.seen();
    ASSERT_EQ(seen.size(), 3u) << outcome;
    EXPECT_EQ(seen[0].title, "Selecionar referencia visual");
    EXPECT_EQ(seen[0].filter, "Imagens");
    for (std::size_t i : {1, 2}) {
        EXPECT_EQ(seen[i].title, "Importar preset ou LUT");
        EXPECT_EQ(seen[i].filter, "Arquivos .json, .zempreset.json, .cube");
    }
    for (const auto& dialog : seen) {
        EXPECT_EQ(dialog.buttons, testing::in_desktop_order({"Cancelar", "Abrir"}));
        EXPECT_FALSE(dialog.several);
        EXPECT_TRUE(dialog.over_the_window);
    }

    const json result = json::parse(outcome, nullptr, false);
    ASSERT_TRUE(result.is_object()) << outcome;
    EXPECT_EQ(result["reference"], "praia.jpg") << outcome;
    EXPECT_EQ(result["afterCancel"], json::array({"Presets"})) << outcome;
    EXPECT_EQ(result["afterImport"], json::array({"Presets", "grade"})) << outcome;
}

}  // namespace
}  // namespace luia
