// The file dialog a page's file input opens, from what the page tells of the
// input: its own title, else a neutral one; its accept list as the filter.
#include "platform/file_input_dialog.h"

#include <gtest/gtest.h>

namespace luia {
namespace {

using Texts = std::vector<std::string>;

TEST(FileInputDialog, TakesTheInputsTitleAndItsAcceptListAsTheFilter) {
    const auto presets =
        file_input_dialog(R"({"title":"Importar preset ou LUT","accept":".json,.zempreset.json,.cube"})", {}, false);
    EXPECT_EQ(presets.title, "Importar preset ou LUT");
    EXPECT_EQ(presets.filter_name, "Arquivos .json, .zempreset.json, .cube");
    EXPECT_EQ(presets.extensions, (Texts{"json", "zempreset.json", "cube"}));
    EXPECT_EQ(presets.mime_types, Texts{});

    const auto images = file_input_dialog(R"({"title":"Selecionar referencia visual","accept":"image/*"})", {}, false);
    EXPECT_EQ(images.title, "Selecionar referencia visual");
    EXPECT_EQ(images.filter_name, "Imagens");
    EXPECT_EQ(images.mime_types, Texts{"image/*"});
    EXPECT_EQ(images.extensions, Texts{});
}

TEST(FileInputDialog, ReadsTheAcceptListAsTheWebViewDoes) {
    // Entries trimmed of white space, in any letter case; empty and unknown entries skipped.
    const auto mixed = file_input_dialog(R"({"title":"","accept":" .CUBE ,, Image/PNG,cube,."})", {}, false);
    EXPECT_EQ(mixed.extensions, Texts{"cube"});
    EXPECT_EQ(mixed.mime_types, Texts{"image/png"});
    EXPECT_EQ(mixed.filter_name, "Arquivos .cube, image/png");
    EXPECT_EQ(mixed.title, "Selecionar arquivo");

    const auto any = file_input_dialog(R"({"title":"","accept":""})", {"image/png"}, true);
    EXPECT_EQ(any.title, "Selecionar arquivos");
    EXPECT_EQ(any.filter_name, "");
    EXPECT_EQ(any.mime_types, Texts{});
}

TEST(FileInputDialog, WithoutTheInputFallsBackToTheTypesTheWebViewReports) {
    for (const char* told : {"null", "", "not json", R"({"title":1,"accept":"image/*"})"}) {
        const auto dialog = file_input_dialog(told, {"image/*"}, false);
        EXPECT_EQ(dialog.title, "Selecionar arquivo") << told;
        EXPECT_EQ(dialog.filter_name, "Imagens") << told;
        EXPECT_EQ(dialog.mime_types, Texts{"image/*"}) << told;
    }
    EXPECT_EQ(file_input_dialog("null", {}, false).filter_name, "");
}

}  // namespace
}  // namespace luia
