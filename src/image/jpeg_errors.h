#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
// clang-format on

#include <csetjmp>

namespace luia {

// The library's errors jump back to the setjmp on `stop` with its text.
// Only frames without destructors may lie between that setjmp and the call
// that fails.
struct JpegErrors {
    jpeg_error_mgr library;  // first, so that the library's pointer leads back here
    std::jmp_buf stop;
    char text[JMSG_LENGTH_MAX];
    // Once the file was found to end early, that is the reason given for
    // whatever stops the decoder afterwards.
    bool ended_early = false;
};

// Keeps the message in hand as the reason for a stop that may follow.
inline void note_ended_early(j_common_ptr cinfo) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (errors->ended_early) return;
    (*cinfo->err->format_message)(cinfo, errors->text);
    errors->ended_early = true;
}

[[noreturn]] inline void stop_with_message(j_common_ptr cinfo) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (!errors->ended_early) (*cinfo->err->format_message)(cinfo, errors->text);
    std::longjmp(errors->stop, 1);
}

inline jpeg_error_mgr* stopping_errors(JpegErrors& errors) {
    jpeg_error_mgr* library = jpeg_std_error(&errors.library);
    errors.library.error_exit = stop_with_message;
    return library;
}

}  // namespace luia
