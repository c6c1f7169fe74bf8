/*
 * Tests the compressed front-end files built into the program and how a request path picks one,
 * the drawing and comparison of the launch key in Z85, and the data folder taken from
 * XDG_DATA_HOME or HOME.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/app_context.h"
#include "platform/asset_serving.h"
#include "platform/invoke_key.h"
#include "platform/path_service.h"

namespace luia {
namespace {

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, HoldEveryBuiltFileCompressed) {
    const auto assets = embedded_assets();
    std::size_t files = 0;
    // Each regular file in the build output must be found under "/" plus its relative path with
    // forward slashes and decompress to its exact bytes; equal counts then show nothing extra is
    // embedded.
    for (const auto& item : std::filesystem::recursive_directory_iterator(LUIA_FRONTEND_DIST)) {
        if (!item.is_regular_file()) continue;
        ++files;
        const std::string path = "/" + std::filesystem::relative(item.path(), LUIA_FRONTEND_DIST).generic_string();
        const auto& asset = embedded_asset_for(assets, path);
        ASSERT_EQ(asset.path, path);
        EXPECT_EQ(decompress_asset(asset).value(), read_file(item.path())) << path;
    }
    EXPECT_EQ(files, assets.size());
}

TEST(EmbeddedAssets, RootAndUnknownPathsServeTheEntryDocument) {
    const auto assets = embedded_assets();
    // Root, empty, unknown and badly encoded paths all fall back to the entry document.
    for (const char* path : {"/", "", "/index.html", "/projects/42", "/assets/missing.js", "/%zz"})
        EXPECT_EQ(embedded_asset_for(assets, path).path, "/index.html") << path;
    EXPECT_EQ(embedded_asset_for(assets, "/favicon.svg").path, "/favicon.svg");
    EXPECT_NE(decompress_asset(embedded_asset_for(assets, "/")).value().find("<div id=\"root\"></div>"),
              std::string::npos);
}

TEST(EmbeddedAssets, DamagedDataIsAnErrorNotACrash) {
    const unsigned char junk[] = {1, 2, 3, 4, 5};
    const EmbeddedAsset broken{"/x.js", junk, sizeof junk, 100};
    // Undecodable data comes back as an error value naming the file.
    EXPECT_EQ(decompress_asset(broken).error(), "the embedded file /x.js is damaged");
}

// Z85 turns each 4 bytes into 5 characters, so 8 bytes give 10 characters and a 16-byte key gives
// 20.
TEST(InvokeKey, IsTwentyCharactersOfZ85FromSixteenRandomBytes) {
    const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(z85_encode(hello), "HelloWorld");
    const std::string first = draw_invoke_key(), second = draw_invoke_key();
    EXPECT_EQ(first.size(), 20u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(invoke_keys_equal(first, first));
    EXPECT_FALSE(invoke_keys_equal(first, second));
}

TEST(PathService, NamesTheDataFolderAfterTheIdentifier) {
    const char* saved_data = std::getenv("XDG_DATA_HOME");
    const std::string restore = saved_data ? saved_data : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    // An absolute XDG_DATA_HOME is used as is, with the identifier as the folder name.
    EXPECT_EQ(application_data_dir(APP_IDENTIFIER).value(),
              std::filesystem::path("/srv/data/br.com.tidewell.luiaphoto"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/ana", 1);
    // A relative XDG_DATA_HOME is ignored, falling back to HOME/.local/share.
    EXPECT_EQ(application_data_dir(APP_IDENTIFIER).value(),
              std::filesystem::path("/home/ana/.local/share/br.com.tidewell.luiaphoto"));
    // Restores the earlier value, or unsets the variable if there was none.
    saved_data ? ::setenv("XDG_DATA_HOME", restore.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace luia
