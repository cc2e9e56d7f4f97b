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
// What the name of the previous file kept by a save ends with.
constexpr const char* kBackupSuffix = "~";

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

TFileSave::TFileSave(const std::string& path, bool keepBackup) : TFileSave(path) {
    keepBackup_ = keepBackup && method_ != TSaveMethod::Stream;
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
      outputReaderGone_(other.outputReaderGone_),
      keepBackup_(other.keepBackup_),
      targetExisted_(other.targetExisted_),
      backupKept_(other.backupKept_) {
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

namespace {

// Makes a new file beside the backup, under a name no file has yet, by make
// (a call of save_calls that returns 0 or an error); returns its name, or
// an empty one when it cannot.
template <typename TMake>
std::string MakeBesideBackup(const std::string& backup, TMake make) {
    const std::string stem = sys::TemporaryStem(backup);
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const std::string candidate = stem + "." + RandomLetters();
        const int error = make(candidate);
        if (error == 0) return candidate;
        if (!sys::NameTaken(error)) break;
    }
    return {};
}

// A copy of bytes under a new name beside the backup, on disk; the name, or
// an empty one when it cannot be made.
std::string CopyBesideBackup(const std::string& backup, const std::vector<std::uint8_t>& bytes) {
    TSystemFile file = kNoFile;
    const std::string copy = MakeBesideBackup(
        backup, [&file](const std::string& name) { return sys::CreateNew(name, file); });
    if (copy.empty()) return {};
    int error = sys::WriteAll(file, bytes.data(), bytes.size());
    if (error == 0) error = sys::Sync(file);
    if (error == 0) error = sys::KeepOnClose(file);
    const int closeError = sys::Close(file);
    if (error != 0 || closeError != 0) {
        sys::Remove(copy);
        return {};
    }
    return copy;
}

// What the target holds, read through a file of its own; false when it
// cannot be read.
bool ReadTarget(const std::string& path, std::vector<std::uint8_t>& bytes) {
    TSystemFile file = kNoFile;
    if (sys::OpenExisting(path, file) != 0) return false;
    const int error = sys::ReadAll(file, bytes);
    const int closeError = sys::Close(file);
    return error == 0 && closeError == 0;
}

}  // namespace

// The target as it is takes the name "<target>~": a second link to it, or a
// copy where the file system has none, or where the target is to be written
// in place (a link would change with it). Made under a name of its own and
// renamed, so that an older backup is replaced whole or not at all. Nothing
// here stops the save: the caller learns from BackupKept.
void TFileSave::KeepBackup() {
    backupKept_ = false;
    if (!keepBackup_ || !targetExisted_) return;
    const std::string backup = fullPath_ + kBackupSuffix;
    std::string made;
    if (method_ == TSaveMethod::Replace) {
        made = MakeBesideBackup(
            backup, [this](const std::string& name) { return sys::Link(fullPath_, name); });
        std::vector<std::uint8_t> bytes;
        if (made.empty() && ReadTarget(fullPath_, bytes)) made = CopyBesideBackup(backup, bytes);
    } else {
        made = CopyBesideBackup(backup, oldBytes_);
    }
    if (made.empty()) return;
    if (sys::Rename(made, backup) != 0) {
        sys::Remove(made);
        return;
    }
    // A replacing save syncs the folder once both renames are done.
    backupKept_ = method_ == TSaveMethod::Replace || sys::SyncFolderOf(backup) == 0;
}

// The bytes are on disk before the new file takes the old one's place, and
// the rename is on disk once its folder is synced (or once it returns, where
// it is written through).
void TFileSave::CommitReplace() {
    if (const int error = sys::Sync(file_)) FailWrite(error);
    KeepBackup();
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
    KeepBackup();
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
