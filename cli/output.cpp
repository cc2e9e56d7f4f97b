#include "output.h"

#include "arguments.h"
#include "error.h"
#include "files.h"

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
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int TStandardBuffer::sync() { return Drain() ? 0 : -1; }

int FinishOutput(std::ostream& out, const TStandardBuffer& buffer, std::ostream& err, int status) {
    out.flush();
    if (buffer.Error() == 0 && out) return status;
    // A reader that stops reading wants no more output, and no message either.
    if (os::IsBrokenPipe(buffer.Error())) return kExitError;
    err << kProgram << ": "
        << msg::CannotWriteStandardOutput(
               os::SystemText(buffer.Error() != 0 ? buffer.Error() : os::kInputOutputError))
        << std::endl;
    return kExitError;
}

}  // namespace ferrolist::cli
