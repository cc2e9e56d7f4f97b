// The real ferrolist-cli.exe, started the way Windows starts a program: its
// arguments as UTF-16, its standard handles given to it, its exit code. What
// it prints and writes must be what the same command line gives in-process,
// byte for byte, with file names that are not ASCII.
#include <windows.h>
// After windows.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "commands.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "files.h"
#include "stream.h"
#include "tree_reader.h"

namespace ferrolist {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DatChannel;
using testing::TreeContent;
using testing::TreeGroup;

// Path of the program under test, set at build time.
constexpr const char* kProgram = FERROLIST_CLI_PATH;
// UTF-8 names, written as bytes so that no source encoding can change them.
const std::string kGreetings =
    "Gr\xC3\xBC\xC3\x9F"
    "e";                                                                        // Grüße
// Used both in the temporary folder's name and in file names, so every path given to the program
// holds non-ASCII characters.
const std::string kFirst = "\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9";  // Первый

// A fresh folder whose own name is not ASCII either, removed afterwards.
class TFolder {
  public:
    // The process id keeps parallel test processes apart and serial keeps the folders of one
    // process apart; a folder left over by an earlier run with the same name is removed first.
    TFolder() {
        static std::atomic<int> serial{0};
        path_ = fs::temp_directory_path() /
                os::PathOf("ferrolist-cli-" + kFirst + "-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(serial++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TFolder() {
        // The error_code overload of remove_all reports failure instead of throwing from a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    // Goes through os::PathOf and back through os::Utf8Of, so the UTF-8 string returned names the
    // same file the program will open.
    std::string File(const std::string& name) const { return os::Utf8Of(path_ / os::PathOf(name)); }
    // Sorted, so a test can compare against a sorted list whatever order the directory yields.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(os::Utf8Of(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

// The ASSERT inside returns only from this helper, not from the calling test; binary mode writes
// every byte as given.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(os::PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << path;
}

// A missing file reads as no bytes.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(os::PathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AsText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// One argument as the C library of the started program splits it again.
std::wstring Quoted(const std::wstring& arg) {
    // Arguments without space, tab or quote pass as they are; an empty argument must be quoted or
    // it would vanish.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        // Backslashes are held back, since their count matters only when a quote follows.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1, so the child reads n backslashes and a
        // literal quote: a"b becomes "a\"b"; elsewhere they stay as they are.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

struct Outcome {
    // Stays at -1 as a DWORD when the program cannot be started.
    DWORD status = static_cast<DWORD>(-1);
    std::string out, err;
};

// Runs the program with args; input is its standard input. output, when
// given, becomes its standard output instead of a file.
Outcome RunProgram(const TFolder& dir, const std::vector<std::string>& args,
                   const Bytes& input = {}, HANDLE output = nullptr) {
    // Standard input always comes from a file, empty by default.
    const std::string inPath = dir.File("stdin.bin");
    const std::string outPath = dir.File("stdout.bin");
    const std::string errPath = dir.File("stderr.bin");
    WriteBytes(inPath, input);
    // Inheritable handles, together with the TRUE inherit flag passed to CreateProcessW, let the
    // child use the three handles given in startup.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const auto open = [&](const std::string& path, DWORD access, DWORD disposition) {
        return CreateFileW(os::PathOf(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE in = open(inPath, GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = output ? output : open(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = open(errPath, GENERIC_WRITE, CREATE_ALWAYS);

    // CreateProcessW takes one command line, so every argument, the program path included, is
    // quoted to split back exactly as given; command.data() is passed because CreateProcessW needs
    // a writable buffer.
    std::wstring command = Quoted(os::PathOf(kProgram).wstring());
    for (const std::string& arg : args) command += L" " + Quoted(os::PathOf(arg).wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process) != 0;
    Outcome o;
    if (started) {
        // Waits with no timeout, so a program that hangs also hangs the test.
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &o.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << kProgram << ": "
                      << os::SystemText(static_cast<int>(GetLastError()));
    }
    CloseHandle(in);
    // A handle supplied by the caller stays open; the caller closes it.
    if (!output) CloseHandle(out);
    CloseHandle(err);
    // Read after the child has ended and our handles are closed, so the files hold everything it
    // wrote.
    if (!output) o.out = AsText(ReadBytes(outPath));
    o.err = AsText(ReadBytes(errPath));
    return o;
}

// The same command line run in this process.
Outcome RunInProcess(const std::vector<std::string>& args) {
    // RunCli writes straight into these streams, giving the reference that the spawned program
    // must match.
    std::ostringstream out, err;
    Outcome o;
    o.status = static_cast<DWORD>(cli::RunCli(args, out, err));
    o.out = out.str();
    o.err = err.str();
    return o;
}

// Numbers whose bytes are a line feed, a carriage return and the old
// end-of-file mark (0x1A), which a text-mode stream would change.
DatChannel Erstes() {
    DatChannel c;
    c.tid = 0x0D0A;
    c.sid = 0x0A1A;
    c.satPos = 192;
    c.lnb = 0x0A0D;
    c.nid = 0x1A0A;
    c.freq = 0x0A1A0D0A;
    c.name =
        u"\u041F\u0435\u0440\u0432\u044B\u0439 \u043A\u0430\u043D\u0430\u043B";  // Первый канал
    c.videoPID = 0x0A0A;
    c.ttPID = 0x1A1A;
    c.pmtPID = 0x0D0D;
    c.audio = {{0, 3, 0x0A1A}};
    c.sr = 27500000;
    c.pol = 1;
    return c;
}

// A second channel with a Latin-1 name, referenced from both groups of the sample tree.
DatChannel Zweites() {
    DatChannel c;
    c.tid = 7;
    c.sid = 2;
    c.satPos = 192;
    c.nid = 3;
    c.freq = 11954000;
    c.name = u"Gr\u00FC\u00DFe TV";
    c.sr = 22000000;
    c.crypt = 1;
    return c;
}

Bytes SampleTree() {
    TreeContent treeContent;
    treeContent.layoutCode = 106;
    treeContent.title = u"\u0421\u043F\u0443\u0442\u043D\u0438\u043A";  // Спутник
    treeContent.groups = {
        TreeGroup{u"\u00DCbersicht", {testing::FullRefOf(Erstes()), testing::FullRefOf(Zweites())}},
        TreeGroup{u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438", {testing::FullRefOf(Zweites())}}};
    return testing::TreeFile(treeContent);
}

// What the format core writes for every node of the sample, in memory.
Bytes ConvertedInMemory(const Bytes& dat, const Bytes& tree) {
    // Runs the readers and the writer on memory streams; the empty callbacks drop any diagnostics.
    TChannelTable table;
    TMemoryReadStream datStream(dat);
    ReadDatFile(datStream, table, [](std::int32_t, std::u16string_view) {});
    TChannelTree channels;
    TMemoryReadStream treeStream(tree);
    ReadTreeFile(treeStream, table, channels, [] {});
    TMemoryWriteStream out;
    // One selection flag per node, all true, so every node is offered to the writer.
    WriteDvb98(channels, table, std::vector<bool>(channels.Size(), true), out);
    return out.Bytes();
}

class WindowsCli : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dat, datBytes);
        WriteBytes(tree, treeBytes);
    }

    // Declared first because the file names below are built from it, and members initialise in
    // declaration order.
    TFolder dir;
    const Bytes datBytes = testing::DatFile({Erstes(), Zweites()});
    const Bytes treeBytes = SampleTree();
    const std::string dat = dir.File(kGreetings + ".dat");
    const std::string tree = dir.File(kFirst + ".tree");
    const std::string dvb = dir.File(kFirst + " " + kGreetings + ".dvb");
};

TEST_F(WindowsCli, ConvertsUnderNamesThatAreNotAsciiWhatTheCoreWrites) {
    const Bytes expected = ConvertedInMemory(datBytes, treeBytes);
    // Two groups and three channel references give five entries.
    ASSERT_EQ(expected.size(), 5 * dvb::kEntrySize);
    const Outcome o =
        RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--quiet"});
    EXPECT_EQ(o.status, 0u) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(ReadBytes(dvb), expected);
    // Nothing beside the target: no temporary file is left over.
    std::vector<std::string> names = {kFirst + " " + kGreetings + ".dvb",
                                      kFirst + ".tree",
                                      kGreetings + ".dat",
                                      "stderr.bin",
                                      "stdin.bin",
                                      "stdout.bin"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names);
}

TEST_F(WindowsCli, StandardInputAndOutputPassEveryByteUnchanged) {
    const Bytes expected = ConvertedInMemory(datBytes, treeBytes);
    // The test proves something only if these bytes really occur in both the input and the
    // expected output.
    for (const std::uint8_t special : {0x0A, 0x0D, 0x1A}) {
        ASSERT_NE(std::find(datBytes.begin(), datBytes.end(), special), datBytes.end());
        ASSERT_NE(std::find(expected.begin(), expected.end(), special), expected.end());
    }
    const Outcome o = RunProgram(
        dir, {"convert", "--dat", "-", "--tree", tree, "--out", "-", "--quiet"}, datBytes);
    EXPECT_EQ(o.status, 0u) << o.err;
    EXPECT_EQ(o.out, AsText(expected));
    EXPECT_EQ(o.err, "");
}

TEST_F(WindowsCli, PrintsWhatTheSameCommandLinePrintsInProcess) {
    WriteBytes(dvb, ConvertedInMemory(datBytes, treeBytes));
    const std::string missing = dir.File(kFirst + "-missing.dat");
    // Success, JSON, a DVB98 listing, check findings, a missing file, a usage error and help, so
    // status, output and error text are all compared.
    const std::vector<std::vector<std::string>> commandLines = {
        {"show", "--dat", dat, "--tree", tree},
        {"show", "--dat", dat, "--tree", tree, "--json"},
        {"show", "--dvb", dvb},
        {"check", "--dat", dat, "--tree", tree},
        {"show", "--dat", missing},
        {"show", "--dat", dat, "--" + kGreetings},  // a usage error naming the option
        {"--help"},
    };
    for (const auto& args : commandLines) {
        std::string line;
        for (const std::string& arg : args) line += " " + arg;
        // SCOPED_TRACE adds the command line to every failure message in this iteration.
        SCOPED_TRACE(line);
        const Outcome program = RunProgram(dir, args);
        const Outcome inProcess = RunInProcess(args);
        EXPECT_EQ(program.status, inProcess.status);
        EXPECT_EQ(program.out, inProcess.out);
        EXPECT_EQ(program.err, inProcess.err);
    }
    // The names reach standard output as UTF-8.
    const Outcome shown = RunProgram(dir, {"show", "--dat", dat, "--tree", tree});
    // The same bytes as kFirst followed by a space: the first word of the Erstes name in UTF-8.
    EXPECT_NE(shown.out.find("\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9 "),
              std::string::npos);
    EXPECT_NE(shown.out.find(kGreetings + " TV"), std::string::npos);
}

TEST_F(WindowsCli, AMissingFileIsNamedInUtf8) {
    const std::string missing = dir.File(kFirst + "-missing.dat");
    const Outcome o = RunProgram(dir, {"convert", "--dat", missing, "--out", dvb});
    EXPECT_EQ(o.status, 1u);
    EXPECT_EQ(o.out, "");
    // Expected text: the program prefix, the UTF-8 path in quotes and the system's message for
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(o.err, "ferrolist-cli: Cannot open file \"" + missing + "\". " +
                         os::SystemText(ERROR_FILE_NOT_FOUND) + "\n");
    // The failed run leaves no target file.
    EXPECT_FALSE(fs::exists(os::PathOf(dvb)));
}

// A reader that stops reading wants no more output, and no message either.
TEST_F(WindowsCli, AClosedPipeEndsQuietlyWithStatusOne) {
    HANDLE read = nullptr, write = nullptr;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    // Inheritable pipe ends, like the handles RunProgram opens.
    ASSERT_TRUE(CreatePipe(&read, &write, &inherited, 0));
    CloseHandle(read);  // nobody will ever read
    const Outcome o = RunProgram(dir, {"show", "--dat", dat, "--tree", tree, "--json"}, {}, write);
    CloseHandle(write);
    // Both status 1 and an empty standard error are required.
    EXPECT_EQ(o.status, 1u);
    EXPECT_EQ(o.err, "");
}

}  // namespace
}  // namespace ferrolist
