// make-sample-lists: writes a small DAT channel file and TREE file whose
// names and texts are not ASCII, for conversions that are compared across
// builds.
//
//   make-sample-lists FOLDER
//
// writes FOLDER/Grüße.dat and FOLDER/Первый.tree. The bytes are fixed.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "builders.h"

namespace {

using ferrolist::testing::Bytes;
using ferrolist::testing::DatChannel;
using ferrolist::testing::TreeGroup;
using ferrolist::testing::TreeSpec;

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
    TreeSpec treeSpec;
    treeSpec.layoutCode = 106;
    treeSpec.title = u"\u0421\u043F\u0443\u0442\u043D\u0438\u043A";  // Спутник
    treeSpec.groups = {
        TreeGroup{
            u"\u00DCbersicht",
            {ferrolist::testing::FullRefOf(channels[0]), ferrolist::testing::FullRefOf(channels[1]),
             ferrolist::testing::FullRefOf(channels[2])}},
        TreeGroup{u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438",
                  {ferrolist::testing::FullRefOf(channels[3]),
                   ferrolist::testing::FullRefOf(channels[0])}},
    };
    return ferrolist::testing::TreeFile(treeSpec);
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
    if (argc != 2) {
        std::cerr << "usage: make-sample-lists FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    const std::vector<DatChannel> channels = Channels();
    if (!Write(folder / Utf8Path(kDatName), ferrolist::testing::DatFile(channels)) ||
        !Write(folder / Utf8Path(kTreeName), Tree(channels))) {
        std::cerr << "make-sample-lists: cannot write into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
