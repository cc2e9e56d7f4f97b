#include "dat_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "error.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::DatChannel;
using testing::DatFile;
using testing::DatFileWithCount;

struct Load {
    std::vector<std::u16string> rows;
};

Load ReadInto(const Bytes& bytes, TChannelTable& table) {
    TMemoryReadStream stream(bytes);
    Load load;
    ReadDatFile(stream, table, [&](std::int32_t i, std::u16string_view text) {
        EXPECT_EQ(i, static_cast<std::int32_t>(load.rows.size()));
        load.rows.emplace_back(text);
    });
    return load;
}

DatChannel Full(std::uint16_t sid, std::u16string name) {
    DatChannel c;
    c.tid = 1107;
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 0x0203;
    c.nid = 1;
    c.pcr = 77;
    c.freq = 11954000;
    c.name = std::move(name);
    c.provFill = 0xAB;
    c.videoPID = 1023;
    c.ttPID = 1027;
    c.pcrPID = 1024;
    c.pmtPID = 100;
    c.audio = {{0, 3, 1025}, {1, 4, 1026}};
    c.audioIndex = 0;
    c.sr = 27500000;
    c.pol = 1;
    c.crypt = 0;
    c.numb = 12;
    return c;
}

TEST(ReadDatFile, ReadsEveryFieldOfEachRecordInFileOrder) {
    TChannelTable table;
    const auto load = ReadInto(DatFile({Full(28006, u"Nordlicht TV"), Full(2, u"Zwei"), Full(3, u"")}), table);

    ASSERT_EQ(table.Cnt, 3);
    ASSERT_EQ(table.DtCh.size(), 3u);
    EXPECT_EQ(load.rows, (std::vector<std::u16string>{u"Nordlicht TV", u"Zwei", u""}));
    const TChannels& e = table.DtCh[0];
    EXPECT_EQ(e.ChID, (TChannelIDStruct{1107, 28006, 192, 0x0203, 1, 77, 11954000}));
    EXPECT_EQ(std::u16string(RowText(e)), u"Nordlicht TV");
    EXPECT_EQ(e.Name[12], u'\0');
    EXPECT_EQ(e.Prov[0], 0xAB);
    EXPECT_EQ(e.Prov[63], 0xAB);
    EXPECT_EQ(e.VideoPID, 1023);
    EXPECT_EQ(e.TTPID, 1027);
    EXPECT_EQ(e.PCRPID, 1024);
    EXPECT_EQ(e.PMTPID, 100);
    EXPECT_EQ(e.AudioPID, 1025);
    EXPECT_EQ(e.AC3PID, 1026);
    EXPECT_EQ(e.SR, 27500000u);
    EXPECT_EQ(e.Pol, 1u);
    EXPECT_EQ(e.Crypt, 0u);
    EXPECT_EQ(e.Numb, 12);
    EXPECT_EQ(e.Serv, 0);
    EXPECT_EQ(e.PMCPID, 0);
    for (std::uint16_t i = 0; i < 3; ++i) EXPECT_EQ(table.DtCh[i].nnn, i);
}

}  // namespace
}  // namespace ferrolist
