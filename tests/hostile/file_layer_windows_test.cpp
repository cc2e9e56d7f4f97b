// The file layer on Windows, on real files: names that are not ASCII, what
// each kind of target becomes, the system's texts, and a fault at every call
// of a save and a load.
#include <windows.h>
// After windows.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dvb98.h"
#include "error.h"
#include "fault_injection.h"
#include "files.h"
#include "hostile_support.h"
#include "stream.h"

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;

// Bytes a target holds before a save; a test that reads them back afterwards shows the save left
// the file unchanged.
const Bytes kOldBytes = {'o', 'l', 'd', ' ', 'l', 'i', 's', 't'};
// UTF-8 names, written as bytes so that no source encoding can change them.
const std::string kGreetings =
    "Gr\xC3\xBC\xC3\x9F"
    "e";                                                                        // Grüße
const std::string kFirst = "\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9";  // Первый

// A UTF-8 path in the folder.
std::string In(const TTempDir& dir, const std::string& name) {
    // Joins the folder with a UTF-8 name through os::PathOf, then turns the whole path back into
    // UTF-8 with os::Utf8Of, so the result is the kind of string the file layer takes.
    return os::Utf8Of(dir.Path() / os::PathOf(name));
}

// Returns the what() text of an Error the action throws, or "(no error)" when it returns normally;
// other exception types are not caught here.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// --- Names that are not ASCII -------------------------------------------------

TEST(WindowsNames, SaveAndLoadUnderNamesThatAreNotAscii) {
    TTempDir dir;
    const std::string folder = In(dir, kFirst + " " + kGreetings);
    fs::create_directory(os::PathOf(folder));
    const std::string target = os::Utf8Of(os::PathOf(folder) / os::PathOf(kGreetings + ".dvb"));
    const TSaveSample s = SaveSample(3);

    // The save is given the UTF-8 path; the check below looks the file up through a wide-literal
    // path, so it passes only if the name reached the disk as the same UTF-16 name.
    SaveDvb98File(target, s.tree, s.table, s.everything);
    // The name on disk is the one given, as UTF-16.
    const fs::path wide = dir.Path() / (L"\u041F\u0435\u0440\u0432\u044B\u0439 Gr\u00FC\u00DFe") /
                          L"Gr\u00FC\u00DFe.dvb";
    ASSERT_TRUE(fs::exists(wide));
    EXPECT_EQ(ReadFile(wide), WrittenInMemory(s));

    // Reads the file back through the file layer, accepting only a regular file; Size() sizes the
    // buffer, and a single Read must return every byte.
    TFileReadStream stream(target, os::TInputFile::TAccept::RegularOnly);
    Bytes back(static_cast<std::size_t>(stream.Size()));
    EXPECT_EQ(stream.Read(back.data(), back.size()), back.size());
    EXPECT_EQ(back, WrittenInMemory(s));
}

TEST(WindowsNames, MessagesNameTheFileInUtf8) {
    TTempDir dir;
    // The message quotes the UTF-8 path unchanged, then adds the system's text for the error code.
    const std::string missing = In(dir, kFirst + ".tree");
    EXPECT_EQ(ErrorOf([&] { TFileReadStream stream(missing); }),
              "Cannot open file \"" + missing + "\". " + os::SystemText(ERROR_FILE_NOT_FOUND));
    // The folder named kGreetings was never made, so creating the file fails with
    // ERROR_PATH_NOT_FOUND rather than a file error.
    const std::string noFolder = In(dir, kGreetings + "\\list.dvb");
    const TSaveSample s = SaveSample(1);
    EXPECT_EQ(ErrorOf([&] { SaveDvb98File(noFolder, s.tree, s.table, s.everything); }),
              "Cannot create file \"" + noFolder + "\". " + os::SystemText(ERROR_PATH_NOT_FOUND));
    // Bytes that are not UTF-8 name no file.
    const std::string notUtf8 = os::Utf8Of(dir.Path()) + "\\bad\xFF.dat";
    // Only the prefix is checked, through rfind at position 0; the reason that follows it is not
    // compared.
    EXPECT_EQ(ErrorOf([&] { TFileReadStream stream(notUtf8); }).rfind("Cannot open file ", 0), 0u);
}

TEST(WindowsNames, TheLongestValidNameAndAPathPastMaxPathSave) {
    TTempDir dir;
    const TSaveSample s = SaveSample(2);
    // 255 units; the temporary name is cut to fit. (Under Wine a name is
    // a Linux one, at most 255 bytes, so the name is ASCII.)
    const std::string name = std::string(251, 'a') + ".dvb";
    // The first round creates the file and the second replaces it; after each, the folder holds
    // the target alone, so no temporary file is left behind.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing" : "new");
        SaveDvb98File(In(dir, name), s.tree, s.table, s.everything);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
    }
    // Folders nested past 260 units. The standard library cannot remove
    // them, so the test does.
    std::vector<std::wstring> folders;
    // The "\\?\" prefix lets CreateDirectoryW build paths longer than MAX_PATH; six parts of 50
    // letters add 6 × 51 = 306 units beyond the temporary folder.
    std::wstring native = L"\\\\?\\" + dir.Path().wstring();
    fs::path deep = dir.Path();
    for (int k = 0; k < 6; ++k) {
        const std::wstring part(50, static_cast<wchar_t>(L'a' + k));
        native += L"\\" + part;
        ASSERT_TRUE(CreateDirectoryW(native.c_str(), nullptr));
        folders.push_back(native);
        deep /= part;
    }
    const std::string target = os::Utf8Of(deep / L"list.dvb");
    // The plain target, without the prefix, must be longer than 260, so the file layer itself has
    // to handle a long path.
    ASSERT_GT(target.size(), static_cast<std::size_t>(MAX_PATH));
    // Round one creates the file, round two replaces it; each time the stream's size must equal
    // the bytes written in memory.
    for (int round = 0; round < 2; ++round) {
        SaveDvb98File(target, s.tree, s.table, s.everything);
        TFileReadStream stream(target);
        EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(WrittenInMemory(s).size()));
    }
    EXPECT_TRUE(DeleteFileW((folders.back() + L"\\list.dvb").c_str()));
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        EXPECT_TRUE(RemoveDirectoryW(folder->c_str()));
    }
}

// --- What each kind of target becomes -----------------------------------------

TEST(WindowsTargets, FoldersAreRefusedAsFolders) {
    TTempDir dir;
    const std::string folder = In(dir, kFirst);
    fs::create_directory(os::PathOf(folder));
    const TSaveSample s = SaveSample(1);
    // A folder gives the same reason when it is the target of a save and when it is opened for
    // reading.
    EXPECT_EQ(ErrorOf([&] { SaveDvb98File(folder, s.tree, s.table, s.everything); }),
              "Cannot create file \"" + folder + "\". It is a folder");
    EXPECT_EQ(ErrorOf([&] { TFileReadStream stream(folder); }),
              "Cannot open file \"" + folder + "\". It is a folder");
    // The folder still lists only the subfolder, so the refused save left no temporary file.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{kFirst});
}

TEST(WindowsTargets, AReadOnlyFileStaysAsItWas) {
    TTempDir dir;
    const std::string target = In(dir, kGreetings + ".dvb");
    WriteFile(os::PathOf(target), kOldBytes);
    // With the read-only flag set, the save must fail with the access-denied text and leave both
    // the bytes and the listing as they were.
    ASSERT_TRUE(SetFileAttributesW(os::PathOf(target).c_str(), FILE_ATTRIBUTE_READONLY));
    const TSaveSample s = SaveSample(1);
    EXPECT_EQ(ErrorOf([&] { SaveDvb98File(target, s.tree, s.table, s.everything); }),
              "Cannot create file \"" + target + "\". " + os::SystemText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFile(os::PathOf(target)), kOldBytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{kGreetings + ".dvb"});
    // Windows does not delete a read-only file, so the flag is cleared before the folder is
    // cleaned up.
    SetFileAttributesW(os::PathOf(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsTargets, ReplacingKeepsTheAttributes) {
    TTempDir dir;
    const std::string target = In(dir, "hidden.dvb");
    WriteFile(os::PathOf(target), kOldBytes);
    ASSERT_TRUE(SetFileAttributesW(os::PathOf(target).c_str(), FILE_ATTRIBUTE_HIDDEN));
    const TSaveSample s = SaveSample(2);
    TFileWriteStream file(target);
    // An existing file with one name is saved by Replace; the hidden flag must carry over to the
    // new file, which is the Chmod step in kReplaceCalls.
    EXPECT_EQ(file.Method(), os::TSaveMethod::Replace);
    WriteDvb98(s.tree, s.table, s.everything, file);
    file.Commit();
    EXPECT_EQ(ReadFile(os::PathOf(target)), WrittenInMemory(s));
    EXPECT_EQ(GetFileAttributesW(os::PathOf(target).c_str()) & FILE_ATTRIBUTE_HIDDEN,
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST(WindowsTargets, HardLinksAllSeeTheNewBytes) {
    TTempDir dir;
    const fs::path first = dir.Path() / "a.dvb";
    const fs::path second = dir.Path() / os::PathOf(kFirst + ".dvb");
    WriteFile(first, kOldBytes);
    // Some file systems have no hard links; the test is skipped there rather than failed.
    if (!CreateHardLinkW(second.c_str(), first.c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here: " << os::SystemText(static_cast<int>(GetLastError()));
    }
    const TSaveSample s = SaveSample(2);
    TFileWriteStream file(os::Utf8Of(first));
    // Renaming a new file over one name would leave the other link on the old bytes, so a linked
    // file must be written in place; both names are read to check this.
    EXPECT_EQ(file.Method(), os::TSaveMethod::InPlace);
    WriteDvb98(s.tree, s.table, s.everything, file);
    file.Commit();
    EXPECT_EQ(ReadFile(first), WrittenInMemory(s));
    EXPECT_EQ(ReadFile(second), WrittenInMemory(s));
}

TEST(WindowsTargets, TheNulDeviceIsWrittenIntoAndRefusedAsInput) {
    const TSaveSample s = SaveSample(2);
    TFileWriteStream file("NUL");
    // The NUL device takes a save as a plain stream, with no temporary file and no rename.
    EXPECT_EQ(file.Method(), os::TSaveMethod::Stream);
    WriteDvb98(s.tree, s.table, s.everything, file);
    file.Commit();
    const std::string refusal =
        ErrorOf([] { TFileReadStream stream("NUL", os::TInputFile::TAccept::RegularOnly); });
    EXPECT_TRUE(refusal.ends_with(std::string("\". ") + msg::kNotRegularFile)) << refusal;
    // Read as a stream, the device gives nothing.
    TFileReadStream stream("NUL");
    EXPECT_EQ(stream.Size(), 0);
}

// --- A program ended from outside ----------------------------------------------

// What "End task" does to a program in the middle of writing a save.
TEST(WindowsEndedSave, LeavesNoTemporaryFileAndNoChange) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "as a new file");
        TTempDir dir;
        const std::string name = kGreetings + ".dvb";
        const std::string target = In(dir, name);
        if (existing) WriteFile(os::PathOf(target), kOldBytes);

        // The pipe handles are made inheritable so the child gets the write end as its standard
        // output; the read end is then made not inheritable so only the parent holds it.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        ASSERT_TRUE(CreatePipe(&read, &write, &inherited, 0));
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        // The helper program is started with the target path as its one argument; it writes
        // "writing" to its output once the save is under way.
        std::wstring command = L"\"" + os::PathOf(FERROLIST_SAVE_AND_WAIT).wstring() + L"\" \"" +
                               os::PathOf(target).wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &process));
        // The parent closes its own copy of the write end, so a read fails instead of blocking
        // forever if the child exits without writing.
        CloseHandle(write);
        // Seven bytes, exactly the length of "writing"; the buffer is not used as a C string.
        char said[7] = {};
        DWORD got = 0;
        ASSERT_TRUE(::ReadFile(read, said, sizeof said, &got, nullptr));
        ASSERT_EQ(std::string(said, got), "writing");
        // The temporary file is there while the save goes on.
        EXPECT_EQ(dir.Names().size(), existing ? 2u : 1u);

        // Ends the child the way End task does, with no cleanup run inside it; afterwards the
        // folder must hold only the old file, or nothing.
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        CloseHandle(read);
        if (existing) {
            EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
            EXPECT_EQ(ReadFile(os::PathOf(target)), kOldBytes);
        } else {
            EXPECT_EQ(dir.Names(), std::vector<std::string>{});
        }
    }
}

// --- The system's texts -------------------------------------------------------

TEST(WindowsTexts, AreOneLineAndSayTheNumberWhenTheSystemHasNone) {
    // Each system text must be one line with no trailing space, so it can follow "file \"...\". "
    // in a message.
    for (const int error : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
        const std::string text = os::SystemText(error);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), ' ');
    }
    // For a code the system has no text for, the fallback is "System error " followed by the code
    // in decimal.
    constexpr int kNoSuchError = 0x2000DEAD;
    EXPECT_EQ(os::SystemText(kNoSuchError), "System error " + std::to_string(kNoSuchError));
}

// --- A fault at each call, in turn --------------------------------------------

struct SaveScenario {
    // Shown in test names and in failure output, through PrintTo.
    const char* name;
    // Prepares the folder; returns the target.
    std::function<std::string(const TTempDir& dir)> prepare;
    // The save method the stream must choose for the prepared target.
    os::TSaveMethod method;
    // The calls of the save's sequence that each must reach the fault hook.
    std::vector<os::TCall> sequence;
};
void PrintTo(const SaveScenario& c, std::ostream* os) { *os << c.name; }

class WindowsSaveUnderEveryFault : public ::testing::TestWithParam<SaveScenario> {};

using C = os::TCall;
// A new file also takes the Replace method; it has no attribute copy, because there is no old file
// to copy from.
const std::vector<os::TCall> kNewFileCalls = {C::Open, C::Write, C::Sync, C::Close, C::Rename};
// Chmod is the change of attributes.
const std::vector<os::TCall> kReplaceCalls = {C::Open, C::Chmod, C::Write,
                                              C::Sync, C::Close, C::Rename};
// Allocate is the reservation of space.
const std::vector<os::TCall> kInPlaceCalls = {C::Open,     C::Read, C::Allocate, C::Write,
                                              C::Truncate, C::Sync, C::Close};

// Opens the stream, checks that it chose the expected method, writes and commits, all while the
// hook is installed; returns the error text, or nullopt when the save succeeds.
std::optional<std::string> SaveWithHook(const std::string& target, const TSaveSample& s,
                                        os::TFaultHook hook, os::TSaveMethod expected) {
    const TFaultScope faults(std::move(hook));
    try {
        TFileWriteStream file(target);
        EXPECT_EQ(file.Method(), expected);
        WriteDvb98(s.tree, s.table, s.everything, file);
        file.Commit();
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST_P(WindowsSaveUnderEveryFault, ReportsEachFaultAndKeepsTheOldFileWithoutLitter) {
    const SaveScenario& c = GetParam();
    const TSaveSample s = SaveSample(3000);  // more than one block
    const Bytes fresh = WrittenInMemory(s);

    std::vector<os::TCall> calls;
    {
        TTempDir dir;
        const std::string target = c.prepare(dir);
        // A dry run whose fault index no call reaches; it must succeed and records, in order,
        // every call that passes the hook.
        const auto error = SaveWithHook(target, s, FailCall(calls, SIZE_MAX, 0), c.method);
        ASSERT_FALSE(error) << *error;
        ASSERT_EQ(ReadFile(os::PathOf(target)), fresh);
    }
    ASSERT_GE(calls.size(), 4u);
    // Each call kind the method needs must be among the recorded calls, or a fault in that call
    // would never be tested.
    for (const os::TCall call : c.sequence) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end())
            << "call kind " << static_cast<int>(call) << " passes by the fault hook";
    }

    // Reruns the save once per recorded call, failing call k with ERROR_IO_DEVICE, each time in a
    // freshly prepared folder.
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("fault at call " + std::to_string(k) + " of " + std::to_string(calls.size()) +
                     " (kind " + std::to_string(static_cast<int>(calls[k])) + ")");
        TTempDir dir;
        const std::string target = c.prepare(dir);
        const bool existed = fs::exists(os::PathOf(target));
        const Bytes before = existed ? ReadFile(os::PathOf(target)) : Bytes{};
        const auto names = dir.Names();
        std::vector<os::TCall> seen;
        const auto error = SaveWithHook(target, s, FailCall(seen, k, ERROR_IO_DEVICE), c.method);
        ASSERT_TRUE(error) << "a failed call was reported as success";
        // The text from the first quote on must be the quoted target plus the system's text,
        // whatever the "Cannot …" prefix before it.
        EXPECT_EQ(error->substr(error->find('"')),
                  "\"" + target + "\". " + os::SystemText(ERROR_IO_DEVICE));
        // Every failure comes before the new file takes the target's place,
        // and the folder is as it was; only the close after a commit in
        // place comes after, with the whole new file there.
        EXPECT_EQ(dir.Names(), names);
        // In place, only a fault at the last recorded call comes after the new bytes are fully
        // written; with 10 calls, k = 9 expects the fresh bytes and k = 0 to 8 expect the old
        // ones.
        const bool committed = c.method == os::TSaveMethod::InPlace && k + 1 == calls.size();
        if (existed) {
            EXPECT_EQ(ReadFile(os::PathOf(target)), committed ? fresh : before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, WindowsSaveUnderEveryFault,
    ::testing::Values(SaveScenario{"NewFile",
                                   [](const TTempDir& d) { return In(d, kGreetings + ".dvb"); },
                                   os::TSaveMethod::Replace, kNewFileCalls},
                      SaveScenario{"ReplaceAFile",
                                   [](const TTempDir& d) {
                                       // The target exists with the old bytes, so the save
                                       // replaces it.
                                       WriteFile(os::PathOf(In(d, kFirst + ".dvb")), kOldBytes);
                                       return In(d, kFirst + ".dvb");
                                   },
                                   os::TSaveMethod::Replace, kReplaceCalls},
                      SaveScenario{"InPlaceOverAHardLink",
                                   [](const TTempDir& d) {
                                       const std::string target = In(d, "old.dvb");
                                       WriteFile(os::PathOf(target), kOldBytes);
                                       // A second name linked to the target makes the stream
                                       // choose InPlace.
                                       CreateHardLinkW(os::PathOf(In(d, "other.dvb")).c_str(),
                                                       os::PathOf(target).c_str(), nullptr);
                                       return target;
                                   },
                                   os::TSaveMethod::InPlace, kInPlaceCalls}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsLoadUnderEveryFault, EndsWithAnErrorThatNamesTheFile) {
    TTempDir dir;
    const TSaveSample s = SaveSample(3000);
    const std::string path = In(dir, kFirst + ".dvb");
    WriteFile(os::PathOf(path), WrittenInMemory(s));
    // Reads the whole file through the buffered stream, as the readers do.
    const auto load = [&](os::TFaultHook hook) -> std::optional<std::string> {
        const TFaultScope faults(std::move(hook));
        try {
            TFileReadStream stream(path);
            Bytes block(4096);
            while (stream.Read(block.data(), block.size()) > 0) {
            }
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    };
    std::vector<os::TCall> calls;
    // A dry run with no fault records every call of a full load; a file of this size needs at
    // least three.
    ASSERT_FALSE(load(FailCall(calls, SIZE_MAX, 0)));
    ASSERT_GE(calls.size(), 3u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("fault at call " + std::to_string(k));
        std::vector<os::TCall> seen;
        const auto error = load(FailCall(seen, k, ERROR_CRC));
        ASSERT_TRUE(error) << "a failed read was taken for the end of the file";
        // A fault at the open is reported as "Cannot open", a fault at any later call as "Cannot
        // read"; both carry the path and the system's text.
        EXPECT_EQ(*error, std::string(calls[k] == os::TCall::Open ? "Cannot open file \""
                                                                  : "Cannot read file \"") +
                              path + "\". " + os::SystemText(ERROR_CRC));
    }
}

}  // namespace
}  // namespace ferrolist::hostile
