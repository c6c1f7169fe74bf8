/*
 * Fills the whole span with getrandom, looping because one call may return fewer bytes than were
 * asked for.
 */
#include "model/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

namespace luia {

Status random_bytes(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            // A signal interrupted the call; retrying keeps the bytes already filled.
            if (errno == EINTR) continue;
            return fail_with("getrandom failed: ", errno_text(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace luia
