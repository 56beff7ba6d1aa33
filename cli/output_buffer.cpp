#include "cli/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dmm {

OutputBuffer::OutputBuffer(int descriptor, std::size_t block_size)
    : descriptor_(descriptor), block_size_(block_size) {
    text_.reserve(block_size + 4096);
}

OutputBuffer::~OutputBuffer() {
    try {
        flush();
    } catch (const OutputError&) {
        // Nobody is left to tell; callers that care have flushed already.
    }
}

void OutputBuffer::flush() {
    if (descriptor_ < 0) return;
    std::size_t written = 0;
    while (written < text_.size()) {
        const ssize_t count = ::write(descriptor_, text_.data() + written, text_.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            text_.clear();
            throw OutputError(std::string("cannot write the output: ") + std::strerror(error));
        }
        written += static_cast<std::size_t>(count);
    }
    text_.clear();
}

}  // namespace dmm
