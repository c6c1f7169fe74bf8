/*
 * Wraps GLib's release functions as unique_ptr deleters, so each owned object, error, URI or
 * string is released once when its handle leaves scope. Also queues one-shot work onto the default
 * main context.
 */
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

namespace luia {

// Owning handles for GLib values.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GUriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

inline std::string error_text(const GError* error) { return error ? error->message : "unknown error"; }

// Runs a callable once on the default main context (the GTK or server loop).
template <class F>
void run_on_main_loop(F&& work) {
    // The callable is moved or copied to the heap so it outlives this call. The destroy notify
    // deletes it once the source is finished with it.
    auto* job = new std::decay_t<F>(std::forward<F>(work));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::decay_t<F>*>(data))();
            return G_SOURCE_REMOVE;
        },
        job, [](gpointer data) { delete static_cast<std::decay_t<F>*>(data); });
}

}  // namespace luia
