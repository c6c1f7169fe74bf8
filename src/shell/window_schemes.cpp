/*
 * Answers the window's three custom schemes. The app scheme serves decompressed embedded assets.
 * The bridge scheme turns each request into a BridgeRequest for dispatch. The asset scheme streams
 * local files, or thumbnails, within the context's local-file scope. Every success goes through
 * finish_with, which sets status, content type and a fresh header set. Answers that come later
 * hold a reference on the request and finish it on the main loop.
 */
#include "shell/window_schemes.h"

#include <gio/gunixinputstream.h>

#include "platform/asset_serving.h"
#include "platform/content_types.h"
#include "platform/local_files.h"
#include "shell/bridge_dispatch.h"
#include "shell/glib_handles.h"
#include "thumbnail/thumbnail_service.h"

namespace luia {
namespace {

using RequestPtr = GObjectPtr<WebKitURISchemeRequest>;

void finish_with(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                 const std::vector<HttpHeader>& headers, GInputStream* stream, gint64 length) {
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, length));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    const std::string type(content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    // The page sees only the headers set here, Content-Type included.
    SoupMessageHeaders* out = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(out, "Content-Type", type.c_str());
    // A header of the same name replaces an earlier one, so a Content-Type among headers would
    // override the one above in the header set only.
    for (const auto& header : headers) soup_message_headers_replace(out, header.name.c_str(), header.value.c_str());
    // The response takes ownership of the header set, so it is not freed here.
    webkit_uri_scheme_response_set_http_headers(response.get(), out);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_with_bytes(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                       const std::vector<HttpHeader>& headers, std::string body) {
    const auto length = static_cast<gint64>(body.size());
    // The body moves to the heap without a copy; the GBytes deletes it when its last reference
    // goes.
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    // The memory stream holds its own reference to the bytes.
    g_bytes_unref(bytes);
    finish_with(request, status, content_type, headers, stream.get(), length);
}

void finish_failed(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& text) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, text.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

std::optional<std::string> request_header(WebKitURISchemeRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    // No header set, or no such header, gives nullopt.
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    if (!value) return std::nullopt;
    return std::string(value);
}

// Reads the body until it passes the bridge's limit; the rest is never read.
RequestBody request_body(WebKitURISchemeRequest* request) {
    GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
    RequestBody body;
    if (!stream) return body;
    char chunk[16384];
    for (;;) {
        const gssize got = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
        // Zero marks the end and a negative count a read error; either one stops the reading.
        if (got <= 0) break;
        // Checked before appending, so a body of exactly MAX_BRIDGE_BODY bytes is accepted and one
        // byte more is refused.
        if (body.bytes.size() + static_cast<std::size_t>(got) > MAX_BRIDGE_BODY) return refused_body();
        body.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return body;
}

// The path of a request on one of our schemes, without its leading slash.
std::string_view path_after_host(WebKitURISchemeRequest* request) {
    std::string_view path = webkit_uri_scheme_request_get_path(request);
    // Only one slash goes: "/run" gives "run", "//run" gives "/run".
    if (path.starts_with('/')) path.remove_prefix(1);
    return path;
}

void serve_app(WebKitURISchemeRequest* request, gpointer data) {
    auto& shell = *static_cast<ShellState*>(data);
    // The full path, leading slash included, is used; index.html is matched against "/index.html".
    const auto& asset = embedded_asset_for(shell.context.assets, webkit_uri_scheme_request_get_path(request));
    auto bytes = decompress_asset(asset);
    if (!bytes) return finish_failed(request, G_IO_ERROR_FAILED, bytes.error());
    std::vector<HttpHeader> headers;
    // Only the index page carries the content security policy.
    if (asset.path == "/index.html")
        headers.push_back({"Content-Security-Policy", shell.context.content_security_policy});
    finish_with_bytes(request, 200, content_type_for(asset.path), headers, std::move(*bytes));
}

void serve_bridge(WebKitURISchemeRequest* request, gpointer data) {
    auto& shell = *static_cast<ShellState*>(data);
    // A missing method is treated as GET.
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    RequestBody body = request_body(request);
    const BridgeRequest bridge_request{
        .method = method ? method : "GET",
        .command = command_from_path(path_after_host(request)),
        .origin = request_header(request, "Origin"),
        .invoke_key = request_header(request, std::string(INVOKE_KEY_HEADER).c_str()),
        .content_type = request_header(request, "Content-Type").value_or(""),
        .body = std::move(body.bytes),
        .body_too_large = body.too_large,
    };
    // An extra reference keeps the request alive until the reply callback runs, which may be after
    // this handler returns; the shared_ptr drops it when the last copy of the callback goes.
    auto held = std::make_shared<RequestPtr>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
    dispatch_bridge_request(shell, bridge_request, [held](const BridgeReply* reply) {
        // A null reply means the bridge refused the request.
        if (!reply) return finish_failed(held->get(), G_IO_ERROR_PERMISSION_DENIED, "refused");
        finish_with_bytes(held->get(), reply->status, "application/json", reply->headers, reply->body);
    });
}

std::string query_of(const char* uri) {
    // The query stays percent-encoded; a null URI or one that fails to parse gives an empty
    // string.
    const GUriPtr parsed(uri ? g_uri_parse(uri, G_URI_FLAGS_ENCODED_QUERY, nullptr) : nullptr);
    if (!parsed) return {};
    const char* query = g_uri_get_query(parsed.get());
    return query ? query : "";
}

// The preview reads the pixels back from a canvas, which needs CORS.
const std::vector<HttpHeader> LOCAL_FILE_HEADERS = {{"Access-Control-Allow-Origin", "*"}};

// Streams an open file; the stream closes the descriptor.
void finish_with_file(WebKitURISchemeRequest* request, std::string_view content_type, RegularFile file) {
    const auto length = static_cast<gint64>(file.size);
    // The descriptor is released to the Unix stream, which closes it (TRUE) when the stream is
    // finalized.
    GObjectPtr<GInputStream> stream(g_unix_input_stream_new(file.fd.release(), TRUE));
    finish_with(request, 200, content_type, LOCAL_FILE_HEADERS, stream.get(), length);
}

void serve_thumbnail_later(ShellState& shell, WebKitURISchemeRequest* request, std::filesystem::path photo, int size) {
    auto held = std::make_shared<RequestPtr>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
    shell.thumbnails->request(std::move(photo), size, [held](Outcome<Thumbnail> thumbnail) {
        // Requests are finished on the main thread only.
        run_on_main_loop([held, thumbnail = std::move(thumbnail)]() mutable {
            if (!thumbnail) return finish_failed(held->get(), G_IO_ERROR_INVALID_DATA, thumbnail.error());
            // A cached or ready file is streamed; otherwise the bytes made in memory are sent.
            if (thumbnail->file)
                return finish_with_file(held->get(), thumbnail->content_type, std::move(*thumbnail->file));
            finish_with_bytes(held->get(), 200, thumbnail->content_type, LOCAL_FILE_HEADERS,
                              std::move(thumbnail->bytes));
        });
    });
}

void serve_local_file(WebKitURISchemeRequest* request, gpointer data) {
    auto& shell = *static_cast<ShellState*>(data);
    // The path and raw query are checked against the local-file scope before anything is opened.
    auto asked = local_file_request(path_after_host(request), query_of(webkit_uri_scheme_request_get_uri(request)),
                                    shell.context.local_file_scope);
    if (!asked) return finish_failed(request, G_IO_ERROR_PERMISSION_DENIED, asked.error());
    // A thumbnail size in the request turns it into a later answer from the thumbnail service.
    if (asked->thumbnail_size)
        return serve_thumbnail_later(shell, request, std::move(asked->path), *asked->thumbnail_size);
    auto file = open_local_file(asked->path);
    if (!file) return finish_failed(request, G_IO_ERROR_NOT_FOUND, file.error());
    finish_with_file(request, file->content_type(), file->release_file());
}

}  // namespace

void register_shell_schemes(WebKitWebContext* context, ShellState& shell) {
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure and CORS-enabled, so the app page can fetch from the bridge and asset schemes.
    for (const auto scheme : {APP_SCHEME, BRIDGE_SCHEME, ASSET_SCHEME}) {
        const std::string name(scheme);
        webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    }
    // Each handler gets shell by address, with no destroy notify.
    webkit_web_context_register_uri_scheme(context, std::string(APP_SCHEME).c_str(), serve_app, &shell, nullptr);
    webkit_web_context_register_uri_scheme(context, std::string(BRIDGE_SCHEME).c_str(), serve_bridge, &shell, nullptr);
    webkit_web_context_register_uri_scheme(context, std::string(ASSET_SCHEME).c_str(), serve_local_file, &shell,
                                           nullptr);
}

}  // namespace luia
