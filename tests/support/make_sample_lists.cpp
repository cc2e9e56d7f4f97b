// make-sample-lists: writes small DAT channel files and TREE files of fixed
// bytes.
//
//   make-sample-lists FOLDER
//
// writes FOLDER/Grüße.dat and FOLDER/Первый.tree, whose names and texts are
// not ASCII, for conversions that are compared across builds.
//
//   make-sample-lists --examples FOLDER
//
// writes FOLDER/list.dat and FOLDER/list.tree, the lists of the README's
// examples (examples/ holds them as made here).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "builders.h"

namespace {

using ferrolist::testing::Bytes;
using ferrolist::testing::DatChannel;
using ferrolist::testing::TreeContent;
using ferrolist::testing::TreeGroup;
using ferrolist::testing::TreeRef;

// The names as UTF-8 bytes, so that no source encoding can change them.
const std::string kDatName =
    "Gr\xC3\xBC\xC3\x9F"
    "e.dat";  // Grüße.dat
const std::string kTreeName =
    "\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9.tree";  // Первый.tree

std::vector<DatChannel> Channels() {
    const std::u16string names[] = {
        u"\u041F\u0435\u0440\u0432\u044B\u0439 \u043A\u0430\u043D\u0430\u043B",  // Первый канал
        u"Gr\u00FC\u00DFe TV",
        u"\u00C9cran \u00E9t\u00E9",
        u"Plain",
    };
    std::vector<DatChannel> channels;
    for (std::uint16_t k = 0; k < std::size(names); ++k) {
        DatChannel c;
        // Numbers whose bytes a text-mode stream would change (0x0A, 0x0D, 0x1A).
        c.tid = static_cast<std::uint16_t>(0x0D0A + k);
        c.sid = static_cast<std::uint16_t>(0x0A1A + k);
        c.satPos = 192;
        c.lnb = static_cast<std::uint16_t>(0x0A0D + k);
        c.nid = 1;
        c.freq = 10714000 + 1000 * k;
        c.name = names[k];
        c.videoPID = static_cast<std::uint16_t>(0x0A0A + k);
        c.ttPID = 0x1A1A;
        c.pcrPID = c.videoPID;
        c.pmtPID = static_cast<std::uint16_t>(100 + k);
        c.audio = {{0, 3, static_cast<std::uint16_t>(0x0A1A + k)}};
        c.sr = 22000000;
        c.pol = k % 2;
        c.crypt = k == 2;
        channels.push_back(c);
    }
    return channels;
}

Bytes Tree(const std::vector<DatChannel>& channels) {
    TreeContent treeContent;
    treeContent.layoutCode = 106;
    treeContent.title = u"\u0421\u043F\u0443\u0442\u043D\u0438\u043A";  // Спутник
    treeContent.groups = {
        TreeGroup{
            u"\u00DCbersicht",
            {ferrolist::testing::FullRefOf(channels[0]), ferrolist::testing::FullRefOf(channels[1]),
             ferrolist::testing::FullRefOf(channels[2])}},
        TreeGroup{u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438",
                  {ferrolist::testing::FullRefOf(channels[3]),
                   ferrolist::testing::FullRefOf(channels[0])}},
    };
    return ferrolist::testing::TreeFile(treeContent);
}

// Four channels: Nordlicht TV, Zweites, Nachrichten 24 and a radio channel
// whose name is too long for its entry and has characters beyond U+00FF.
std::vector<DatChannel> ExampleChannels() {
    std::vector<DatChannel> channels = {
        {.tid = 1107,
         .sid = 28006,
         .freq = 11954000,
         .name = u"Nordlicht TV",
         .videoPID = 1023,
         .ttPID = 1027,
         .pcrPID = 1023,
         .pol = 1,
         .audio = {{0, 3, 1025}}},
        {.tid = 1079,
         .sid = 28011,
         .freq = 11836000,
         .name = u"Zweites",
         .videoPID = 110,
         .pcrPID = 110,
         .pol = 1,
         .audio = {{0, 3, 120}}},
        {.tid = 1101,
         .sid = 28721,
         .freq = 12188000,
         .name = u"Nachrichten 24",
         .videoPID = 511,
         .pcrPID = 511,
         .crypt = 1,
         .audio = {{0, 3, 512}}},
        {.tid = 1093,
         .sid = 28400,
         .freq = 12266000,
         .name = u"Radio \u0141\u00f3d\u017a Klassik und Jazz am Abend",
         .pcrPID = 401,
         .audio = {{0, 3, 401}}},
    };
    // What they share: Astra 19.2E, LNB 1, network 1, 27,500 kSym/s, PMT PID 100.
    for (DatChannel& c : channels) {
        c.satPos = 192;
        c.lnb = 1;
        c.nid = 1;
        c.sr = 27500000;
        c.pmtPID = 100;
    }
    return channels;
}

// A reference by SID and frequency code (the frequency in kHz / 500).
TreeRef ExampleRef(std::uint16_t sid, std::int32_t freq) {
    return {.sid = sid, .satPos = 192, .freqCode = static_cast<std::uint16_t>(freq / 500)};
}

// The groups Favourites, News (with one reference to a channel the list
// does not have) and Radio, under the title "Astra 19.2E".
Bytes ExampleTree() {
    TreeContent tree;
    tree.title = u"Astra 19.2E";
    tree.groups = {
        TreeGroup{u"Favourites", {ExampleRef(28006, 11954000), ExampleRef(28011, 11836000)}},
        TreeGroup{u"News", {ExampleRef(28721, 12188000), ExampleRef(9999, 12188000)}},
        TreeGroup{u"Radio", {ExampleRef(28400, 12266000)}},
    };
    return ferrolist::testing::TreeFile(tree);
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::filesystem::path Utf8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const bool examples = argc == 3 && std::string(argv[1]) == "--examples";
    if (argc != 2 && !examples) {
        std::cerr << "usage: make-sample-lists [--examples] FOLDER\n";
        return 2;
    }
    const char* folderArgument = argv[argc - 1];
    const std::filesystem::path folder(folderArgument);
    bool written = false;
    if (examples) {
        written = Write(folder / "list.dat", ferrolist::testing::DatFile(ExampleChannels())) &&
                  Write(folder / "list.tree", ExampleTree());
    } else {
        const std::vector<DatChannel> channels = Channels();
        written = Write(folder / Utf8Path(kDatName), ferrolist::testing::DatFile(channels)) &&
                  Write(folder / Utf8Path(kTreeName), Tree(channels));
    }
    if (!written) {
        std::cerr << "make-sample-lists: cannot write into " << folderArgument << "\n";
        return 1;
    }
    return 0;
}
