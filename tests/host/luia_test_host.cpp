// Browser test host: serves the embedded page, the command bridge, local
// files and events over loopback HTTP, so that a browser can drive the
// application in end-to-end tests. A test tool, not part of the program.
//
//   luia_test_host --data-dir DIR      prints "http://127.0.0.1:PORT/" when ready
//
// It answers requests addressed to that name only (the Host header), so that
// no other name bound to the loopback address reaches it.
//
// Test routes: POST /__test/dialogs (a JSON list of dialog answers),
// GET /__test/dialogs (the dialogs shown so far), GET /__test/opened (what
// the opener was asked to open), POST /__test/emit ({"event", "payload"}:
// sends an event to the page as a command would).

#include <libsoup/soup.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "host_app_handle.h"
#include "jobs/job_queue.h"
#include "platform/asset_serving.h"
#include "platform/bridge_protocol.h"
#include "platform/content_types.h"
#include "platform/invoke_key.h"
#include "platform/local_files.h"
#include "platform/page_bridge_script.h"
#include "platform/plugin_commands.h"
#include "shell/glib_handles.h"
#include "thumbnail/thumbnail_service.h"

namespace luia::host {
namespace {

constexpr std::string_view IPC_BASE = "/__luia/ipc/";
constexpr std::string_view FILE_BASE = "/__luia/asset/";
constexpr std::string_view EVENTS_PATH = "/__luia/events";
constexpr std::string_view BRIDGE_SCRIPT_PATH = "/__luia/bridge.js";

struct Host {
    AppContext context;
    std::string origin;
    std::string authority;  // the Host header of a request meant for this host: "127.0.0.1:PORT"
    BridgeGuard guard;
    std::string bridge_script;
    std::unique_ptr<HostAppHandle> app;
    PluginServices plugins;
    nlohmann::json opened = nlohmann::json::array();
    std::vector<SoupServerMessage*> event_clients;
    std::vector<std::string> unsent_events;  // held until a page listens on the stream
    std::unique_ptr<ThumbnailService> thumbnails;
    JobQueue commands;
};

void set_headers(SoupServerMessage* msg, const std::vector<HttpHeader>& headers) {
    auto* out = soup_server_message_get_response_headers(msg);
    for (const auto& header : headers) soup_message_headers_replace(out, header.name.c_str(), header.value.c_str());
}

void respond(SoupServerMessage* msg, int status, std::string_view content_type, std::string_view body) {
    soup_server_message_set_status(msg, status, nullptr);
    soup_server_message_set_response(msg, std::string(content_type).c_str(), SOUP_MEMORY_COPY, body.data(),
                                     body.size());
}

void respond_bridge(SoupServerMessage* msg, const BridgeReply& reply) {
    set_headers(msg, reply.headers);
    respond(msg, reply.status, "application/json", reply.body);
}

std::optional<std::string> request_header(SoupServerMessage* msg, const char* name) {
    const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// A request's body as the host keeps it: never more than the bridge takes.
struct HeldBody {
    std::string bytes;
    bool too_large = false;
};

constexpr const char* HELD_BODY_KEY = "luia-held-body";

HeldBody& held_body(SoupServerMessage* msg) {
    return *static_cast<HeldBody*>(g_object_get_data(G_OBJECT(msg), HELD_BODY_KEY));
}

const std::string& request_body(SoupServerMessage* msg) { return held_body(msg).bytes; }

// Local files answer the host's own page only: any other page open on the
// machine would otherwise read every file while a test runs. The same holds
// for the bridge script, which carries the invoke key, and the test routes.
bool from_own_page(const Host& host, SoupServerMessage* msg) {
    const auto origin = request_header(msg, "Origin");
    const auto site = request_header(msg, "Sec-Fetch-Site");
    return (!origin || *origin == host.origin) && (!site || *site == "same-origin" || *site == "none");
}

// A page behind another name (a name rebound to 127.0.0.1) would count as
// the host's own page: it sends no Origin and is same-origin to itself. Only
// the Host header tells it apart.
bool addressed_to_host(const Host& host, SoupServerMessage* msg) {
    return request_header(msg, "Host") == host.authority;
}

// A reply that another thread produces later: the message stays paused until then.
struct PendingReply {
    GObjectPtr<SoupServerMessage> msg;
    bool finished = false;
};

// Pauses the message until another thread's answer arrives.
std::shared_ptr<PendingReply> pend_reply(SoupServerMessage* msg) {
    auto pending = std::make_shared<PendingReply>();
    pending->msg.reset(SOUP_SERVER_MESSAGE(g_object_ref(msg)));
    // The message keeps only a weak link to the pending reply, so neither keeps the other alive.
    g_signal_connect_data(
        msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
            if (auto reply = static_cast<std::weak_ptr<PendingReply>*>(data)->lock()) reply->finished = true;
        }),
        new std::weak_ptr<PendingReply>(pending),
        [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<PendingReply>*>(data); }, GConnectFlags(0));
    soup_server_message_pause(msg);
    return pending;
}

BridgeRequest bridge_request(SoupServerMessage* msg, std::string_view path) {
    HeldBody& body = held_body(msg);
    return {
        .method = soup_server_message_get_method(msg),
        .command = command_from_path(path.substr(IPC_BASE.size())),
        .origin = request_header(msg, "Origin"),
        .invoke_key = request_header(msg, std::string(INVOKE_KEY_HEADER).c_str()),
        .content_type = request_header(msg, "Content-Type").value_or(""),
        .body = std::exchange(body.bytes, {}),
        .body_too_large = body.too_large,
    };
}

void serve_bridge(Host& host, SoupServerMessage* msg, std::string_view path) {
    const BridgeRequest request = bridge_request(msg, path);
    const std::size_t body_size = request.body.size();
    auto decision = check_bridge_request(request, host.guard);
    if (std::holds_alternative<BridgeDrop>(decision)) {
        // No answer: a bare refusal without CORS headers, which the page cannot read.
        soup_server_message_set_status(msg, 403, nullptr);
        return release_body_memory(body_size);
    }
    if (auto* reply = std::get_if<BridgeReply>(&decision)) {
        respond_bridge(msg, *reply);
        return release_body_memory(body_size);
    }
    auto call = std::get<BridgeCall>(std::move(decision));
    if (call.plugin) {
        respond_bridge(msg, bridge_reply(answer_plugin_call(call, host.plugins)));
        call.args = {};
        return release_body_memory(body_size);
    }

    auto pending = pend_reply(msg);
    host.commands.post([&host, pending, body_size, call = std::move(call)]() mutable {
        auto answer = answer_application_call(call, *host.app, command_handler);
        call.args = {};
        release_body_memory(body_size);
        run_on_main_loop([pending, answer = std::move(answer)] {
            if (pending->finished) return;
            respond_bridge(pending->msg.get(), bridge_reply(answer));
            soup_server_message_unpause(pending->msg.get());
        });
    });
}

constexpr std::size_t FILE_CHUNK = 256 * 1024;

// Streams the file in chunks, each read when the one before has been written.
struct FileStream {
    LocalFile file;
    std::uint64_t sent = 0;
};

void send_next_chunk(SoupServerMessage* msg, FileStream& stream) {
    auto* body = soup_server_message_get_response_body(msg);
    std::string chunk(std::min<std::uint64_t>(FILE_CHUNK, stream.file.size() - stream.sent), '\0');
    const auto got = stream.file.read_at(stream.sent, chunk.data(), chunk.size());
    if (!got || *got == 0) {
        soup_message_body_complete(body);
    } else {
        stream.sent += *got;
        soup_message_body_append(body, SOUP_MEMORY_COPY, chunk.data(), *got);
        if (stream.sent >= stream.file.size()) soup_message_body_complete(body);
    }
    soup_server_message_unpause(msg);
}

void stream_file(SoupServerMessage* msg, LocalFile file) {
    soup_server_message_set_status(msg, 200, nullptr);
    auto* headers = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(headers, "Content-Type", file.content_type().c_str());
    soup_message_headers_set_content_length(headers, static_cast<goffset>(file.size()));
    auto* body = soup_server_message_get_response_body(msg);
    soup_message_body_set_accumulate(body, FALSE);
    if (file.size() == 0 || soup_server_message_get_method(msg) == std::string_view("HEAD")) {
        soup_message_body_complete(body);
        return;
    }
    auto* stream = new FileStream{std::move(file)};
    g_signal_connect_data(
        msg, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage* written, gpointer data) {
            auto& stream = *static_cast<FileStream*>(data);
            if (stream.sent < stream.file.size()) send_next_chunk(written, stream);
        }),
        stream, [](gpointer data, GClosure*) { delete static_cast<FileStream*>(data); }, GConnectFlags(0));
    soup_server_message_pause(msg);
    send_next_chunk(msg, *stream);
}

void serve_thumbnail_later(Host& host, SoupServerMessage* msg, std::filesystem::path photo, int size) {
    auto pending = pend_reply(msg);
    host.thumbnails->request(std::move(photo), size, [pending](Outcome<Thumbnail> thumbnail) {
        run_on_main_loop([pending, thumbnail = std::move(thumbnail)]() mutable {
            if (pending->finished) return;
            if (thumbnail && thumbnail->file)
                stream_file(pending->msg.get(),
                            LocalFile(std::move(*thumbnail->file), std::string(thumbnail->content_type)));
            else if (thumbnail)
                respond(pending->msg.get(), 200, thumbnail->content_type, thumbnail->bytes);
            else
                respond(pending->msg.get(), 404, "text/plain", thumbnail.error());
            soup_server_message_unpause(pending->msg.get());
        });
    });
}

void serve_local_file(Host& host, SoupServerMessage* msg, std::string_view path) {
    if (!from_own_page(host, msg))
        return respond(msg, 403, "text/plain", "local files answer the host's own page only");
    set_headers(msg, {{"Access-Control-Allow-Origin", host.origin}, {"Vary", "Origin"}});
    const char* query = g_uri_get_query(soup_server_message_get_uri(msg));
    auto asked = local_file_request(path.substr(FILE_BASE.size()), query ? query : "", host.context.local_file_scope);
    if (!asked) return respond(msg, 403, "text/plain", asked.error());
    if (asked->thumbnail_size) return serve_thumbnail_later(host, msg, std::move(asked->path), *asked->thumbnail_size);
    auto file = open_local_file(asked->path);
    if (!file) return respond(msg, 404, "text/plain", file.error());
    stream_file(msg, std::move(*file));
}

void write_event(SoupServerMessage* client, const std::string& frame) {
    soup_message_body_append(soup_server_message_get_response_body(client), SOUP_MEMORY_COPY, frame.data(),
                             frame.size());
    soup_server_message_unpause(client);
}

void send_event(Host& host, const std::string& event, const std::string& payload) {
    const std::string frame = "data: " + nlohmann::json::array({event, payload}).dump() + "\n\n";
    if (host.event_clients.empty()) {
        host.unsent_events.push_back(frame);
        return;
    }
    for (auto* client : host.event_clients) write_event(client, frame);
}

void serve_events(Host& host, SoupServerMessage* msg) {
    soup_server_message_set_status(msg, 200, nullptr);
    auto* headers = soup_server_message_get_response_headers(msg);
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_replace(headers, "Content-Type", "text/event-stream");
    soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    soup_message_body_set_accumulate(soup_server_message_get_response_body(msg), FALSE);
    host.event_clients.push_back(msg);
    g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage* done, gpointer data) {
                         auto& clients = static_cast<Host*>(data)->event_clients;
                         std::erase(clients, done);
                     }),
                     &host);
    write_event(msg, ": open\n\n");
    for (const auto& frame : std::exchange(host.unsent_events, {})) write_event(msg, frame);
}

void serve_embedded(Host& host, SoupServerMessage* msg, std::string_view path) {
    const auto& asset = embedded_asset_for(host.context.assets, path);
    auto bytes = decompress_asset(asset);
    if (!bytes) return respond(msg, 500, "text/plain", bytes.error());
    if (asset.path == "/index.html") {
        // The bridge must exist before the page's own script runs.
        const auto head = bytes->find("<head>");
        const std::string tag = "<script src=\"" + std::string(BRIDGE_SCRIPT_PATH) + "\"></script>";
        bytes->insert(head == std::string::npos ? 0 : head + 6, tag);
    }
    set_headers(msg, {{"Content-Security-Policy", host.context.content_security_policy}});
    respond(msg, 200, content_type_for(asset.path), *bytes);
}

// The payload is written out again for the page, which recurses once per
// level: far deeper than any event nests would end the host.
constexpr int MAX_EVENT_NESTING = 512;

Outcome<nlohmann::json> parse_event_request(const std::string& body) {
    bool too_deep = false;
    auto event = nlohmann::json::parse(
        body,
        [&too_deep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > MAX_EVENT_NESTING) too_deep = true;
            return !too_deep;
        },
        false);
    if (too_deep) return fail("the payload nests deeper than " + std::to_string(MAX_EVENT_NESTING) + " levels");
    return event;
}

void serve_test_route(Host& host, SoupServerMessage* msg, std::string_view path, std::string_view method) {
    if (path == "/__test/dialogs" && method == "POST") {
        auto answers = nlohmann::json::parse(request_body(msg), nullptr, false);
        if (!answers.is_array()) return respond(msg, 400, "text/plain", "expected a JSON list of answers");
        host.app->set_dialog_answers(std::move(answers));
        return respond(msg, 204, "text/plain", "");
    }
    if (path == "/__test/emit" && method == "POST") {
        const auto event = parse_event_request(request_body(msg));
        if (!event) return respond(msg, 400, "text/plain", event.error());
        if (!event->is_object() || !event->contains("event") || !(*event)["event"].is_string() ||
            !event->contains("payload"))
            return respond(msg, 400, "text/plain", "expected {\"event\": text, \"payload\": JSON}");
        host.app->emit_event((*event)["event"].get<std::string>(), (*event)["payload"].dump());
        return respond(msg, 204, "text/plain", "");
    }
    if (path == "/__test/dialogs") return respond(msg, 200, "application/json", host.app->dialogs().dump());
    if (path == "/__test/opened") return respond(msg, 200, "application/json", host.opened.dump());
    respond(msg, 404, "text/plain", "unknown test route");
}

void keep_chunk_within_limit(SoupServerMessage* msg, GBytes* chunk, gpointer) {
    HeldBody& held = held_body(msg);
    const gsize size = g_bytes_get_size(chunk);
    if (held.too_large || held.bytes.size() + size > MAX_BRIDGE_BODY) {
        held = HeldBody{.bytes = {}, .too_large = true};
        return;
    }
    held.bytes.append(static_cast<const char*>(g_bytes_get_data(chunk, nullptr)), size);
}

// Keeps the body of each request in the host's own buffer, up to the
// bridge's limit; the rest of a larger body is read and dropped as it comes,
// so that the page still gets its answer.
void hold_body_within_limit(SoupServer*, SoupServerMessage* msg, gpointer) {
    g_object_set_data_full(G_OBJECT(msg), HELD_BODY_KEY, new HeldBody,
                           [](gpointer data) { delete static_cast<HeldBody*>(data); });
    soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
    g_signal_connect(msg, "got-chunk", G_CALLBACK(keep_chunk_within_limit), nullptr);
}

// libsoup 3.2 leaves a kept-alive connection open for good when the client
// closes it between requests. So each connection is watched (once) while it
// waits for its next request, and closed once the client has gone.
constexpr const char* CLIENT_WATCH_KEY = "luia-client-watch";

gboolean close_if_client_left(GSocket* socket, GIOCondition, gpointer) {
    if (g_socket_is_closed(socket)) return G_SOURCE_REMOVE;
    char byte = 0;
    const ssize_t got = ::recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
    if (got <= 0) g_socket_close(socket, nullptr);
    return G_SOURCE_REMOVE;  // the next request has come (or the connection is gone)
}

void watch_connection_after_request(SoupServer*, SoupServerMessage* msg, gpointer) {
    g_signal_connect(
        msg, "finished", G_CALLBACK(+[](SoupServerMessage* done, gpointer) {
            GSocket* socket = soup_server_message_get_socket(done);
            if (!socket || g_socket_is_closed(socket) || g_object_get_data(G_OBJECT(socket), CLIENT_WATCH_KEY)) return;
            GSource* watch = g_socket_create_source(socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
            g_source_set_callback(watch, G_SOURCE_FUNC(close_if_client_left), socket, [](gpointer watched) {
                g_object_set_data(G_OBJECT(watched), CLIENT_WATCH_KEY, nullptr);
            });
            g_object_set_data(G_OBJECT(socket), CLIENT_WATCH_KEY, watch);
            g_source_attach(watch, nullptr);
            g_source_unref(watch);
        }),
        nullptr);
}

void handle_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    if (!addressed_to_host(host, msg))
        return respond(msg, 421, "text/plain", "this host answers requests for " + host.authority + " only");
    const std::string path = g_uri_get_path(soup_server_message_get_uri(msg));
    const std::string method = soup_server_message_get_method(msg);
    if (path.starts_with(IPC_BASE)) return serve_bridge(host, msg, path);
    if (method != "GET" && method != "HEAD" && !path.starts_with("/__test/"))
        return respond(msg, 405, "text/plain", "method not allowed");
    // The event stream carries what the page is sent; the first listener also gets what came before it.
    if ((path == BRIDGE_SCRIPT_PATH || path == EVENTS_PATH || path.starts_with("/__test/")) &&
        !from_own_page(host, msg))
        return respond(msg, 403, "text/plain", "this route answers the host's own page only");
    if (path.starts_with(FILE_BASE)) return serve_local_file(host, msg, path);
    if (path == EVENTS_PATH) return serve_events(host, msg);
    if (path == BRIDGE_SCRIPT_PATH) return respond(msg, 200, content_type_for(".js"), host.bridge_script);
    if (path.starts_with("/__test/")) return serve_test_route(host, msg, path, method);
    serve_embedded(host, msg, path);
}

int run(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--data-dir") != 0) {
        std::cerr << "usage: luia_test_host --data-dir DIR\n";
        return 2;
    }
    Host host;
    host.context = generated_context();
    host.app = std::make_unique<HostAppHandle>(argv[2], [&host](std::string event, std::string payload) {
        run_on_main_loop(
            [&host, event = std::move(event), payload = std::move(payload)] { send_event(host, event, payload); });
    });
    host.plugins.open_url = [&host](const std::string& url) -> Status {
        host.opened.push_back({{"url", url}});
        return {};
    };
    host.plugins.open_path = [&host](const std::filesystem::path& path) -> Status {
        host.opened.push_back({{"path", path.string()}});
        return {};
    };

    // Raw paths: the host decodes a path once itself, as the window does.
    GObjectPtr<SoupServer> server(soup_server_new("server-header", "luia-test-host", "raw-paths", TRUE, nullptr));
    soup_server_add_handler(server.get(), nullptr, handle_request, &host, nullptr);
    g_signal_connect(server.get(), "request-started", G_CALLBACK(hold_body_within_limit), nullptr);
    g_signal_connect(server.get(), "request-started", G_CALLBACK(watch_connection_after_request), nullptr);
    GError* raw_error = nullptr;
    if (!soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &raw_error)) {
        GErrorPtr error(raw_error);
        std::cerr << "luia_test_host: cannot listen: " << error_text(error.get()) << "\n";
        return 1;
    }
    GSList* uris = soup_server_get_uris(server.get());
    const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    host.authority = "127.0.0.1:" + std::to_string(port);
    const std::string origin = "http://" + host.authority;
    host.origin = origin;
    host.thumbnails = std::make_unique<ThumbnailService>(std::filesystem::path(argv[2]) / "thumbnails");

    host.guard = {
        .invoke_key = draw_invoke_key(), .allowed_origins = {origin}, .permissions = host.context.permissions};
    host.bridge_script = page_bridge_script({
                             .invoke_key = host.guard.invoke_key,
                             .invoke_url = std::string(IPC_BASE),
                             .file_url = std::string(FILE_BASE),
                             .message_handler = std::nullopt,
                             .event_stream_url = std::string(EVENTS_PATH),
                             .page_origin = origin,
                         }) +
                         link_click_script();

    std::cout << origin << "/" << std::endl;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}

}  // namespace
}  // namespace luia::host

int main(int argc, char** argv) { return luia::host::run(argc, argv); }
