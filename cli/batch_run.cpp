#include "cli/batch_run.h"

#include "batch/batch_input.h"
#include "tabular/text_encoding.h"

namespace dmm {
namespace {

// Hands on the bytes of an input and writes out the results so far before a read that would wait
// for more input, so that what was verified is out when the input stalls or the run is interrupted
// there. Input that never stalls gets its results out at least once a megabyte, even when they are
// too few to fill the output's block.
class WritingBeforeWaits : public ByteSource {
  public:
    WritingBeforeWaits(ByteSource& source, OutputBuffer& out) : source_(source), out_(out) {}

    std::size_t read(char* buffer, std::size_t size) override {
        if (read_since_flush_ >= kFlushAfterBytes || source_.would_wait()) {
            out_.flush();
            read_since_flush_ = 0;
        }
        const std::size_t count = source_.read(buffer, size);
        read_since_flush_ += count;
        return count;
    }

  private:
    static constexpr std::size_t kFlushAfterBytes = std::size_t{1} << 20;

    ByteSource& source_;
    OutputBuffer& out_;
    std::size_t read_since_flush_ = 0;
};

}  // namespace

int run_batch(const std::vector<std::string>& inputs, const RecordSettings& settings, OutputBuffer& out,
              std::FILE* errors) {
    const std::vector<std::string> names = inputs.empty() ? std::vector<std::string>{"-"} : inputs;
    Tally tally;
    bool any_read = false;
    const std::unique_ptr<RowWriter> writer = make_row_writer(settings, out);
    // File names and messages may hold any bytes of the input: none may reach a terminal raw.
    const auto report = [&](const std::string& name, std::string_view message) {
        // What was written so far goes first, so the message lands after the rows it follows.
        out.flush();
        std::fprintf(errors, "dmm-verify: %s: %s\n", single_line(display_name_of_input(name)).c_str(),
                     single_line(message).c_str());
    };
    for (const std::string& name : names) {
        try {
            FileSource file(name);
            WritingBeforeWaits source(file, out);
            const std::size_t rows =
                verify_input(source, name, names.size() > 1, settings.decisions, *writer, tally);
            any_read = true;
            if (rows == 0) report(name, "the header row is followed by no data rows");
        } catch (const InputError& failure) {
            ++tally.unread_inputs;
            report(name, failure.what());
        }
    }
    // A run that read nothing has no table to close: its messages are the whole answer.
    if (any_read) writer->finish(tally);
    out.flush();
    return tally.exit_status();
}

}  // namespace dmm
