// Files the page offers as downloads (from object URLs, released at once, as
// the pre-edit screen offers its preset file) in the real window: a save
// dialog over the window in the user's downloads folder with the offered
// name, in the page's language; saving writes the whole file there, saving
// over a taken name asks first, and cancelling writes nothing anywhere. A
// save that fails says so over the window and leaves nothing; the next
// download there removes what a killed one left. A user answers with
// xdotool. Run under Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/app_context.h"
#include "files/unique_fd.h"
#include "shell/glib_handles.h"
#include "shell/shell_run.h"
#include "shown_buttons.h"
#include "support/test_app.h"

// Last, since Xlib defines macros (None, Bool, Status) that the headers above use as names.
#include <gdk/gdkx.h>
#undef None
#undef Bool
#undef Status

namespace luia {
namespace {

namespace fs = std::filesystem;

constexpr const char* PRESET_NAME = "casamento_ana_e_pedro_preset.zempreset.json";
constexpr const char* OTHER_NAME = "outro_preset.zempreset.json";
constexpr const char* FAILING_NAME = "sem_espaco_preset.zempreset.json";
constexpr const char* LAST_NAME = "ultimo_preset.zempreset.json";

// What a killed download leaves, a name of ours that a live download holds,
// and a name that is not ours.
constexpr const char* LEFTOVER = ".lu-download-Ab12Cd.tmp";
constexpr const char* HELD = ".lu-download-Ef34Gh.tmp";
constexpr const char* NOT_OURS = ".lu-download-notours.tmp";

enum class Expect { saved, cancelled, fails };

// What the page offers: a name and a text of one letter repeated.
struct Offer {
    const char* name;
    char letter;
    int length;
    Expect expect;
};

// The downloads folder is a tmpfs of 512 KiB where the test may mount one:
// the first two files fit in it (the second beside the first until it
// replaces it), the failing one does not. Elsewhere the folder is made
// read-only for that offer.
constexpr const char* DOWNLOADS_SPACE = "size=512k,mode=0755";

const std::vector<Offer> OFFERS = {
    {PRESET_NAME, 'a', 300000, Expect::saved},
    {PRESET_NAME, 'b', 200000, Expect::saved},  // the name is taken now: the user is asked and replaces it
    {OTHER_NAME, 'c', 1000, Expect::cancelled},
    {FAILING_NAME, 'd', 400000, Expect::fails},
    {LAST_NAME, 'e', 1000, Expect::saved},  // after leftovers were put in the folder
};

struct SeenSave {
    std::string title;
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    std::string name;
    std::string folder;
    bool asks_before_replacing = false;
    bool over_the_window = false;
    std::vector<std::string> buttons;
};

struct SeenMessage {
    GtkMessageType type = GTK_MESSAGE_OTHER;
    std::string text;
    std::string title;
    bool over_the_window = false;
    std::vector<std::string> buttons;
};

struct DownloadUser {
    fs::path downloads;
    bool on_tmpfs = false;
    GtkWindow* window = nullptr;
    std::string title;  // the window's
    WebKitWebView* view = nullptr;
    std::size_t offered = 0;   // offers made so far
    std::size_t answered = 0;  // save dialogs answered so far
    int idle_ticks = 0;
    bool message_shown = false;  // a message dialog is on the screen
    std::vector<SeenSave> saves;
    std::vector<SeenMessage> messages;
    std::vector<std::thread> keys;
    std::optional<UniqueFd> held;  // the lock of a download that another instance is writing
};

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A tmpfs on folder seen by this process and its children only (WebKit's
// processes included); false where the test may not mount one.
bool mount_private_tmpfs(const fs::path& folder) {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, DOWNLOADS_SPACE) == 0;
}

// The folder before the offer: the failing save cannot be written there, and
// before the last one it holds leftovers again.
void prepare_folder(DownloadUser& user, const Offer& next) {
    if (next.expect == Expect::fails && !user.on_tmpfs)
        fs::permissions(user.downloads, fs::perms::owner_write, fs::perm_options::remove);
    if (std::string_view(next.name) != LAST_NAME) return;
    if (!user.on_tmpfs) fs::permissions(user.downloads, fs::perms::owner_write, fs::perm_options::add);
    for (const char* name : {LEFTOVER, HELD, NOT_OURS}) std::ofstream(user.downloads / name) << "partial";
    user.held.emplace(::open((user.downloads / HELD).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(user.held->get(), LOCK_EX), 0);
}

void offer(DownloadUser& user) {
    const Offer& next = OFFERS[user.offered++];
    prepare_folder(user, next);
    std::ostringstream script;
    // A block of its own: each offer declares its names again.
    script << "{ const url = URL.createObjectURL(new Blob(['" << next.letter << "'.repeat(" << next.length
           << ")], { type: 'application/json' }));"
           << "const link = document.createElement('a'); link.href = url; link.download = '" << next.name << "';"
           << "document.body.appendChild(link); link.click(); link.remove(); URL.revokeObjectURL(url); }";
    webkit_web_view_evaluate_javascript(user.view, script.str().c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

void press(DownloadUser& user, GtkWidget* dialog, const char* key) {
    g_object_set_data(G_OBJECT(dialog), "answered", dialog);
    const auto xid = gdk_x11_window_get_xid(gtk_widget_get_window(dialog));
    user.keys.emplace_back([xid, key] {
        const std::string command = "xdotool windowfocus --sync " + std::to_string(xid) + " sleep 0.3 key " + key;
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    });
}

std::size_t failures_seen(const DownloadUser& user) {
    return std::count_if(user.messages.begin(), user.messages.end(),
                         [](const SeenMessage& seen) { return seen.type == GTK_MESSAGE_ERROR; });
}

// The offer before the next one is done: its file is whole, or (cancelled) some
// time has passed, or (failed) the user has read the message and closed it.
bool last_offer_done(DownloadUser& user) {
    const Offer& last = OFFERS[user.offered - 1];
    switch (last.expect) {
        case Expect::cancelled:
            return ++user.idle_ticks > 15;
        case Expect::fails:
            return failures_seen(user) == 1 && !user.message_shown;
        case Expect::saved:
            break;
    }
    return file_text(user.downloads / last.name) == std::string(last.length, last.letter);
}

gboolean act_as_user(gpointer data) {
    auto& user = *static_cast<DownloadUser*>(data);
    GList* windows = gtk_window_list_toplevels();
    user.message_shown = false;
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!gtk_widget_get_mapped(widget)) continue;
        user.message_shown = user.message_shown || GTK_IS_MESSAGE_DIALOG(widget);
        if (g_object_get_data(G_OBJECT(widget), "answered")) continue;
        if (GTK_IS_FILE_CHOOSER_DIALOG(widget)) {
            GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
            GCharPtr name(gtk_file_chooser_get_current_name(chooser));
            GCharPtr folder(gtk_file_chooser_get_current_folder(chooser));
            if (!folder) continue;  // still loading its folder: a user waits for it to show
            user.saves.push_back(
                {.title = gtk_window_get_title(GTK_WINDOW(widget)),
                 .action = gtk_file_chooser_get_action(chooser),
                 .name = name ? name.get() : "",
                 .folder = folder.get(),
                 .asks_before_replacing = bool(gtk_file_chooser_get_do_overwrite_confirmation(chooser)),
                 .over_the_window = gtk_window_get_transient_for(GTK_WINDOW(widget)) == user.window &&
                                    gtk_window_get_modal(GTK_WINDOW(widget)),
                 .buttons = testing::shown_buttons(GTK_DIALOG(widget))});
            press(user, widget, OFFERS[user.answered++].expect == Expect::cancelled ? "Escape" : "Return");
        } else if (GTK_IS_MESSAGE_DIALOG(widget)) {
            gchar* raw_text = nullptr;
            GtkMessageType type = GTK_MESSAGE_OTHER;
            g_object_get(widget, "text", &raw_text, "message-type", &type, nullptr);
            GCharPtr text(raw_text);
            const char* title = gtk_window_get_title(GTK_WINDOW(widget));
            user.messages.push_back(
                {.type = type,
                 .text = text ? text.get() : "",
                 .title = title ? title : "",
                 .over_the_window = gtk_window_get_transient_for(GTK_WINDOW(widget)) == user.window &&
                                    gtk_window_get_modal(GTK_WINDOW(widget)),
                 .buttons = testing::shown_buttons(GTK_DIALOG(widget))});
            press(user, widget, "Return");
        }
    }
    g_list_free(windows);
    if (user.answered == user.offered && last_offer_done(user)) {
        if (user.offered == OFFERS.size()) {
            gtk_widget_destroy(GTK_WIDGET(user.window));
            return G_SOURCE_CONTINUE;  // removed with the others once the window is gone
        }
        user.idle_ticks = 0;
        offer(user);
    }
    return G_SOURCE_CONTINUE;
}

std::set<std::string> files_under(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.insert(fs::relative(entry.path(), folder).string());
    return found;
}

TEST(WindowDownloads, SavedWhereTheUserChoosesWholeNothingWhenCancelledAndAFailureSaysSo) {
    testing::TempDir root;
    const fs::path home = root.path() / "home";
    DownloadUser user;
    user.downloads = home / "Transferencias";
    fs::create_directories(user.downloads);
    // Before any thread starts: a mount namespace is the whole process's only then.
    user.on_tmpfs = mount_private_tmpfs(user.downloads);
    if (!user.on_tmpfs && ::geteuid() == 0)
        GTEST_SKIP() << "neither a tmpfs nor a read-only folder can fail a save here";
    fs::create_directories(root.path() / "config");
    std::ofstream(root.path() / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Transferencias\"\n";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root.path() / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root.path() / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root.path() / "cache").c_str(), 1);

    ShellBuilder builder = make_shell_builder();
    builder.command_handler = [](AppHandle&, std::string_view command,
                                 const CommandArguments&) -> std::optional<CommandAnswer> {
        if (command == "list_accounts") return CommandAnswer{true, "[]"};
        return std::nullopt;
    };
    std::vector<guint> sources;
    builder.on_page_loaded = [&user, &sources](WebKitWebView* view) {
        if (user.view) return;
        user.view = view;
        user.window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
        user.title = gtk_window_get_title(user.window);
        sources.push_back(g_timeout_add(100, act_as_user, &user));
        // Should the dialogs not come, close the window instead of hanging.
        sources.push_back(g_timeout_add_seconds(
            90,
            +[](gpointer window) {
                gtk_widget_destroy(GTK_WIDGET(window));
                return gboolean(G_SOURCE_CONTINUE);  // removed with the others once the window is gone
            },
            user.window));
        offer(user);
    };
    const auto failure = run_shell(std::move(builder), generated_context());
    for (const guint source : sources) g_source_remove(source);
    for (auto& key : user.keys) key.join();
    ASSERT_FALSE(failure.has_value()) << failure->error;

    ASSERT_EQ(user.saves.size(), OFFERS.size());
    for (std::size_t i = 0; i < OFFERS.size(); ++i) {
        const SeenSave& seen = user.saves[i];
        EXPECT_EQ(seen.title, "Salvar arquivo");
        EXPECT_EQ(seen.action, GTK_FILE_CHOOSER_ACTION_SAVE);
        EXPECT_EQ(seen.name, OFFERS[i].name);
        EXPECT_EQ(seen.folder, user.downloads.string()) << "dialog " << i;
        EXPECT_TRUE(seen.asks_before_replacing);
        EXPECT_TRUE(seen.over_the_window);
        EXPECT_EQ(seen.buttons, testing::in_desktop_order({"Cancelar", "Salvar"}));
    }
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[0].type, GTK_MESSAGE_QUESTION);
    EXPECT_EQ(user.messages[0].text,
              std::string("Ja existe um arquivo chamado \"") + PRESET_NAME + "\". Deseja substitui-lo?");
    EXPECT_EQ(user.messages[0].buttons, testing::in_desktop_order({"Cancelar", "Substituir"}));

    // The failed save says so over the window, with the file's name and the system's reason.
    const SeenMessage& failed = user.messages[1];
    EXPECT_EQ(failed.type, GTK_MESSAGE_ERROR);
    EXPECT_EQ(failed.text, std::string("Nao consegui salvar o arquivo \"") + FAILING_NAME +
                               "\": " + (user.on_tmpfs ? "No space left on device" : "Permission denied"));
    EXPECT_EQ(failed.title, user.title);
    EXPECT_TRUE(failed.over_the_window);
    EXPECT_EQ(failed.buttons, std::vector<std::string>{"OK"});

    // The second file replaced the first, whole; the cancelled and the failed
    // ones are nowhere, nor any temporary file but the one still held.
    EXPECT_EQ(file_text(user.downloads / PRESET_NAME), std::string(200000, 'b'));
    EXPECT_EQ(file_text(user.downloads / LAST_NAME), std::string(1000, 'e'));
    const std::string in = "Transferencias/";
    EXPECT_EQ(files_under(home),
              (std::set<std::string>{"Transferencias", in + PRESET_NAME, in + LAST_NAME, in + HELD, in + NOT_OURS}));
    user.held.reset();
    if (user.on_tmpfs) ::umount2(user.downloads.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace luia
