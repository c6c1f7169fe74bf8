/*
 * Starts the native program: it gets a shell builder, routes link clicks to the opener and
 * commands to the command handler, and builds the configuration on a thread with an 8 MiB stack.
 * It then hands both to run_shell and turns the outcome into the process exit. Every failure ends
 * in exit code 101 with a message on standard error.
 */
#include "app/start_application.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "shell/shell_run.h"

namespace luia {
namespace {

constexpr std::size_t CONTEXT_THREAD_STACK = 8 * 1024 * 1024;
constexpr const char* CONTEXT_THREAD_NAME = "gen-context";

[[noreturn]] void fatal(const std::string& message) {
    std::cerr << message << std::endl;
    std::exit(101);
}

void* build_context(void* data) {
    pthread_setname_np(pthread_self(), CONTEXT_THREAD_NAME);
    auto& result = *static_cast<std::optional<AppContext>*>(data);
    try {
        // An exception leaves result empty and is only reported here; the caller turns the empty
        // optional into exit 101.
        result = generated_context();
    } catch (const std::exception& error) {
        std::cerr << "thread '" << CONTEXT_THREAD_NAME << "' panicked: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "thread '" << CONTEXT_THREAD_NAME << "' panicked" << std::endl;
    }
    return nullptr;
}

// Building the configuration needs a deeper stack than the main thread is
// guaranteed, so it runs on a short-lived thread of its own, joined at once.
AppContext context_from_own_thread() {
    std::optional<AppContext> context;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, CONTEXT_THREAD_STACK);
    pthread_t thread;
    // The thread writes straight into context, so the join must come before context is read.
    const int started = pthread_create(&thread, &attributes, build_context, &context);
    pthread_attr_destroy(&attributes);
    // pthread_create returns its error number instead of setting errno, hence strerror(started).
    if (started != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(started));
    pthread_join(thread, nullptr);
    if (!context) {
        std::cerr << "the generated context failed during its creation" << std::endl;
        std::exit(101);
    }
    return std::move(*context);
}

}  // namespace

void start_application() {
    ShellBuilder builder;
    try {
        // A throw here ends the process with code 101 before any configuration is built or window
        // opened.
        builder = make_shell_builder();
    } catch (const std::exception& error) {
        fatal(std::string("error while building the application: ") + error.what());
    }
    builder.opener_link_clicks = true;
    builder.command_handler = command_handler;

    AppContext context = context_from_own_thread();
    const auto failure = run_shell(std::move(builder), std::move(context));
    if (!failure) std::exit(0);  // the last window closed
    // The failure's stage picks the message prefix, separating setup errors from errors while
    // running.
    fatal(failure->stage == ShellFailure::Stage::setup ? "Failed to setup app: " + failure->error
                                                       : "error while running application: " + failure->error);
}

}  // namespace luia
