#pragma once

// Buffered output to a file descriptor: rows are appended to one reused string and written out in
// large blocks, so a run writes in a few system calls per megabyte whatever the number of rows.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dmm {

class OutputError : public std::runtime_error {
  public:
    explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

class OutputBuffer {
  public:
    // descriptor -1 keeps everything in memory (for tests): text() then holds it all.
    explicit OutputBuffer(int descriptor, std::size_t block_size = 1 << 16);
    ~OutputBuffer();  // flushes, ignoring errors; call flush() to see them
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void append(std::string_view text) { text_.append(text); }
    void append(char c) { text_.push_back(c); }
    // Writes the block out once it is full; call after each row.
    void row_done() {
        if (descriptor_ >= 0 && text_.size() >= block_size_) flush();
    }
    void flush();  // OutputError when the descriptor refuses the bytes

    std::string& text() { return text_; }  // the bytes not yet written

  private:
    int descriptor_;
    std::size_t block_size_;
    std::string text_;
};

}  // namespace dmm
