/*
 * Writes a standard stream through a 64 KiB buffer that hands each full load to os::WriteStandard
 * and keeps the first error number, then at exit turns any failed write into the error status.
 * overflow and sync both go through Drain, which writes only while no error is recorded but always
 * empties the buffer, so after one failure later output is dropped. FinishOutput checks standard
 * output first, so a message about it can still go to err.
 */
#include "output.h"

#include "arguments.h"
#include "error.h"
#include "files.h"
#include "program_arguments.h"

namespace ferrolist::cli {

namespace {
constexpr std::size_t kBufferSize = std::size_t{64} << 10;
}  // namespace

TStandardBuffer::TStandardBuffer(os::TStandardStream stream)
    : stream_(stream), buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

TStandardBuffer::~TStandardBuffer() { Drain(); }

bool TStandardBuffer::Drain() {
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    if (held > 0 && error_ == 0) error_ = os::WriteStandard(stream_, pbase(), held);
    // After a failure nothing more is kept: the stream has failed for good.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

TStandardBuffer::int_type TStandardBuffer::overflow(int_type ch) {
    // Drain has emptied the put area even on failure, so the slot for ch is there; returning eof
    // makes the ostream set badbit, which Failed sees.
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int TStandardBuffer::sync() { return Drain() ? 0 : -1; }

namespace {

bool Failed(const TStandardOutlet& outlet) {
    outlet.stream.flush();
    // The stream can fail with no error number recorded; ErrorOf then reports
    // os::kInputOutputError.
    return outlet.buffer.Error() != 0 || !outlet.stream;
}

int ErrorOf(const TStandardBuffer& buffer) {
    return buffer.Error() != 0 ? buffer.Error() : os::kInputOutputError;
}

}  // namespace

int FinishOutput(TStandardOutlet out, TStandardOutlet err, int status) {
    int result = status;
    if (Failed(out)) {
        result = kExitError;
        // A reader that stops reading wants no more output, and no message
        // either.
        if (!os::IsBrokenPipe(out.buffer.Error())) {
            err.stream << kProgram << ": "
                       << msg::CannotWriteStandardOutput(os::SystemText(ErrorOf(out.buffer)))
                       << std::endl;
        }
    }
    if (Failed(err)) {
        // Tried once, straight: the buffer writes nothing after a failure.
        const std::string message =
            std::string(kProgram) + ": " +
            msg::CannotWriteStandardError(os::SystemText(ErrorOf(err.buffer))) + "\n";
        (void)os::WriteStandard(os::TStandardStream::Error, message.data(), message.size());
        result = kExitError;
    }
    return result;
}

}  // namespace ferrolist::cli
