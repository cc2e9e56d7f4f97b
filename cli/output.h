// Standard output as the program writes it: buffered, every write checked,
// so that a full disk ends the program with status 1 instead of a silent
// loss.
#pragma once

#include <ostream>
#include <streambuf>
#include <vector>

#include "program_arguments.h"

namespace ferrolist::cli {

class TStandardBuffer final : public std::streambuf {
  public:
    explicit TStandardBuffer(os::TStandardStream stream);
    ~TStandardBuffer() override;
    TStandardBuffer(const TStandardBuffer&) = delete;
    TStandardBuffer& operator=(const TStandardBuffer&) = delete;

    // The error number of the first write that failed, or 0.
    int Error() const { return error_; }

  protected:
    int_type overflow(int_type ch) override;
    int sync() override;

  private:
    bool Drain();

    os::TStandardStream stream_;
    std::vector<char> buffer_;
    int error_ = 0;
};

// A standard stream of the program and the buffer that writes it.
struct TStandardOutlet {
    std::ostream& stream;
    const TStandardBuffer& buffer;
};

// Flushes out and err. When any write to out failed, returns the error
// status, with a message on err unless the reader had closed the pipe; when
// any write to err failed, returns the error status too (its message tried
// once more, straight to the stream). Otherwise returns status.
int FinishOutput(TStandardOutlet out, TStandardOutlet err, int status);

}  // namespace ferrolist::cli
