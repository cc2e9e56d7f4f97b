// Helpers shared by the hostile-file tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "tables.h"

namespace ferrolist::hostile {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder of its own per test, removed afterwards.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// What a DAT load ended with.
struct TDatLoad {
    std::optional<std::string> error;
    std::vector<std::u16string> rows;
};
TDatLoad LoadDat(const Bytes& file, TChannelTable& table);

struct TTreeLoad {
    std::optional<std::string> error;
    TChannelTree tree;
    int groupsDone = 0;
};
TTreeLoad LoadTree(const Bytes& file, const TChannelTable& table);

// The tree as lines "level:text[->link]", texts up to their first NUL unit
// and shown as their low bytes.
std::vector<std::string> Outline(const TChannelTree& tree);

// A table of channels named after their service id, e.g. "S7".
TChannels Channel(std::uint16_t sid, std::int32_t freq, std::uint16_t satPos = 192);
using testing::TableOf;

// A title, one group and as many channel nodes as channels, linked to a
// table of as many, every node selected.
struct TSaveSample {
    TChannelTable table;
    TChannelTree tree;
    std::vector<bool> everything;
};
TSaveSample SaveSample(std::size_t channels);
// The bytes a save of the sample writes.
Bytes WrittenInMemory(const TSaveSample& s);

}  // namespace ferrolist::hostile
