// The file layer on Windows. Paths arrive as UTF-8 and reach every call to
// the system as UTF-16.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <random>

#include "error.h"
#include "file_system.h"
#include "stream.h"

namespace ferrolist::os {

namespace {

namespace fs = std::filesystem;

// A temporary file's name: "." + the target's name + "." + random letters.
constexpr std::size_t kRandomLetters = 6;
constexpr std::size_t kTemporaryExtra = 2 + kRandomLetters;
constexpr int kTemporaryTries = 100;
// The longest name NTFS, ReFS, exFAT and FAT take, in UTF-16 units.
constexpr std::size_t kNameMax = 255;
// ReadFile and WriteFile count in 32 bits; one call moves at most this.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;
// A console is given text in pieces of at most this many UTF-16 units.
constexpr std::size_t kConsolePiece = 8192;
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

// --- UTF-8 and UTF-16 ----------------------------------------------------------

// False, with the error in GetLastError(), for bytes that are not UTF-8.
bool ToWide(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty()) return true;
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    const int bytes = static_cast<int>(utf8.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
    if (units <= 0) return false;
    wide.resize(static_cast<std::size_t>(units));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(),
                               units) == units;
}

// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view wide) {
    const int units = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
    if (units == 0) return {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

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

TFaultHook& Hook() {
    static TFaultHook hook;
    return hook;
}

// True when the hook fails the call; GetLastError() then holds its error.
// The hook may lower bytes.
bool Injected(TCall call, std::size_t& bytes) {
    const TFaultHook& hook = Hook();
    if (!hook) return false;
    const int error = hook(call, bytes);
    if (error == 0) return false;
    SetLastError(static_cast<DWORD>(error));
    return true;
}

bool Injected(TCall call) {
    std::size_t none = 0;
    return Injected(call, none);
}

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

class TCommitGuard {
  public:
    TCommitGuard() {
        g_commit.lock();
        installed_ = SetConsoleCtrlHandler(WaitForCommit, TRUE) != 0;
    }
    ~TCommitGuard() {
        g_commit.unlock();
        if (installed_) SetConsoleCtrlHandler(WaitForCommit, FALSE);
    }
    TCommitGuard(const TCommitGuard&) = delete;
    TCommitGuard& operator=(const TCommitGuard&) = delete;

  private:
    bool installed_ = false;
};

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

std::wstring RandomLetters() {
    static constexpr wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
    std::wstring letters(kRandomLetters, L' ');
    for (wchar_t& c : letters) c = kLetters[pick(engine)];
    return letters;
}

// --- Standard output on a console -----------------------------------------

constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;
constexpr unsigned char kLeadOfTwo = 0xC0;
constexpr unsigned char kLeadOfThree = 0xE0;
constexpr unsigned char kLeadOfFour = 0xF0;
constexpr std::size_t kLongestSequence = 4;

// How many bytes of text are whole UTF-8 characters: a character cut off by
// the end waits for the rest of its bytes.
std::size_t WholeCharacters(const std::string& text) {
    std::size_t start = text.size();
    std::size_t continuations = 0;
    while (start > 0 && continuations < kLongestSequence - 1 &&
           (static_cast<unsigned char>(text[start - 1]) & kContinuationMask) == kContinuation) {
        --start;
        ++continuations;
    }
    if (start == 0) return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= kLeadOfFour    ? 4
                               : lead >= kLeadOfThree ? 3
                               : lead >= kLeadOfTwo   ? 2
                                                      : 1;
    return length > continuations + 1 ? start - 1 : text.size();
}

// What a console stream holds back of a cut character, per stream.
std::string g_heldBack[2];

int WriteConsoleText(HANDLE console, std::string& held, const char* data, std::size_t n) {
    held.append(data, n);
    const std::size_t whole = WholeCharacters(held);
    std::wstring text;
    if (whole > 0) {
        // Bytes that are not UTF-8 show as U+FFFD.
        const int bytes = static_cast<int>(std::min<std::size_t>(whole, INT_MAX));
        const int units = MultiByteToWideChar(CP_UTF8, 0, held.data(), bytes, nullptr, 0);
        text.resize(static_cast<std::size_t>(std::max(units, 0)));
        MultiByteToWideChar(CP_UTF8, 0, held.data(), bytes, text.data(), units);
        held.erase(0, static_cast<std::size_t>(bytes));
    }
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t piece = std::min(kConsolePiece, text.size() - at);
        if (piece < text.size() - at && IS_HIGH_SURROGATE(text[at + piece - 1])) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + at, static_cast<DWORD>(piece), &written,
                           nullptr)) {
            return LastError();
        }
        if (written == 0) return ERROR_WRITE_FAULT;
        at += written;
    }
    return 0;
}

}  // namespace

void SetFaultHook(TFaultHook hook) { Hook() = std::move(hook); }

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

// --- The program's side of the system ------------------------------------------

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return {argv + 1, argv + argc};
    std::vector<std::string> args;
    for (int k = 1; k < count; ++k) args.push_back(ToUtf8(words[k]));
    LocalFree(words);
    return args;
}

void SetUpStandardStreams() {
    // The layer reads and writes the system's handles, which translate
    // nothing; the C library's streams are set to do the same.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

int WriteStandard(TStandardStream stream, const char* data, std::size_t n) {
    const bool output = stream == TStandardStream::Output;
    const HANDLE handle = GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (Valid(handle) && GetConsoleMode(handle, &mode)) {
        return WriteConsoleText(handle, g_heldBack[output ? 0 : 1], data, n);
    }
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(handle, data, static_cast<DWORD>(std::min(n, kLargestCall)), &done,
                       nullptr)) {
            return LastError();
        }
        if (done == 0) return ERROR_WRITE_FAULT;
        data += done;
        n -= done;
    }
    return 0;
}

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
    save.handle_ = GetStdHandle(STD_OUTPUT_HANDLE);
    save.owned_ = false;
    return save;
}

TFileSave::TFileSave(TFileSave&& other) noexcept
    : fullPath_(std::move(other.fullPath_)),
      tempPath_(std::move(other.tempPath_)),
      method_(other.method_),
      handle_(other.handle_),
      owned_(other.owned_),
      committed_(other.committed_),
      oldBytes_(std::move(other.oldBytes_)),
      newBytes_(std::move(other.newBytes_)),
      mode_(other.mode_),
      owner_(other.owner_),
      group_(other.group_),
      guarded_(other.guarded_) {
    other.handle_ = nullptr;
    other.tempPath_.clear();
}

TFileSave::~TFileSave() { Discard(); }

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
                handle_ = device;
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
        handle_ = opened;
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
    mode_ = info.dwFileAttributes & kKeptAttributes;

    // A new file would leave the other names with the old bytes.
    if (info.nNumberOfLinks > 1) return OpenInPlace();
    if (!TryCreateTemporary(error)) {
        if (error == ERROR_ACCESS_DENIED) return OpenInPlace();
        refuse(SystemText(error));
    }
    // A new file gets its owner and access rules from the folder; a target
    // that has others of its own keeps them by being written in place.
    if (!TSecurity(target.Get()).SameAs(TSecurity(AsHandle(handle_)))) {
        Discard();
        return OpenInPlace();
    }
    if (!KeepIdentity(error)) {
        Discard();
        refuse(SystemText(error));
    }
}

bool TFileSave::TryCreateTemporary(int& error) {
    const fs::path target = PathOf(fullPath_);
    const std::wstring stem =
        L"." + CutName(target.filename().wstring(), kNameMax - kTemporaryExtra);
    error = 0;
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const std::string candidate =
            Utf8Of(target.parent_path() / (stem + L"." + RandomLetters()));
        std::wstring native;
        if (!NativePath(candidate, native)) {
            error = LastError();
            return false;
        }
        const HANDLE handle = SysOpen(native, GENERIC_WRITE | DELETE | READ_CONTROL,
                                      FILE_SHARE_DELETE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (Valid(handle)) {
            handle_ = handle;
            tempPath_ = candidate;
            // Until it takes the target's place, the system removes it when
            // the program ends, however it ends.
            if (!RemoveOnClose(handle, true)) {
                error = LastError();
                Discard();
                return false;
            }
            return true;
        }
        error = LastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return false;
}

bool TFileSave::KeepIdentity(int& error) {
    if (SysSetAttributes(AsHandle(handle_), mode_)) return true;
    error = LastError();
    return false;
}

void TFileSave::OpenInPlace() {
    method_ = TSaveMethod::InPlace;
    std::wstring native;
    if (!NativePath(fullPath_, native)) {
        throw Error(msg::CannotCreate(fullPath_, SystemText(LastError())));
    }
    const HANDLE handle =
        SysOpen(native, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING, 0);
    if (!Valid(handle)) throw Error(msg::CannotCreate(fullPath_, SystemText(LastError())));
    handle_ = handle;
    if (const int error = ReadAll(handle, oldBytes_)) {
        throw Error(msg::CannotCreate(fullPath_, SystemText(error)));
    }
}

void TFileSave::Discard() noexcept {
    const HANDLE handle = AsHandle(handle_);
    if (Valid(handle) && owned_) CloseHandle(handle);
    handle_ = nullptr;
    // A temporary file still marked went with its handle; one whose mark was
    // taken off for the commit is removed here.
    std::wstring native;
    if (!committed_ && !tempPath_.empty() && NativePath(tempPath_, native)) {
        DeleteFileW(native.c_str());
    }
    tempPath_.clear();
}

void TFileSave::FailWrite(int error) {
    Discard();
    throw Error(msg::CannotWrite(fullPath_, SystemText(error)));
}

void TFileSave::Write(const void* src, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    if (method_ == TSaveMethod::InPlace) {
        newBytes_.insert(newBytes_.end(), bytes, bytes + n);
        return;
    }
    if (!Valid(AsHandle(handle_))) FailWrite(ERROR_INVALID_HANDLE);
    if (const int error = WriteAll(AsHandle(handle_), bytes, n)) FailWrite(error);
}

void TFileSave::Commit() {
    if (!Valid(AsHandle(handle_)) || committed_) FailWrite(ERROR_INVALID_HANDLE);
    switch (method_) {
        case TSaveMethod::Replace:
            return CommitReplace();
        case TSaveMethod::InPlace:
            return CommitInPlace();
        case TSaveMethod::Stream:
            committed_ = true;
            if (owned_) {
                const HANDLE handle = AsHandle(handle_);
                handle_ = nullptr;
                if (!SysClose(handle)) FailWrite(LastError());
            }
            return;
    }
}

// The bytes are on disk before the new file takes the old one's place, and
// the move is on disk before it returns (write through).
void TFileSave::CommitReplace() {
    const HANDLE handle = AsHandle(handle_);
    if (!SysSync(handle)) FailWrite(LastError());
    std::wstring from, to;
    if (!NativePath(tempPath_, from) || !NativePath(fullPath_, to)) FailWrite(LastError());
    const TCommitGuard guard;
    if (!RemoveOnClose(handle, false)) FailWrite(LastError());
    handle_ = nullptr;
    if (!SysClose(handle)) FailWrite(LastError());
    if (!SysRename(from, to)) FailWrite(LastError());
    committed_ = true;
    tempPath_.clear();
}

// The space is taken before a byte changes, so a full disk changes nothing;
// any later failure puts the old bytes back.
void TFileSave::CommitInPlace() {
    const HANDLE handle = AsHandle(handle_);
    const auto newSize = static_cast<std::int64_t>(newBytes_.size());
    const auto oldSize = static_cast<std::int64_t>(oldBytes_.size());
    if (newSize > oldSize && !SysAllocate(handle, newSize)) {
        const int error = LastError();
        // A file system that cannot reserve space goes on without.
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
            error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED) {
            FailWrite(error);
        }
    }
    const TCommitGuard guard;
    int error = WriteAllAt(handle, newBytes_);
    if (error == 0 && !SysTruncate(handle, newSize)) error = LastError();
    if (error == 0 && !SysSync(handle)) error = LastError();
    if (error != 0) {
        if (WriteAllAt(handle, oldBytes_) == 0 && SysTruncate(handle, oldSize)) SysSync(handle);
        FailWrite(error);
    }
    committed_ = true;
    handle_ = nullptr;
    if (!SysClose(handle)) FailWrite(LastError());
}

// Large pages need a privilege that ordinary users do not hold: the block
// is ordinary committed memory, which the system hands out zeroed.
void* AllocateLarge(std::size_t bytes) {
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void ReleaseLarge(void* block, std::size_t /*bytes*/) noexcept {
    (void)VirtualFree(block, 0, MEM_RELEASE);
}

std::size_t LargeBlockBytes(std::size_t bytes) noexcept { return bytes; }

}  // namespace ferrolist::os
