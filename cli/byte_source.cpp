#include "cli/byte_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dmm {

std::size_t MemorySource::read(char* buffer, std::size_t size) {
    const std::size_t count = std::min({size, chunk_size_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
}

FileSource::FileSource(const std::string& path)
    : name_(path), descriptor_(STDIN_FILENO), owns_descriptor_(false) {
    if (path == "-") return;
    do {
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0) throw InputError("cannot open '" + path + "': " + std::strerror(errno));
    owns_descriptor_ = true;
}

FileSource::~FileSource() {
    if (owns_descriptor_) ::close(descriptor_);
}

std::size_t FileSource::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) {
            const std::string shown = name_ == "-" ? "standard input" : "'" + name_ + "'";
            throw InputError("cannot read " + shown + ": " + std::strerror(errno));
        }
    }
}

}  // namespace dmm
