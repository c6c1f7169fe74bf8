#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace luia::testing {

// Makes a folder unlistable for the calling thread while the object lives:
// mode 000 and, since the tests may run as root, the two capabilities that
// bypass file modes dropped from this thread's effective set.
class UnreadableFolder {
  public:
    explicit UnreadableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget failed");
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, &header_, reduced) != 0) throw std::runtime_error("capset failed");
        std::filesystem::permissions(folder_, std::filesystem::perms::none);
    }
    ~UnreadableFolder() {
        syscall(SYS_capset, &header_, saved_);
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

  private:
    std::filesystem::path folder_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

}  // namespace luia::testing
