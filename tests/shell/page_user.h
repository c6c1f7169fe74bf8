#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace luia::testing {

// A file dialog as the user met it.
struct SeenFileDialog {
    std::string title;
    std::vector<std::string> buttons;  // as shown, from left to right
    std::string filter;                // the name of the filter shown, empty without one
    bool several = false;              // several files may be chosen
    bool over_the_window = false;      // modal, over the program's window
};

// A user at the real window for the page's script: the script asks for a
// click (and what to type then) by pushing {x, y, type} in the page's pixels
// onto window.__userSteps (userClicks in pre_edit_page.js), and xdotool does
// it on the window; each file dialog that comes up is read, then answered
// with the next of answers: a path typed into its location field, or nullopt
// for Escape, after which window.__dialogsAnswered counts it. Lives on the
// main thread for one run of the shell.
class PageUser {
  public:
    explicit PageUser(std::vector<std::optional<std::string>> answers);
    ~PageUser();
    PageUser(const PageUser&) = delete;
    PageUser& operator=(const PageUser&) = delete;

    // From the shell's on_page_loaded: starts watching the page and the dialogs.
    void watch(WebKitWebView* view);

    // The dialogs met so far; read after the run, once the user's keys are done.
    const std::vector<SeenFileDialog>& seen();

  private:
    static gboolean look(gpointer self);
    void run(std::string command, bool counted);

    WebKitWebView* view_ = nullptr;
    std::vector<std::optional<std::string>> answers_;
    std::vector<SeenFileDialog> seen_;
    std::vector<std::thread> keys_;
    guint look_source_ = 0;
    guint give_up_source_ = 0;
};

}  // namespace luia::testing
