// The page's confirms and alerts in the real window: the desktop's message
// dialog over the window, titled as the window is, with the page's message as
// it stands and the buttons in the page's language and the desktop's order; a
// user answers one with Return (Confirmar) and the next ones with Escape (Cancelar),
// and each answer reaches the page. Run under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "config/app_context.h"
#include "shell/shell_run.h"
#include "shown_buttons.h"
#include "support/page_script.h"
#include "support/test_app.h"

// Last, since Xlib defines macros (None, Bool, Status) that the headers above use as names.
#include <gdk/gdkx.h>
#undef None
#undef Bool
#undef Status

namespace luia {
namespace {

constexpr const char* FIRST = "Remover o projeto \"Ana & <Pedro>\" do ZEM Photo Editor?\n\nIsso remove o projeto.";
constexpr const char* SECOND = "Segunda pergunta?";
constexpr const char* ALERT = "Nao consegui importar este preset.";

struct SeenDialog {
    std::string title;
    std::string text;
    bool over_the_window = false;
    std::vector<std::string> buttons;  // as shown, from left to right
};

struct DialogUser {
    GtkWindow* window = nullptr;
    std::vector<SeenDialog> seen;
    std::vector<std::thread> keys;
};

// Looks for a message dialog that is on screen and not yet answered; reads it
// and has xdotool press Return on the first one and Escape on the next.
gboolean look_for_dialog(gpointer data) {
    auto& user = *static_cast<DialogUser*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_mapped(widget)) continue;
        if (g_object_get_data(G_OBJECT(widget), "answered")) continue;
        g_object_set_data(G_OBJECT(widget), "answered", widget);
        SeenDialog seen;
        seen.title = gtk_window_get_title(GTK_WINDOW(widget));
        GList* labels =
            gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(widget))));
        for (GList* label = labels; label; label = label->next)
            if (GTK_IS_LABEL(label->data) && gtk_widget_get_visible(GTK_WIDGET(label->data)))
                seen.text += gtk_label_get_text(GTK_LABEL(label->data));
        g_list_free(labels);
        seen.over_the_window =
            gtk_window_get_transient_for(GTK_WINDOW(widget)) == user.window && gtk_window_get_modal(GTK_WINDOW(widget));
        seen.buttons = testing::shown_buttons(GTK_DIALOG(widget));
        const auto xid = gdk_x11_window_get_xid(gtk_widget_get_window(widget));
        const char* key = user.seen.empty() ? "Return" : "Escape";
        user.keys.emplace_back([xid, key] {
            const std::string command = "xdotool windowfocus --sync " + std::to_string(xid) + " sleep 0.3 key " + key;
            if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
        });
        user.seen.push_back(std::move(seen));
        break;
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

TEST(WindowDialogs, ConfirmIsAskedWithTheDesktopsDialogAndAnswersThePage) {
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = [](AppHandle&, std::string_view command,
                                 const CommandArguments&) -> std::optional<CommandAnswer> {
        if (command == "list_accounts") return CommandAnswer{true, "[]"};
        return std::nullopt;
    };
    DialogUser user;
    std::vector<guint> sources;
    std::string outcome;
    testing::run_script_once_loaded(
        builder, "const answers = [confirm(first), confirm(second)]; alert(third); return JSON.stringify(answers);",
        {{"first", FIRST}, {"second", SECOND}, {"third", ALERT}}, outcome);
    const auto run_script = builder.on_page_loaded;
    builder.on_page_loaded = [&user, &sources, run_script](WebKitWebView* view) {
        if (!user.window) {
            user.window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
            sources.push_back(g_timeout_add(100, look_for_dialog, &user));
            // Should no dialog come, close the window instead of hanging.
            sources.push_back(g_timeout_add_seconds(
                60,
                +[](gpointer window) {
                    gtk_widget_destroy(GTK_WIDGET(window));
                    return gboolean(G_SOURCE_REMOVE);
                },
                user.window));
        }
        run_script(view);
    };

    testing::TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    const auto failure = run_shell(std::move(builder), generated_context());
    for (const guint source : sources) g_source_remove(source);
    for (auto& key : user.keys) key.join();
    ASSERT_FALSE(failure.has_value()) << failure->error;

    EXPECT_EQ(outcome, "[true,false]");
    ASSERT_EQ(user.seen.size(), 3u);
    EXPECT_EQ(user.seen[0].text, FIRST);
    EXPECT_EQ(user.seen[1].text, SECOND);
    EXPECT_EQ(user.seen[2].text, ALERT);
    const auto order = testing::in_desktop_order({"Cancelar", "Confirmar"});
    for (const auto& seen : user.seen) {
        EXPECT_EQ(seen.title, "ZEM Photo Editor");
        EXPECT_TRUE(seen.over_the_window);
    }
    EXPECT_EQ(user.seen[0].buttons, order);
    EXPECT_EQ(user.seen[1].buttons, order);
    EXPECT_EQ(user.seen[2].buttons, std::vector<std::string>{"OK"});
}

}  // namespace
}  // namespace luia
