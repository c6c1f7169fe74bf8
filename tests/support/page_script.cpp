/*
 * Runs page scripts in a WebKit view, one after another, once its page has first loaded, through
 * WebKit's asynchronous JavaScript call. run_chain_once_loaded packs the string arguments into one
 * a{sv} GVariant, puts it with the scripts and callbacks into a ScriptChain held by a shared_ptr,
 * and sets the builder's on_page_loaded handler to start the first script. Each completion
 * callback reports the script's answer, calls after_each, then starts the next script or destroys
 * the window. The async callback only gets a raw pointer, so the chain lives as long as the
 * handler stored in the builder keeps its shared_ptr.
 */
#include "support/page_script.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace luia::testing {

namespace {

// The state shared by every completion callback of one run; next is the index of the script that
// is running.
struct ScriptChain {
    std::vector<std::string> scripts;
    GVariant* arguments = nullptr;
    std::function<void(std::string)> answered;  // each script's value, or "script failed: " and the reason
    std::function<void(WebKitWebView*, std::size_t)> after_each;
    std::size_t next = 0;
};

// Precondition: chain.next < chain.scripts.size(). The same arguments GVariant goes to every
// script, and the lambda captures nothing so that the unary plus turns it into the plain C
// callback; it reaches the chain through the data pointer.
void run_next_script(WebKitWebView* view, ScriptChain& chain) {
    webkit_web_view_call_async_javascript_function(
        view, chain.scripts[chain.next].c_str(), -1, chain.arguments, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto& chain = *static_cast<ScriptChain*>(data);
            auto* view = WEBKIT_WEB_VIEW(source);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error);
            std::string answer;
            if (value) {
                gchar* text = jsc_value_to_string(value);
                answer = text;
                g_free(text);
                g_object_unref(value);
            } else {
                // A null value means WebKit set error, which is freed here after its message is
                // copied.
                answer = std::string("script failed: ") + error->message;
                g_error_free(error);
            }
            chain.answered(std::move(answer));
            // after_each runs only after a success, with the index of the finished script, before
            // next advances. For example, if the second of three scripts fails, the outcomes hold
            // two answers, after_each ran once with index 0, and the window is destroyed.
            const bool failed = !value;
            if (!failed && chain.after_each) chain.after_each(view, chain.next);
            if (failed || ++chain.next == chain.scripts.size()) {
                gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
                return;
            }
            run_next_script(view, chain);
        },
        &chain);
}

void run_chain_once_loaded(ShellBuilder& builder, std::vector<std::string> scripts,
                           const std::map<std::string, std::string>& arguments,
                           std::function<void(std::string)> answered,
                           std::function<void(WebKitWebView*, std::size_t)> after_each) {
    // The map's entries go in sorted by name, and each value is wrapped as a string variant.
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [name, value] : arguments)
        g_variant_builder_add(&values, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
    // g_variant_ref_sink takes the floating reference, and the custom deleter drops it when the
    // last shared_ptr goes.
    auto chain = std::shared_ptr<ScriptChain>(
        new ScriptChain{std::move(scripts), g_variant_ref_sink(g_variant_builder_end(&values)), std::move(answered),
                        std::move(after_each)},
        [](ScriptChain* chain) {
            g_variant_unref(chain->arguments);
            delete chain;
        });
    // on_page_loaded may fire again on later loads; the exchange lets only the first one start the
    // chain. With no scripts nothing runs, and this code never closes the window.
    auto ran = std::make_shared<bool>(false);
    builder.on_page_loaded = [ran, chain](WebKitWebView* view) {
        if (std::exchange(*ran, true) || chain->scripts.empty()) return;
        run_next_script(view, *chain);
    };
}

}  // namespace

void run_script_once_loaded(ShellBuilder& builder, std::string script, std::map<std::string, std::string> arguments,
                            std::string& outcome) {
    run_chain_once_loaded(builder, {std::move(script)}, arguments,
                          [out = &outcome](std::string answer) { *out = std::move(answer); }, {});
}

void run_scripts_once_loaded(ShellBuilder& builder, std::vector<std::string> scripts,
                             std::map<std::string, std::string> arguments, std::vector<std::string>& outcomes,
                             std::function<void(WebKitWebView*, std::size_t)> after_each) {
    run_chain_once_loaded(
        builder, std::move(scripts), arguments,
        [out = &outcomes](std::string answer) { out->push_back(std::move(answer)); }, std::move(after_each));
}

// The file is read as raw bytes; a file that cannot be opened yields an empty string, not an
// error.
std::string read_page_script(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string page_helpers_script() { return read_page_script(LUIA_PAGE_HELPERS); }

}  // namespace luia::testing
