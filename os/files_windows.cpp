// The file layer on Windows. Paths arrive as UTF-8 and reach every call to
// the system as UTF-16.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "error.h"
#include "fault_hook.h"
#include "files.h"
#include "save_calls.h"
#include "stream.h"
#include "wide_text_windows.h"

namespace ferrolist::os {

namespace {

namespace fs = std::filesystem;
using save_calls::kTemporaryExtra;
using windows::ToUtf8;
using windows::ToWide;

// The longest name NTFS, ReFS, exFAT and FAT take, in UTF-16 units.
constexpr std::size_t kNameMax = 255;
// ReadFile and WriteFile count in 32 bits; one call moves at most this.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What a new file takes over from the file it replaces. A read-only file is
// refused before, as a file we may not write.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// A path this long or longer passes the old MAX_PATH limit only in the
// \\?\ form.
constexpr std::size_t kLongPath = MAX_PATH - 1;
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }
bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

int LastError() { return static_cast<int>(GetLastError()); }

// The path as a call to the system takes it: the \\?\ form, in full, when
// it is too long for the plain one. False, with the error in
// GetLastError(), when the path is not UTF-8.
bool NativePath(const std::string& path, std::wstring& native) {
    if (!ToWide(path, native)) return false;
    if (native.size() < kLongPath || native.starts_with(kLongPrefix) ||
        native.starts_with(kDevicePrefix)) {
        return true;
    }
    std::wstring full;
    if (!ToWide(FullPathOf(path), full)) return false;
    if (full.starts_with(kUncPrefix)) {
        native = std::wstring(kLongUncPrefix) + full.substr(kUncPrefix.size());
    } else {
        native = std::wstring(kLongPrefix) + full;
    }
    return true;
}

// The path of an open file after every link, as a user writes it (without
// the \\?\ form).
bool FinalPath(HANDLE handle, std::string& path) {
    // Room for the longest path Windows has, so that one call does.
    constexpr std::size_t kLongestPath = 32768;
    std::wstring buffer(kLongestPath, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= buffer.size()) return false;
    buffer.resize(length);
    std::wstring_view view = buffer;
    std::wstring plain;
    if (view.starts_with(kLongUncPrefix)) {
        plain = std::wstring(kUncPrefix) + std::wstring(view.substr(kLongUncPrefix.size()));
    } else if (view.starts_with(kLongPrefix)) {
        plain = view.substr(kLongPrefix.size());
    } else {
        plain = view;
    }
    path = ToUtf8(plain);
    return true;
}

// --- Calls to the system, each open to fault injection ----------------------

HANDLE SysOpen(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
               DWORD flags) {
    if (Injected(TCall::Open)) return INVALID_HANDLE_VALUE;
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED at{};
    const auto value = static_cast<std::uint64_t>(offset);
    at.Offset = static_cast<DWORD>(value & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(value >> 32);
    return at;
}

// Reads at offset, or where the file stands when offset is negative.
bool SysRead(HANDLE handle, void* dst, std::size_t n, DWORD& got, std::int64_t offset = -1) {
    got = 0;
    if (Injected(TCall::Read, n)) return false;
    OVERLAPPED at = At(offset);
    return ReadFile(handle, dst, static_cast<DWORD>(std::min(n, kLargestCall)), &got,
                    offset >= 0 ? &at : nullptr) != 0;
}

bool SysWrite(HANDLE handle, const void* src, std::size_t n, DWORD& done,
              std::int64_t offset = -1) {
    done = 0;
    if (Injected(TCall::Write, n)) return false;
    OVERLAPPED at = At(offset);
    return WriteFile(handle, src, static_cast<DWORD>(std::min(n, kLargestCall)), &done,
                     offset >= 0 ? &at : nullptr) != 0;
}

bool SysSync(HANDLE handle) { return !Injected(TCall::Sync) && FlushFileBuffers(handle) != 0; }

// The handle is gone afterwards, also when the close fails.
bool SysClose(HANDLE handle) {
    if (Injected(TCall::Close)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        SetLastError(error);
        return false;
    }
    return CloseHandle(handle) != 0;
}

bool SysRename(const std::wstring& from, const std::wstring& to) {
    return !Injected(TCall::Rename) &&
           MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SysLink(const std::wstring& path, const std::wstring& name) {
    return !Injected(TCall::Link) && CreateHardLinkW(name.c_str(), path.c_str(), nullptr) != 0;
}

bool SysSetAttributes(HANDLE handle, DWORD attributes) {
    if (Injected(TCall::Chmod)) return false;
    FILE_BASIC_INFO info{};  // times of zero stay as they are
    info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

bool SysTruncate(HANDLE handle, std::int64_t size) {
    if (Injected(TCall::Truncate)) return false;
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(handle, FileEndOfFileInfo, &info, sizeof info) != 0;
}

// Takes the disk space of size bytes without changing the file's length.
bool SysAllocate(HANDLE handle, std::int64_t size) {
    if (Injected(TCall::Allocate)) return false;
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = size;
    return SetFileInformationByHandle(handle, FileAllocationInfo, &info, sizeof info) != 0;
}

// A file marked so is removed by the system when its last handle closes,
// however the program ends.
bool RemoveOnClose(HANDLE handle, bool remove) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &info, sizeof info) != 0;
}

// Writes all n bytes, or returns the error that stopped it.
int WriteAll(HANDLE handle, const std::uint8_t* bytes, std::size_t n) {
    while (n > 0) {
        DWORD done = 0;
        if (!SysWrite(handle, bytes, n, done)) return LastError();
        if (done == 0) return ERROR_DISK_FULL;
        bytes += done;
        n -= done;
    }
    return 0;
}

int WriteAllAt(HANDLE handle, const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        DWORD done = 0;
        if (!SysWrite(handle, bytes.data() + at, bytes.size() - at, done,
                      static_cast<std::int64_t>(at))) {
            return LastError();
        }
        if (done == 0) return ERROR_DISK_FULL;
        at += done;
    }
    return 0;
}

// The end of a file, or of a pipe whose writer has closed it.
bool EndOfData(int error) { return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE; }

// Reads a file from where it stands to its end, or returns the error.
int ReadAll(HANDLE handle, std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kChunk);
        DWORD got = 0;
        const bool read = SysRead(handle, bytes.data() + used, kChunk, got);
        const int error = read ? 0 : LastError();
        bytes.resize(used + got);
        if (!read) return EndOfData(error) ? 0 : error;
        if (got == 0) return 0;
    }
}

// --- What Ctrl+C must wait for ---------------------------------------------
//
// The console runs its control handlers on a thread of their own; the
// default one ends the program. While a commit changes the target, ours
// holds that off until the commit is done (or has put the old bytes back).

std::mutex g_commit;

BOOL WINAPI WaitForCommit(DWORD) {
    const std::lock_guard<std::mutex> done(g_commit);
    return FALSE;  // the next handler, in the end the default one, goes on
}

// Whether BeginCommit put WaitForCommit in place.
bool g_commitHandler = false;

// --- Identity ----------------------------------------------------------------

// The owner and access rules of an open file.
class TSecurity {
  public:
    explicit TSecurity(HANDLE handle) {
        ok_ = GetSecurityInfo(handle, SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner_,
                              nullptr, &dacl_, nullptr, &descriptor_) == ERROR_SUCCESS;
    }
    ~TSecurity() {
        if (descriptor_ != nullptr) LocalFree(descriptor_);
    }
    TSecurity(const TSecurity&) = delete;
    TSecurity& operator=(const TSecurity&) = delete;

    // Whether both could be read and give the same owner and rules.
    bool SameAs(const TSecurity& other) const {
        if (!ok_ || !other.ok_ || owner_ == nullptr || other.owner_ == nullptr) return false;
        if (!EqualSid(owner_, other.owner_)) return false;
        if (Protected() != other.Protected()) return false;
        if (dacl_ == nullptr || other.dacl_ == nullptr) return dacl_ == other.dacl_;
        return dacl_->AclSize == other.dacl_->AclSize &&
               std::memcmp(dacl_, other.dacl_, dacl_->AclSize) == 0;
    }

  private:
    bool Protected() const {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        return GetSecurityDescriptorControl(descriptor_, &control, &revision) != 0 &&
               (control & SE_DACL_PROTECTED) != 0;
    }

    bool ok_ = false;
    PSID owner_ = nullptr;
    PACL dacl_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Closes a handle when it goes.
class THandle {
  public:
    explicit THandle(HANDLE handle) : handle_(handle) {}
    ~THandle() {
        if (Valid(handle_)) CloseHandle(handle_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

// --- Names -------------------------------------------------------------------

// The longest start of name that is at most limit units and does not cut a
// surrogate pair.
std::wstring CutName(const std::wstring& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    if (end > 0 && IS_HIGH_SURROGATE(name[end - 1])) --end;
    return name.substr(0, end);
}

}  // namespace

void SetLastSystemError(int error) { SetLastError(static_cast<DWORD>(error)); }

std::string SystemText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring_view view;
    if (text != nullptr) view = std::wstring_view(text, length);
    while (!view.empty() && (view.back() == L'\n' || view.back() == L'\r' || view.back() == L' ')) {
        view.remove_suffix(1);
    }
    std::string result = ToUtf8(view);
    if (text != nullptr) LocalFree(text);
    if (result.empty()) result = msg::SystemError(static_cast<DWORD>(error));
    return result;
}

const int kInputOutputError = ERROR_IO_DEVICE;
// A pipe whose reader has closed it, while writing or before.
bool IsBrokenPipe(int error) { return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE; }

// --- Reading -----------------------------------------------------------------

TInputFile::TInputFile(const std::string& path, TAccept accept) : fullPath_(FullPathOf(path)) {
    std::wstring native;
    if (!NativePath(path, native)) throw Error(msg::CannotOpen(fullPath_, SystemText(LastError())));
    // Backup semantics open a folder too, so that it can be told apart.
    // Opening a device or a pipe never waits.
    const HANDLE handle =
        SysOpen(native, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!Valid(handle)) throw Error(msg::CannotOpen(fullPath_, SystemText(LastError())));
    handle_ = handle;
    const DWORD type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    std::string refusal;
    if (type == FILE_TYPE_DISK) {
        if (!GetFileInformationByHandle(handle, &info)) {
            refusal = SystemText(LastError());
        } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            refusal = msg::kIsAFolder;
        }
    } else if (accept == TAccept::RegularOnly) {
        refusal = msg::kNotRegularFile;
    }
    if (!refusal.empty()) {
        CloseHandle(handle);
        handle_ = nullptr;
        throw Error(msg::CannotOpen(fullPath_, refusal));
    }
    regular_ = type == FILE_TYPE_DISK;
    if (regular_) {
        size_ = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                          info.nFileSizeLow);
    }
}

TInputFile TInputFile::StandardInput() {
    TInputFile file;
    file.fullPath_ = msg::kStandardInput;
    file.handle_ = GetStdHandle(STD_INPUT_HANDLE);
    file.owned_ = false;
    return file;
}

TInputFile::TInputFile(TInputFile&& other) noexcept
    : fullPath_(std::move(other.fullPath_)),
      handle_(other.handle_),
      owned_(other.owned_),
      regular_(other.regular_),
      size_(other.size_) {
    other.handle_ = nullptr;
}

// Nothing was written through the handle, so closing it has nothing to
// report.
TInputFile::~TInputFile() {
    if (Valid(AsHandle(handle_)) && owned_) CloseHandle(AsHandle(handle_));
}

void TInputFile::FailRead(int error) const {
    throw Error(msg::CannotRead(fullPath_, SystemText(error)));
}

std::size_t TInputFile::ReadAt(std::int64_t offset, void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        DWORD got = 0;
        if (!SysRead(AsHandle(handle_), out + done, n - done, got,
                     offset + static_cast<std::int64_t>(done))) {
            const int error = LastError();
            if (error == ERROR_HANDLE_EOF) break;
            FailRead(error);
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::size_t TInputFile::ReadSome(void* dst, std::size_t n) {
    DWORD got = 0;
    if (!SysRead(AsHandle(handle_), dst, n, got)) {
        const int error = LastError();
        if (EndOfData(error)) return 0;
        FailRead(error);
    }
    return got;
}

// --- Saving ------------------------------------------------------------------

void TFileSave::OpenTarget(const std::string& path) {
    fullPath_ = FullPathOf(path);
    const auto refuse = [this](const std::string& reason) {
        throw Error(msg::CannotCreate(fullPath_, reason));
    };
    std::wstring native;
    if (!NativePath(path, native)) refuse(SystemText(LastError()));
    int error = 0;
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            refuse(SystemText(error));
        }
        // Some versions of Windows give a device name such as NUL no
        // attributes: it opens all the same, and is written into.
        const HANDLE device = CreateFileW(native.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (Valid(device)) {
            const DWORD type = GetFileType(device);
            if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
                method_ = TSaveMethod::Stream;
                file_ = device;
                return;
            }
            CloseHandle(device);
        }
        // A new file; a missing folder is reported by the attempt to create it.
        if (!TryCreateTemporary(error)) refuse(SystemText(error));
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) refuse(msg::kIsAFolder);
    // A file we may not write stays as it is, though its folder would let a
    // new file take its place; an administrator's open would not refuse it.
    if (attributes & FILE_ATTRIBUTE_READONLY) refuse(SystemText(ERROR_ACCESS_DENIED));
    // Asking for write access refuses a file that another program holds
    // locked, before anything changes. A link is followed.
    const HANDLE opened =
        SysOpen(native, GENERIC_WRITE | READ_CONTROL, kShareAll, OPEN_EXISTING, 0);
    if (!Valid(opened)) refuse(SystemText(LastError()));
    const DWORD type = GetFileType(opened);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        method_ = TSaveMethod::Stream;
        file_ = opened;
        return;
    }
    const THandle target(opened);
    if (type != FILE_TYPE_DISK) refuse(msg::kNotWritableKind);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(opened, &info)) refuse(SystemText(LastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) refuse(msg::kIsAFolder);
    // A link is followed to the file it names, and that file is replaced.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !FinalPath(opened, fullPath_)) {
        refuse(SystemText(LastError()));
    }
    targetExisted_ = true;
    identity_.attributes = info.dwFileAttributes & kKeptAttributes;

    // A new file would leave the other names with the old bytes.
    if (info.nNumberOfLinks > 1) return OpenInPlace();
    if (!TryCreateTemporary(error)) {
        if (save_calls::MayNotCreate(error)) return OpenInPlace();
        refuse(SystemText(error));
    }
    // A new file gets its owner and access rules from the folder; a target
    // that has others of its own keeps them by being written in place.
    if (!TSecurity(target.Get()).SameAs(TSecurity(AsHandle(file_)))) {
        Discard();
        return OpenInPlace();
    }
    if (!KeepIdentity(error)) {
        Discard();
        refuse(SystemText(error));
    }
}

// --- What a save asks of the system ------------------------------------------

namespace save_calls {

bool IsOpen(TSystemFile file) { return Valid(AsHandle(file)); }
TSystemFile StandardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }
const int kNotOpen = ERROR_INVALID_HANDLE;

std::string TemporaryStem(const std::string& target) {
    const fs::path path = PathOf(target);
    const std::wstring stem = L"." + CutName(path.filename().wstring(), kNameMax - kTemporaryExtra);
    return Utf8Of(path.parent_path() / stem);
}

int CreateNew(const std::string& path, TSystemFile& file) {
    std::wstring native;
    if (!NativePath(path, native)) return LastError();
    const HANDLE handle = SysOpen(native, GENERIC_WRITE | DELETE | READ_CONTROL, FILE_SHARE_DELETE,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (!Valid(handle)) return LastError();
    // Until it takes the target's place, the system removes it when the
    // program ends, however it ends.
    if (!RemoveOnClose(handle, true)) {
        const int error = LastError();
        CloseHandle(handle);
        DeleteFileW(native.c_str());
        return error;
    }
    file = handle;
    return 0;
}

bool NameTaken(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }
bool MayNotCreate(int error) { return error == ERROR_ACCESS_DENIED; }

int GiveIdentity(TSystemFile file, const TKeptIdentity& identity) {
    return SysSetAttributes(AsHandle(file), identity.attributes) ? 0 : LastError();
}

int KeepOnClose(TSystemFile file) { return RemoveOnClose(AsHandle(file), false) ? 0 : LastError(); }

int Rename(const std::string& from, const std::string& to) {
    std::wstring nativeFrom, nativeTo;
    if (!NativePath(from, nativeFrom) || !NativePath(to, nativeTo)) return LastError();
    return SysRename(nativeFrom, nativeTo) ? 0 : LastError();
}

int Link(const std::string& path, const std::string& name) {
    std::wstring nativePath, nativeName;
    if (!NativePath(path, nativePath) || !NativePath(name, nativeName)) return LastError();
    return SysLink(nativePath, nativeName) ? 0 : LastError();
}

// The move is written through.
int SyncFolderOf(const std::string&) { return 0; }

// A temporary file still marked went with its handle; one whose mark was
// taken off for the commit is removed here.
void Remove(const std::string& path) noexcept {
    std::wstring native;
    if (NativePath(path, native)) DeleteFileW(native.c_str());
}

int OpenExisting(const std::string& path, TSystemFile& file) {
    std::wstring native;
    if (!NativePath(path, native)) return LastError();
    const HANDLE handle =
        SysOpen(native, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING, 0);
    if (!Valid(handle)) return LastError();
    file = handle;
    return 0;
}

int ReadAll(TSystemFile file, std::vector<std::uint8_t>& bytes) {
    return os::ReadAll(AsHandle(file), bytes);
}
int WriteAll(TSystemFile file, const std::uint8_t* bytes, std::size_t n) {
    return os::WriteAll(AsHandle(file), bytes, n);
}
int WriteAllAt(TSystemFile file, const std::vector<std::uint8_t>& bytes) {
    return os::WriteAllAt(AsHandle(file), bytes);
}

int Truncate(TSystemFile file, std::int64_t size) {
    return SysTruncate(AsHandle(file), size) ? 0 : LastError();
}

// A file system that cannot reserve space goes on without.
int Reserve(TSystemFile file, std::int64_t size) {
    if (SysAllocate(AsHandle(file), size)) return 0;
    const int error = LastError();
    if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED) {
        return 0;
    }
    return error;
}

int Sync(TSystemFile file) { return SysSync(AsHandle(file)) ? 0 : LastError(); }
int Close(TSystemFile file) { return SysClose(AsHandle(file)) ? 0 : LastError(); }
void CloseQuietly(TSystemFile file) noexcept { CloseHandle(AsHandle(file)); }

// The system removes a temporary file itself, and an ending waits for a
// commit (BeginCommit): there is nothing to undo.
bool GuardEndings() { return false; }
void GuardTemporary(const std::string&) {}
void GuardInPlace(TSystemFile, const std::vector<std::uint8_t>&) {}
void ReleaseEndings() noexcept {}

void BeginCommit() {
    g_commit.lock();
    g_commitHandler = SetConsoleCtrlHandler(WaitForCommit, TRUE) != 0;
}
void EndCommit() noexcept {
    g_commit.unlock();
    if (g_commitHandler) SetConsoleCtrlHandler(WaitForCommit, FALSE);
    g_commitHandler = false;
}

}  // namespace save_calls

}  // namespace ferrolist::os
