// The sequence of a save, the same on every platform: a temporary file
// written, synced and renamed over the target, or the target written in
// place with its old bytes kept, or a stream written straight into. What it
// asks of the system is in save_calls.h.
#include <filesystem>
#include <random>

#include "error.h"
#include "files.h"
#include "save_calls.h"
#include "stream.h"

namespace ferrolist::os {

namespace {

namespace sys = save_calls;

constexpr int kTemporaryTries = 100;

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(sys::kTemporaryLetters, ' ');
    for (char& c : letters) c = kLetters[pick(engine)];
    return letters;
}

// While it lives, an ending of the program waits for the commit.
class TCommitHold {
  public:
    TCommitHold() { sys::BeginCommit(); }
    ~TCommitHold() { sys::EndCommit(); }
    TCommitHold(const TCommitHold&) = delete;
    TCommitHold& operator=(const TCommitHold&) = delete;
};

}  // namespace

TFileSave::TFileSave(const std::string& path) {
    try {
        OpenTarget(path);
    } catch (...) {
        Discard();
        throw;
    }
}

TFileSave TFileSave::StandardOutput() {
    TFileSave save;
    save.fullPath_ = msg::kStandardOutput;
    save.method_ = TSaveMethod::Stream;
    save.file_ = sys::StandardOutput();
    save.owned_ = false;
    return save;
}

TFileSave::TFileSave(TFileSave&& other) noexcept
    : fullPath_(std::move(other.fullPath_)),
      tempPath_(std::move(other.tempPath_)),
      method_(other.method_),
      file_(other.file_),
      owned_(other.owned_),
      committed_(other.committed_),
      oldBytes_(std::move(other.oldBytes_)),
      newBytes_(std::move(other.newBytes_)),
      identity_(other.identity_),
      guarded_(other.guarded_),
      outputReaderGone_(other.outputReaderGone_) {
    other.file_ = kNoFile;
    other.tempPath_.clear();
    other.guarded_ = false;
}

TFileSave::~TFileSave() { Discard(); }

bool TFileSave::TryCreateTemporary(int& error) {
    const std::string stem = sys::TemporaryStem(fullPath_);
    if (!guarded_) guarded_ = sys::GuardEndings();
    error = 0;
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const std::string candidate = stem + "." + RandomLetters();
        error = sys::CreateNew(candidate, file_);
        if (error == 0) {
            tempPath_ = candidate;
            if (guarded_) sys::GuardTemporary(tempPath_);
            return true;
        }
        file_ = kNoFile;
        if (!sys::NameTaken(error)) break;
    }
    return false;
}

bool TFileSave::KeepIdentity(int& error) {
    error = sys::GiveIdentity(file_, identity_);
    return error == 0;
}

void TFileSave::OpenInPlace() {
    method_ = TSaveMethod::InPlace;
    if (const int error = sys::OpenExisting(fullPath_, file_)) {
        file_ = kNoFile;
        throw Error(msg::CannotCreate(fullPath_, SystemText(error)));
    }
    if (const int error = sys::ReadAll(file_, oldBytes_)) {
        throw Error(msg::CannotCreate(fullPath_, SystemText(error)));
    }
    if (!guarded_) guarded_ = sys::GuardEndings();
}

// A temporary file is removed unless it has taken the target's place.
void TFileSave::Discard() noexcept {
    if (sys::IsOpen(file_) && owned_) sys::CloseQuietly(file_);
    file_ = kNoFile;
    if (!committed_ && !tempPath_.empty()) sys::Remove(tempPath_);
    tempPath_.clear();
    if (guarded_) sys::ReleaseEndings();
    guarded_ = false;
}

void TFileSave::FailWrite(int error) {
    outputReaderGone_ = IsBrokenPipe(error) && file_ == sys::StandardOutput();
    Discard();
    throw Error(msg::CannotWrite(fullPath_, SystemText(error)));
}

void TFileSave::Write(const void* src, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    if (method_ == TSaveMethod::InPlace) {
        newBytes_.insert(newBytes_.end(), bytes, bytes + n);
        return;
    }
    if (!sys::IsOpen(file_)) FailWrite(sys::kNotOpen);
    if (const int error = sys::WriteAll(file_, bytes, n)) FailWrite(error);
}

void TFileSave::Commit() {
    if (!sys::IsOpen(file_) || committed_) FailWrite(sys::kNotOpen);
    switch (method_) {
        case TSaveMethod::Replace:
            return CommitReplace();
        case TSaveMethod::InPlace:
            return CommitInPlace();
        case TSaveMethod::Stream:
            committed_ = true;
            if (owned_) {
                const TSystemFile file = file_;
                file_ = kNoFile;
                if (const int error = sys::Close(file)) FailWrite(error);
            }
            return;
    }
}

// The bytes are on disk before the new file takes the old one's place, and
// the rename is on disk once its folder is synced (or once it returns, where
// it is written through).
void TFileSave::CommitReplace() {
    if (const int error = sys::Sync(file_)) FailWrite(error);
    const TCommitHold hold;
    if (const int error = sys::KeepOnClose(file_)) FailWrite(error);
    const TSystemFile file = file_;
    file_ = kNoFile;
    if (const int error = sys::Close(file)) FailWrite(error);
    if (const int error = sys::Rename(tempPath_, fullPath_)) FailWrite(error);
    committed_ = true;
    tempPath_.clear();
    if (guarded_) sys::ReleaseEndings();
    guarded_ = false;
    if (const int error = sys::SyncFolderOf(fullPath_)) FailWrite(error);
}

// The space is taken before a byte changes, so a full disk changes nothing;
// any later failure puts the old bytes back.
void TFileSave::CommitInPlace() {
    const auto newSize = static_cast<std::int64_t>(newBytes_.size());
    const auto oldSize = static_cast<std::int64_t>(oldBytes_.size());
    if (newSize > oldSize) {
        if (const int error = sys::Reserve(file_, newSize)) FailWrite(error);
    }
    const TCommitHold hold;
    if (guarded_) sys::GuardInPlace(file_, oldBytes_);
    int error = sys::WriteAllAt(file_, newBytes_);
    if (error == 0) error = sys::Truncate(file_, newSize);
    if (error == 0) error = sys::Sync(file_);
    if (error != 0) {
        if (sys::WriteAllAt(file_, oldBytes_) == 0 && sys::Truncate(file_, oldSize) == 0) {
            (void)sys::Sync(file_);
        }
        FailWrite(error);
    }
    committed_ = true;
    if (guarded_) sys::ReleaseEndings();
    guarded_ = false;
    const TSystemFile file = file_;
    file_ = kNoFile;
    if (const int closeError = sys::Close(file)) FailWrite(closeError);
}

}  // namespace ferrolist::os
