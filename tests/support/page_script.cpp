#include "support/page_script.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace luia::testing {

void run_script_once_loaded(ShellBuilder& builder, std::string script, std::map<std::string, std::string> arguments,
                            std::string& outcome) {
    auto ran = std::make_shared<bool>(false);
    builder.on_page_loaded = [ran, script = std::move(script), arguments = std::move(arguments),
                              out = &outcome](WebKitWebView* view) {
        if (std::exchange(*ran, true)) return;
        GVariantBuilder values;
        g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
        for (const auto& [name, value] : arguments)
            g_variant_builder_add(&values, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
        webkit_web_view_call_async_javascript_function(
            view, script.c_str(), -1, g_variant_builder_end(&values), nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                GError* error = nullptr;
                JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
                auto& answer = *static_cast<std::string*>(data);
                if (value) {
                    gchar* text = jsc_value_to_string(value);
                    answer = text;
                    g_free(text);
                    g_object_unref(value);
                } else {
                    answer = std::string("script failed: ") + error->message;
                    g_error_free(error);
                }
                gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(source)));
            },
            out);
    };
}

std::string read_page_script(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace luia::testing
