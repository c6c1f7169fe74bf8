// Drives the real GTK file and folder dialogs with xdotool, the way a user
// picks a folder or gives up, and checks the path that reaches the command
// thread and the buttons the user reads. Run under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "shell/glib_handles.h"
#include "shell/window_app_handle.h"
#include "shown_buttons.h"
#include "support/test_app.h"
#include "support/window_search.h"

namespace luia {
namespace {

constexpr const char* TITLE = "Escolha a pasta das fotos";

// Runs a shell command line, waiting for it; true when it succeeded.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The buttons of the dialog titled title, read on the main thread.
std::vector<std::string> buttons_of(const std::string& title) {
    std::promise<std::vector<std::string>> read;
    run_on_main_loop([&] {
        std::vector<std::string> buttons;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next)
            if (GTK_IS_DIALOG(item->data) && title == gtk_window_get_title(GTK_WINDOW(item->data)))
                buttons = testing::shown_buttons(GTK_DIALOG(item->data));
        g_list_free(windows);
        read.set_value(std::move(buttons));
    });
    return read.get_future().get();
}

// Runs ask on a command thread while a user, on another, finds the dialog
// titled title, reads its buttons and types keys; the main loop runs the
// dialog meanwhile. Gives ask's answer.
template <class Answer>
Answer ask_user(WindowAppHandle& app, const std::string& title, std::function<Answer()> ask,
                std::function<bool(unsigned long)> act, std::vector<std::string>& buttons) {
    auto asked = std::async(std::launch::async, [&] {
        auto answer = ask();
        run_on_main_loop([] { gtk_main_quit(); });
        return answer;
    });
    std::thread user([&] {
        const auto window = testing::find_window("^" + title + "$", std::chrono::seconds(20));
        if (window) buttons = buttons_of(title);
        // Should the dialog not answer, give up instead of hanging.
        if (!window || !act(*window) || asked.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            app.close();
    });
    gtk_main();
    user.join();
    return asked.get();
}

TEST(NativeDialogs, FolderPickedInTheGtkDialogReachesTheCommand) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (run under xvfb-run)";
    testing::TempDir dir;
    const auto folder = dir.path() / "Ensaio Praia";
    std::filesystem::create_directories(folder);

    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(parent);
    WindowAppHandle app("test.luia", GTK_WINDOW(parent), [] { return nullptr; });

    std::vector<std::string> buttons;
    const auto answer = ask_user<std::optional<std::filesystem::path>>(
        app, TITLE, [&] { return app.pick_folder(TITLE); },
        [&](unsigned long window) {
            // Open the location field, type the folder, accept.
            return run("xdotool windowfocus --sync " + std::to_string(window)) &&
                   run("sleep 0.5 && xdotool key ctrl+l && sleep 0.3 && xdotool type --delay 30 " +
                       testing::shell_quoted(folder.string()) + " && sleep 0.5 && xdotool key Return");
        },
        buttons);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, folder);
    EXPECT_EQ(buttons, testing::in_desktop_order({"Cancelar", "Selecionar"}));
    gtk_widget_destroy(parent);
}

TEST(NativeDialogs, FileDialogSpeaksThePagesLanguageAndCancelAnswersNothing) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(parent);
    WindowAppHandle app("test.luia", GTK_WINDOW(parent), [] { return nullptr; });

    std::vector<std::string> buttons;
    const std::string title = "Selecionar fotos";
    const auto answer = ask_user<std::optional<std::vector<std::filesystem::path>>>(
        app, title, [&] { return app.pick_files(title, {"Fotos", {"jpg"}}); },
        [&](unsigned long window) {
            return run("xdotool windowfocus --sync " + std::to_string(window) + " sleep 0.5 key Escape");
        },
        buttons);
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(buttons, testing::in_desktop_order({"Cancelar", "Abrir"}));
    gtk_widget_destroy(parent);
}

TEST(NativeDialogs, AfterTheWindowClosesDialogsAnswerCancelled) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    WindowAppHandle app("test.luia", nullptr, [] { return nullptr; });
    app.close();
    EXPECT_FALSE(app.pick_folder(TITLE).has_value());
    EXPECT_FALSE(app.pick_files(TITLE, {"Fotos", {"jpg"}}).has_value());
}

}  // namespace
}  // namespace luia
