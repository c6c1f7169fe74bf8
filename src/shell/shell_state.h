#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "config/app_context.h"
#include "jobs/job_queue.h"
#include "platform/bridge_protocol.h"
#include "platform/plugin_commands.h"
#include "shell/window_app_handle.h"
#include "thumbnail/thumbnail_service.h"

namespace luia {

// What the window's callbacks share; lives on the main thread for the whole run.
struct ShellState {
    AppContext context;
    BridgeGuard guard;
    CommandHandlerFn command_handler;
    PluginServices plugins;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;  // null once the window is gone
    std::unique_ptr<WindowAppHandle> app;
    std::unique_ptr<ThumbnailService> thumbnails;
    JobQueue commands;  // last member: its thread stops before the rest goes
};

}  // namespace luia
