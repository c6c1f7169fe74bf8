// Drives the real GTK folder dialog with xdotool, the way a user picks a
// folder, and checks the path that reaches the command thread. Run under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "shell/glib_handles.h"
#include "shell/window_app_handle.h"
#include "support/test_app.h"

namespace luia {
namespace {

constexpr const char* kTitle = "Escolha a pasta das fotos";

// Runs a shell command line, waiting for it; true when it succeeded.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(NativeDialogs, FolderPickedInTheGtkDialogReachesTheCommand) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (run under xvfb-run)";
    testing::TempDir dir;
    const auto folder = dir.path() / "Ensaio Praia";
    std::filesystem::create_directories(folder);

    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(parent);
    WindowAppHandle app("test.luia", GTK_WINDOW(parent), [] { return nullptr; });

    // The command thread asks for a folder and waits while the main loop runs the dialog.
    auto picked = std::async(std::launch::async, [&] {
        auto answer = app.pick_folder(kTitle);
        run_on_main_loop([] { gtk_main_quit(); });
        return answer;
    });
    std::thread user([&] {
        const std::string find = "timeout 20 xdotool search --sync --name '^" + std::string(kTitle) + "$'";
        // Open the location field, type the folder, accept.
        const std::string type = "xdotool key ctrl+l && sleep 0.3 && xdotool type --delay 30 '" + folder.string() +
                                 "' && sleep 0.5 && xdotool key Return";
        // Should the dialog not answer, give up instead of hanging.
        if (!run(find + " windowfocus --sync %1") || !run("sleep 0.5 && " + type) ||
            picked.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            app.close();
    });
    gtk_main();
    user.join();

    const auto answer = picked.get();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, folder);
}

TEST(NativeDialogs, AfterTheWindowClosesDialogsAnswerCancelled) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    WindowAppHandle app("test.luia", nullptr, [] { return nullptr; });
    app.close();
    EXPECT_FALSE(app.pick_folder(kTitle).has_value());
    EXPECT_FALSE(app.pick_files(kTitle, {"Fotos", {"jpg"}}).has_value());
}

}  // namespace
}  // namespace luia
