/*
 * Helpers for the hostile-file tests: a private temporary folder per test, whole-file byte reads
 * and writes, and wrappers that run the DAT and tree readers over in-memory bytes. The wrappers
 * catch the library's Error and keep its message beside whatever was read before it. A table
 * filled by LoadDat can then be passed to LoadTree, which only reads it. Outline turns a tree into
 * strings that are easy to compare. Channel, SaveSample and WrittenInMemory build a small table
 * and tree and write them through WriteDvb98 into a memory stream.
 */
#include "hostile_support.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "files.h"
#include "stream.h"
#include "tables.h"
#include "tree_reader.h"

namespace ferrolist::hostile {

namespace fs = std::filesystem;

TTempDir::TTempDir() {
    // The process id and an atomic serial together give distinct names, both across test processes
    // running side by side and across TTempDir objects built concurrently in one process.
    static std::atomic<int> serial{0};
    path_ = fs::temp_directory_path() /
            ("ferrolist-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Anything already at that path is cleared, so every test starts from an empty folder.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TTempDir::~TTempDir() {
    // The error_code overloads keep the destructor from throwing, and any failure here is ignored.
    std::error_code ec;
    // A test may have taken the write permission away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TTempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(os::Utf8Of(entry.path().filename()));
    }
    // directory_iterator gives no fixed order, so the names are sorted; this lets a before/after
    // comparison of the folder be exact.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    // trunc replaces any earlier content, so writing three bytes over a longer file leaves exactly
    // those three bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TDatLoad LoadDat(const Bytes& file, TChannelTable& table) {
    TMemoryReadStream stream(file);
    TDatLoad load;
    try {
        // Each row's text is appended in read order and the int32 argument is ignored. Because the
        // Error is caught, the rows read before a failure stay in the result next to the message.
        ReadDatFile(stream, table,
                    [&](std::int32_t, std::u16string_view text) { load.rows.emplace_back(text); });
    } catch (const Error& e) {
        load.error = e.what();
    }
    return load;
}

TTreeLoad LoadTree(const Bytes& file, const TChannelTable& table) {
    TMemoryReadStream stream(file);
    TTreeLoad load;
    try {
        // groupsDone counts the reader's callback calls, so a failed load still shows how far it
        // got.
        ReadTreeFile(stream, table, load.tree, [&] { ++load.groupsDone; });
    } catch (const Error& e) {
        load.error = e.what();
    }
    return load;
}

std::vector<std::string> Outline(const TChannelTree& tree) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        std::string line = std::to_string(tree.Level(k)) + ":";
        // Each UTF-16 unit is cut to its low byte; for example, a node at level 2 with text "A"
        // and link 5 gives "2:A->5".
        for (const char16_t unit : TextUpToNul(tree.Text(k))) line += static_cast<char>(unit);
        if (const auto link = tree.Link(k)) line += "->" + std::to_string(*link);
        lines.push_back(line);
    }
    return lines;
}

TChannels Channel(std::uint16_t sid, std::int32_t freq, std::uint16_t satPos) {
    const std::string digits = std::to_string(sid);
    return testing::ChannelOf(sid, freq, u"S" + std::u16string(digits.begin(), digits.end()),
                              satPos);
}

TSaveSample SaveSample(std::size_t channels) {
    TSaveSample s;
    std::vector<TChannels> entries;
    for (std::size_t i = 0; i < channels; ++i) {
        // The service ids run from 1 to channels, all on one frequency and the default position
        // 192; the uint16 cast wraps for counts above 65535.
        entries.push_back(Channel(static_cast<std::uint16_t>(i + 1), 11778000));
    }
    s.table = TableOf(std::move(entries));
    // The tree holds the title, one group under it, and one node per table index 0..channels-1,
    // each with an empty TChannelRef. everything therefore has channels+2 entries, all true.
    const std::int32_t group = s.tree.AddChild(s.tree.AddRoot(u"Title"), u"Group");
    for (std::size_t i = 0; i < channels; ++i) {
        s.tree.AddChannel(group, static_cast<std::int32_t>(i), TChannelRef{});
    }
    s.everything.assign(s.tree.Size(), true);
    return s;
}

Bytes WrittenInMemory(const TSaveSample& s) {
    TMemoryWriteStream out;
    WriteDvb98(s.tree, s.table, s.everything, out);
    return out.Bytes();
}

}  // namespace ferrolist::hostile
