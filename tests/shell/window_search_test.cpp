// The tests' window search finds a window although its first searches die of
// a window that went away (a stand-in xdotool fails twice). Run under Xvfb.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <fstream>
#include <future>

#include "shell/glib_handles.h"
#include "support/test_app.h"
#include "support/window_search.h"

// Last, since Xlib defines macros (None, Bool, Status) that the headers above use as names.
#include <gdk/gdkx.h>

namespace luia {
namespace {

TEST(WindowSearch, FindsTheWindowWhenTheFirstSearchesMeetAVanishingWindow) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (run under xvfb-run)";
    testing::TempDir dir;
    GCharPtr real(g_find_program_in_path("xdotool"));
    ASSERT_TRUE(real);
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_symlink(LUIA_VANISHING_WINDOW_XDOTOOL, dir.path() / "bin" / "xdotool");
    const auto count = dir.path() / "searches";
    ::setenv("LUIA_REAL_XDOTOOL", real.get(), 1);
    ::setenv("LUIA_SEARCH_COUNT", count.c_str(), 1);
    ::setenv("PATH", ((dir.path() / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Janela que fica");
    gtk_widget_show(window);
    auto found = std::async(std::launch::async, [] {
        auto id = testing::find_window("^Janela que fica$", std::chrono::seconds(20));
        run_on_main_loop([] { gtk_main_quit(); });
        return id;
    });
    gtk_main();

    const auto id = found.get();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, gdk_x11_window_get_xid(gtk_widget_get_window(window)));
    int searches = 0;
    std::ifstream(count) >> searches;
    EXPECT_GE(searches, 3);
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace luia
