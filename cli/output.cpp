#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "arguments.h"

namespace ferrolist::cli {

namespace {
constexpr std::size_t kBufferSize = std::size_t{64} << 10;
}  // namespace

TFdOutputBuffer::TFdOutputBuffer(int fd) : fd_(fd), buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

TFdOutputBuffer::~TFdOutputBuffer() { Drain(); }

bool TFdOutputBuffer::Drain() {
    const char* data = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // After a failure nothing more is kept: the stream has failed for good.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

TFdOutputBuffer::int_type TFdOutputBuffer::overflow(int_type ch) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int TFdOutputBuffer::sync() { return Drain() ? 0 : -1; }

int FinishOutput(std::ostream& out, const TFdOutputBuffer& buffer, std::ostream& err, int status) {
    out.flush();
    if (buffer.Error() == 0 && out) return status;
    // A reader that stops reading wants no more output, and no message either.
    if (buffer.Error() == EPIPE) return kExitError;
    err << kProgram << ": Cannot write standard output. "
        << std::strerror(buffer.Error() != 0 ? buffer.Error() : EIO) << std::endl;
    return kExitError;
}

}  // namespace ferrolist::cli
